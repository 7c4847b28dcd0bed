#include "commands/RemoveTags.h"

#include "commands/TagCommandSupport.h"
#include "mpeg/MpegHeader.h"
#include "tags/TagFile.h"

namespace zr {

namespace {

// Where the first audio frame starts in the open file (-1: no audio).
std::int64_t firstFramePosition(const TagFile& file)
{
    CMpgHeader mpeg;
    mpeg.Analyse(file.file(), file.size(), file.declaredLeadingTagSize(), file.head());
    return mpeg.HeaderPosition();
}

// Tab 1. The row's header position may be stale (the file may have changed
// since it was loaded), so the analysis runs on the file as it is now. It
// runs on a read-only session first: a file with nothing before its first
// frame is not touched at all.
void removeLeadingBytes(const QString& path)
{
    {
        const TagFile probe(path, TagFile::Access::Read);
        if (firstFramePosition(probe) <= 0)
            return;
    }
    changeTagFile(path, [](TagFile& file) {
        const std::int64_t n = firstFramePosition(file);
        if (n > 0)
            file.removeLeadingBytes(n);
    });
}

// Whether the tag holds a frame of that id: a file without one is not
// rewritten for nothing.
bool hasFrame(const Id3v2Tag& tag, const char* id)
{
    for (const Id3v2Frame& f : tag.frames())
        if (f.id == id)
            return true;
    return false;
}

} // namespace

BatchResult RemoveTags(Workspace& workspace, TagPart part, bool preserveTimes)
{
    const ListKind walked = listOf(part);
    switch (part) {
    case TagPart::Id3v1:
        return runTagBatch(
            workspace, walked, TagOperation::RemovedAllTags, preserveTimes,
            [](BatchFile& f) { changeTagFile(f, [](TagFile& file) { file.stripV1(); }); }, FileWork::FileLocal);
    case TagPart::Id3v2:
        return runTagBatch(
            workspace, walked, TagOperation::RemovedAllTags, preserveTimes,
            [](BatchFile& f) { removeLeadingBytes(f.path); }, FileWork::FileLocal);
    case TagPart::Lyrics:
        return runTagBatch(
            workspace, walked, TagOperation::RemovedAllLyrics, preserveTimes,
            [](BatchFile& f) {
                changeTagFile(f, [](TagFile& file) {
                    if (hasFrame(file.v2(), "USLT"))
                        file.v2().removeAllLyrics();
                });
            },
            FileWork::FileLocal);
    case TagPart::Picture:
        break;
    }
    return runTagBatch(
        workspace, walked, TagOperation::RemovedAllPictures, preserveTimes,
        [](BatchFile& f) {
            changeTagFile(f, [](TagFile& file) {
                if (hasFrame(file.v2(), "APIC"))
                    file.v2().removeAllPictures();
            });
        },
        FileWork::FileLocal);
}

BatchResult RemoveNonId3Tags(Workspace& workspace, ListKind list, bool preserveTimes)
{
    return runTagBatch(
        workspace, list, TagOperation::RemovedAllNonId3Tags, preserveTimes,
        [](BatchFile& f) { changeTagFile(f, [](TagFile& file) { file.cutAppendedTags(); }); }, FileWork::FileLocal);
}

BatchResult CleanId3v1Tags(Workspace& workspace, ListKind list, bool preserveTimes)
{
    return runTagBatch(
        workspace, list, TagOperation::CleanedId3v1Tags, preserveTimes,
        [](BatchFile& f) { changeTagFile(f, [](TagFile& file) { file.v1().clean(); }); }, FileWork::FileLocal);
}

BatchResult RemovePictureOfType(Workspace& workspace, int type, bool preserveTimes)
{
    return runTagBatch(
        workspace, ListKind::V2, TagOperation::RemovedPicture, preserveTimes,
        [type](BatchFile& f) { changeTagFile(f, [type](TagFile& file) { file.v2().removeFirstPicture(type); }); },
        FileWork::FileLocal);
}

} // namespace zr
