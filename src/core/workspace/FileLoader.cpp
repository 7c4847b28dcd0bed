/*
 * Fills one LoadedFile from disk through a single TagFile, so the two tag rows, the file size and
 * the MPEG texts all come from one opening of the file. During a load, failures to open the file
 * or read its tags are caught here and become default records plus a status. A refresh instead
 * lets exceptions out to its caller, and reads everything into local records before it touches the
 * live ones.
 */
#include "workspace/FileLoader.h"

#include "mpeg/MpegHeader.h"
#include "workspace/MpegRefresh.h"
#include "platform/FileSystem.h"
#include "platform/Strings.h"
#include "tags/TagFields.h"
#include "tags/TagFile.h"

#include <new>

namespace zr {

namespace {

CErrorStatus otherFailure()
{
    // A failure that is not a file error still must not read as "OK".
    return CErrorStatus(0, int(FileCause::Generic));
}

} // namespace

void loadFileRecords(const QString& fullPath, LoadedFile& out)
{
    loadFileRecords(RowText(fullPath), out);
}

void loadFileRecords(const RowText& pathText, LoadedFile& out)
{
    const QString fullPath = pathText.toQString();
    out.status = CErrorStatus();
    out.path.fullPath = pathText;
    out.path.fileName = nameOf(fullPath);
    out.mpeg = structszMpgHeader();

    // Held in an optional so that the opening can fail inside its own try block while the opened
    // file stays usable by the later steps.
    std::optional<TagFile> file;
    try {
        file.emplace(fullPath, TagFile::Access::Read);
    } catch (const FileException& e) {
        out.v1.setDefault();
        out.v2.setEmpty();
        out.status = CErrorStatus::fromException(e);
        return;
    } catch (...) {
        out.v1.setDefault();
        out.v2.setEmpty();
        out.status = otherFailure();
        return;
    }

    // This step has no try block of its own: an exception from the analysis leaves the function,
    // and readFileForLoad turns it into default records.
    out.mpeg.fileSize = file->size();
    if (text::hasMp3Extension(fullPath)) {
        // The search for the first frame starts after the leading tag that
        // was just read, on the file that is already open.
        CMpgHeader mpeg;
        mpeg.Analyse(file->file(), file->size(), file->declaredLeadingTagSize(), file->head());
        mpeg.BuildTexts(out.mpeg);
    }

    try {
        if (text::hasMp3Extension(fullPath))
            file->v1().toRecord(out.v1);
        else
            out.v1.setDefault();
    } catch (const FileException& e) {
        out.v1.setDefault();
        out.status = CErrorStatus::fromException(e);
    } catch (...) {
        out.v1.setDefault();
        out.status = otherFailure();
    }

    // Runs even when the ID3v1 block failed. A failure or damage found here replaces that earlier
    // status, while a clean read leaves it standing.
    try {
        // A true result marks the tag as damaged but is not an exception, so the row keeps
        // whatever was read.
        if (file->readV2Row(out.v2))
            out.status = CErrorStatus(0, int(FileCause::DamagedTag));
    } catch (const FileException& e) {
        out.v2.setEmpty();
        out.status = CErrorStatus::fromException(e);
    } catch (...) {
        out.v2.setEmpty();
        out.status = otherFailure();
    }
}

void notRegularFileRecords(const RowText& pathText, LoadedFile& out)
{
    out.path.fullPath = pathText;
    out.path.fileName = nameOf(pathText.toQString());
    out.mpeg = structszMpgHeader();
    out.v1.setDefault();
    out.v2.setEmpty();
    out.status = CErrorStatus(0, int(FileCause::NotRegularFileListed));
}

void shareTexts(LoadedFile& f, RowTextPool& pool)
{
    for (const TagFieldInfo& info : kTagFields) {
        if (info.field == TagField::Title)
            continue;
        // A field's member pointer can be null for either row, so each is tested before use.
        if (info.v1Text)
            pool.share(f.v1.*info.v1Text);
        if (info.v2Text)
            pool.share(f.v2.*info.v2Text);
    }
    for (RowText& t : f.v2.more)
        pool.share(t);
    // Titles seldom repeat between files, but mostly within one.
    if (!f.v2.title.sharesWith(f.v1.title) && f.v2.title == f.v1.title)
        f.v2.title = f.v1.title;
}

void refreshFileRecords(LoadedFile& f)
{
    const QString path = f.path.fullPath;
    TagFile file(path, TagFile::Access::Read);
    structID3v11 v1;
    if (text::hasMp3Extension(path))
        file.v1().toRecord(v1);
    else
        v1.setDefault();
    structID3v2x v2;
    file.readV2Row(v2);
    structszMpgHeader mpeg;
    mpeg.fileSize = file.size();
    if (text::hasMp3Extension(path)) {
        CMpgHeader analysis;
        analysis.Analyse(file.file(), file.size(), file.declaredLeadingTagSize(), file.head());
        analysis.BuildTexts(mpeg);
    }
    // The records keep their links to the shared path, MPEG and status.
    copyFieldTexts(f.v1, v1);
    copyFieldTexts(f.v2, v2);
    f.v2.noLyrics = v2.noLyrics;
    f.v2.noPicture = v2.noPicture;
    // A pool local to this call shares equal texts between the two rows of this file only, not
    // with other files.
    RowTextPool withinFile;
    shareTexts(f, withinFile);
    applyMpegRefresh(f.mpeg, mpeg);
}

} // namespace zr
