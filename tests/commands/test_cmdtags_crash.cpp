// A batch interrupted at any write step leaves every file wholly old or
// wholly new: the file whose step failed is unchanged and shows an error,
// the files before and after it are written.
#include "CmdTagsFixtures.h"

#include "commands/CopyTags.h"
#include "commands/RemoveTags.h"
#include "commands/WriteTags.h"
#include "formats/DirFormatParse.h"
#include "formats/FormatParse.h"
#include "platform/FaultInjection.h"

#include <QDirIterator>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace zr;
using namespace zr::test;

namespace {

// One file of the test set: its path relative to the temporary folder, and its complete content.
struct Original {
    QString name;
    QByteArray bytes;
};

// In a folder of a fixed name: the directory format reads it.
QList<Original> variedFiles()
{
    // Every call must return the same bytes, because separate runs are compared with each other
    // and with these originals. All files share this audio, so they differ only in what surrounds
    // it.
    const QByteArray audio = mpegStream(MpegFrameLayout {}, 6);
    Id3v1Layout leftovers;
    // The explicit length of 7 keeps the zero byte and the xyz behind it; built from the bare
    // literal, the title would end at Abc.
    leftovers.title = QByteArray("Abc\0xyz", 7);
    leftovers.genre = 17;
    leftovers.track = 2;
    // The files differ in what a write has to cope with: no tag at all, leading tags built with
    // 2048, 40 or 0 as the last argument, other tags behind the audio, and junk between tag and
    // audio. The last file has a folder to itself, which a test below makes read-only.
    return {
        { QStringLiteral("lib/plain.mp3"), audio },
        { QStringLiteral("lib/padded.mp3"),
            tag23({ { "TIT2", textBody(QStringLiteral("Padded")) }, { "TPE1", textBody(QStringLiteral("Band")) },
                      { "COMM", commentBody(QStringLiteral("c")) }, { "USLT", lyricsBody(QStringLiteral("words")) },
                      { "APIC", pictureBody(QByteArray(700, 'f'), "image/jpeg", 3) },
                      { "APIC", pictureBody(QByteArray(300, 'b'), "image/jpeg", 4) } },
                2048)
                + audio + id3v1Titled("Padded v1") },
        { QStringLiteral("lib/tight.mp3"),
            tag23({ { "TIT2", textBody(QStringLiteral("Tight")) }, { "TRCK", textBody(QStringLiteral("3/9")) } }, 0)
                + audio + lyrics3v2("lyrics three") + id3v1Block(leftovers) },
        { QStringLiteral("lib/junk.mp3"),
            tag23({ { "TCON", textBody(QStringLiteral("Jazz")) } }, 40) + QByteArray(100, '\x07') + audio
                + apeTag("K", "V") },
        { QStringLiteral("lib/sub/Band - Song.mp3"),
            tag23({ { "USLT", lyricsBody(QStringLiteral("sub words")) },
                      { "APIC", pictureBody("front", "image/png", 3) } },
                0)
                + audio + id3v1Titled("Sub") },
    };
}

using Command = std::function<BatchResult(Workspace&, const QString& picture)>;

// list is the list BatchRun loads before the run, so it must be the one the command takes its rows
// from. name is a bare pointer and needs a string that outlives the struct, such as a literal.
struct NamedCommand {
    const char* name;
    ListKind list;
    Command run;
};

// Fills the ID3v1 and the ID3v2 values alike, so that the part alone decides which are used. The
// sets start from none, so exactly title, track and genre are written, whatever a new request has
// ticked.
WriteTagsRequest massRequest(TagPart part)
{
    WriteTagsRequest r;
    r.part = part;
    r.v1.fields = FieldSet::none();
    r.v2.fields = FieldSet::none();
    for (TagField f : { TagField::Title, TagField::Track, TagField::Genre }) {
        r.v1.fields.set(f, true);
        r.v2.fields.set(f, true);
    }
    r.v1[TagField::Title] = r.v2[TagField::Title] = QStringLiteral("New title");
    r.v1[TagField::Track] = QStringLiteral("11");
    r.v2[TagField::Track] = QStringLiteral("11/12");
    r.v1[TagField::Genre] = QStringLiteral("Dance");
    r.v2[TagField::Genre] = QStringLiteral("Dance");
    return r;
}

// Both tests below go through this whole list, so a command added here is covered by the
// interrupted steps and by the failures in mid-batch. Without a fault it must succeed on each
// file, except for the files a copy skips.
QList<NamedCommand> commands()
{
    QList<NamedCommand> list;
    list.append({ "mass v1", ListKind::V1,
        [](Workspace& ws, const QString&) { return WriteTags(ws, massRequest(TagPart::Id3v1)); } });
    list.append({ "mass v2", ListKind::V2,
        [](Workspace& ws, const QString&) { return WriteTags(ws, massRequest(TagPart::Id3v2)); } });
    list.append({ "mass v2 growing", ListKind::V2, [](Workspace& ws, const QString&) {
                     WriteTagsRequest r = massRequest(TagPart::Id3v2);
                     r.v2.fields.set(TagField::Comment, true);
                     // 3000 characters are more than the 2048 that padded.mp3's tag is built with,
                     // so even that tag has to grow.
                     r.v2[TagField::Comment] = QString(3000, 'c');
                     return WriteTags(ws, r);
                 } });
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        // kind is captured by value because the command runs long after this loop has ended.
        list.append({ kind == ListKind::V1 ? "formats v1" : "formats v2", kind, [kind](Workspace& ws, const QString&) {
                         WriteTagsRequest r = massRequest(fieldsOf(kind));
                         r.useFilenameFormat = r.useDirectoryFormat = true;
                         // Only "Band - Song.mp3" has a name of this shape. The other names do not
                         // match, and that must not fail them, since the undisturbed run allows no
                         // failures here.
                         CFormatParse file(QStringLiteral("<Artist> - <Title>"));
                         file.Parse();
                         r.fileFormat = file.result();
                         CDirFormatParse dir(QStringLiteral("<Current Folder>/<Album>/"));
                         dir.Parse();
                         r.dirFormat = dir.result();
                         return WriteTags(ws, r);
                     } });
    }
    list.append({ "lyrics", ListKind::V2, [](Workspace& ws, const QString&) {
                     WriteTagsRequest r;
                     r.part = TagPart::Lyrics;
                     r.lyrics = QString(2500, 'l');
                     return WriteTags(ws, r);
                 } });
    list.append({ "picture", ListKind::V2, [](Workspace& ws, const QString& picture) {
                     WriteTagsRequest r;
                     r.part = TagPart::Picture;
                     // 5000 is the size of the file testPicture writes, and 3 is the picture type
                     // that some of the test files already hold. The two places have to be changed
                     // together.
                     r.picture = { picture, 3, QStringLiteral(".jpg"), QStringLiteral("d"), 5000, {} };
                     return WriteTags(ws, r);
                 } });
    for (int i = 0; i < 4; ++i) {
        static const char* names[] = { "remove v1", "remove leading", "remove lyrics", "remove pictures" };
        // i picks both the name and the part, so the names must stay in the order of TagPart's
        // values 0 to 3.
        const TagPart part = TagPart(i);
        list.append(
            { names[i], listOf(part), [part](Workspace& ws, const QString&) { return RemoveTags(ws, part, false); } });
    }
    list.append({ "remove non-id3", ListKind::V1,
        [](Workspace& ws, const QString&) { return RemoveNonId3Tags(ws, ListKind::V1, false); } });
    list.append({ "clean v1", ListKind::V1,
        [](Workspace& ws, const QString&) { return CleanId3v1Tags(ws, ListKind::V1, false); } });
    list.append({ "copy to v2", ListKind::V1,
        [](Workspace& ws, const QString&) { return CopyTags(ws, ListKind::V1, kCopyV1ToV2, FieldSet(), false); } });
    list.append({ "copy to v1", ListKind::V2,
        [](Workspace& ws, const QString&) { return CopyTags(ws, ListKind::V2, kCopyV2ToV1, FieldSet(), false); } });
    list.append({ "sync", ListKind::V1,
        [](Workspace& ws, const QString&) { return SynchronizeTags(ws, ListKind::V1, false); } });
    // padded.mp3 holds pictures of types 3 and 4 and the file in lib/sub one of type 3, so the
    // batch meets a tag that keeps a picture, one that loses its only one, and files with none.
    list.append({ "remove picture type", ListKind::V2,
        [](Workspace& ws, const QString&) { return RemovePictureOfType(ws, 3, false); } });
    return list;
}

// Every file in a folder tree, by path relative to it.
std::map<QString, QByteArray> contents(const QString& root)
{
    std::map<QString, QByteArray> out;
    // Hidden files are included so that a leftover temporary file with a leading dot is counted
    // too. Relative paths make runs in different temporary folders comparable.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out[QDir(root).relativeFilePath(path)] = readAll(path);
    }
    return out;
}

// One run of a command over a fresh copy of the files; `prepare` runs after
// the load (arms the fault hook, removes a file...); `steps` receives the
// operations counted.
struct BatchRun {
    // Owned by the run so that the folder and the lists are still there when the test inspects
    // them afterwards.
    std::unique_ptr<Loaded> loaded = std::make_unique<Loaded>();
    BatchResult result;

    BatchRun(const NamedCommand& command, const QString& picture, const std::function<void(Loaded&)>& prepare,
        std::array<int, faults::kOpCount>* steps = nullptr)
    {
        for (const Original& o : variedFiles())
            loaded->write(o.name, o.bytes);
        loaded->load(command.list);
        // Comes after the load, so the writes that set up the files are neither counted nor hit by
        // a fault, and step n means the same step in the counting run and in the failing one.
        prepare(*loaded);
        result = command.run(loaded->ws, picture);
        // The counts are read straight after the command and before the hook is disarmed, so they
        // cover the batch alone.
        if (steps)
            for (int op = 0; op < faults::kOpCount; ++op)
                (*steps)[std::size_t(op)] = faults::count(faults::Op(op));
        // Done for every run, so that no fault stays armed while the test reads the results or
        // sets up the next batch.
        faults::disarm();
    }
    QString status(const QString& name) const { return loaded->status(loaded->dir.file(name)); }
    // The files a copy skipped for want of the tag it copies from.
    int skippedForCopy() const
    {
        int n = 0;
        // The prefix fits the messages for both directions. Copying to ID3v2 skips two files,
        // plain.mp3 and junk.mp3, which have no ID3v1 tag; copying to ID3v1 skips only plain.mp3.
        for (const Original& o : variedFiles())
            n += status(o.name).startsWith(QLatin1String("ERROR: There is no ID3v")) ? 1 : 0;
        return n;
    }
};

// Each file that failed is byte for byte what it was; each file that did
// not is what the untroubled run made of it; no stray file is left.
void expectEachFileOldOrNew(const BatchRun& run, const std::map<QString, QByteArray>& old,
    const std::map<QString, QByteArray>& expected, const std::string& where)
{
    const std::map<QString, QByteArray> now = contents(run.loaded->dir.path());
    // Equal counts rule out extra files, and at() below throws for a missing name, so together
    // they also catch a stray file standing in for a lost one.
    ASSERT_EQ(now.size(), old.size()) << where;
    for (const auto& [name, bytes] : old) {
        const QString status = run.status(name);
        // The status decides which content is right. Files skipped by a copy show an error as well
        // and are rightly held to their old bytes.
        if (status.startsWith(QLatin1String("ERROR: ")))
            EXPECT_EQ(now.at(name), bytes) << where << " " << name.toStdString();
        else
            EXPECT_EQ(now.at(name), expected.at(name))
                << where << " " << name.toStdString() << " " << status.toStdString();
    }
}

std::map<QString, QByteArray> originalContents()
{
    std::map<QString, QByteArray> old;
    for (const Original& o : variedFiles())
        old[o.name] = o.bytes;
    return old;
}

QString testPicture(const TempDir& dir)
{
    // 4 bytes of header and 4996 of filler make the 5000 that the picture command states.
    return dir.write("cover.jpg", QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(4996, 'j'));
}

} // namespace

// For each command an undisturbed run counts the steps of each kind, then every single step is
// made to fail in a run of its own on fresh files. With 7 writes, for example, that is 7 runs with
// a failed write and 7 with a short one.
TEST(TagCommandsCrashSafety, EveryInterruptedWriteStepLeavesEachFileOldOrNew)
{
    // The picture lives in a separate folder, as contents() would otherwise count it among the
    // batch's files.
    TempDir pictures;
    const QString picture = testPicture(pictures);
    const QList<Original> originals = variedFiles();
    const std::map<QString, QByteArray> old = originalContents();

    for (const NamedCommand& command : commands()) {
        SCOPED_TRACE(command.name);
        // The untroubled run: what each file becomes, and how many steps of
        // each kind the batch takes.
        std::array<int, faults::kOpCount> steps {};
        const BatchRun clean(
            command, picture, [](Loaded&) { faults::startCounting(); }, &steps);
        // Only a copy skips files: those without the tag it copies from.
        const int skipped = clean.skippedForCopy();
        ASSERT_EQ(clean.result.failed, skipped);
        const std::map<QString, QByteArray> expected = contents(clean.loaded->dir.path());
        ASSERT_EQ(expected.size(), originals.size());
        // If the hook counted nothing, the loops below would have no steps to try and the test
        // would pass without checking anything.
        ASSERT_GT(steps[std::size_t(faults::Op::Write)] + steps[std::size_t(faults::Op::SetLength)], 0);

        for (int op = 0; op < faults::kOpCount; ++op) {
            // Only a write can stop halfway, so the other operations get a single pass.
            for (bool shortWrite : { false, true }) {
                if (shortWrite && faults::Op(op) != faults::Op::Write)
                    continue;
                for (int n = 1; n <= steps[std::size_t(op)]; ++n) {
                    const BatchRun run(
                        command, picture, [&](Loaded&) { faults::arm(faults::Op(op), n, 28, shortWrite); });
                    const std::string where = "op " + std::to_string(op) + " step " + std::to_string(n)
                        + (shortWrite ? " (short write)" : "");
                    // A step belongs to one file, so one fault adds exactly one failure: 3 for the
                    // copy to ID3v2, which skips two. A lower number would mean that a failed step
                    // went unreported.
                    EXPECT_EQ(run.result.failed, 1 + skipped) << where;
                    expectEachFileOldOrNew(run, old, expected, where);
                }
            }
        }
    }
}

// Failures in the middle of a batch, for every command: a file removed
// after the load, and a folder where no file can be created or renamed.
TEST(TagCommandsMidBatchFailures, TheFailingFilesKeepTheirBytesAndTheOthersAreWritten)
{
    TempDir pictures;
    const QString picture = testPicture(pictures);
    const std::map<QString, QByteArray> old = originalContents();
    // This file has both kinds of tag, so no copy skips it and its loss always adds one failure to
    // the skipped ones.
    const QString gone = QStringLiteral("lib/padded.mp3");
    int lockedFailures = 0;
    for (const NamedCommand& command : commands()) {
        SCOPED_TRACE(command.name);
        const BatchRun clean(command, picture, [](Loaded&) {});
        const std::map<QString, QByteArray> expected = contents(clean.loaded->dir.path());
        const int skipped = clean.skippedForCopy();
        ASSERT_EQ(clean.result.failed, skipped);

        const BatchRun removed(command, picture, [&](Loaded& l) { QFile::remove(l.dir.file(gone)); });
        EXPECT_EQ(removed.result.failed, 1 + skipped);
        EXPECT_EQ(removed.status(gone), "ERROR: No such file or directory");
        std::map<QString, QByteArray> withoutGone = old;
        withoutGone.erase(gone);
        const std::map<QString, QByteArray> now = contents(removed.loaded->dir.path());
        // The count also shows that no command creates the removed file anew.
        ASSERT_EQ(now.size(), withoutGone.size());
        for (const auto& [name, bytes] : withoutGone) {
            // The other files must end with the same status and bytes as in the undisturbed run,
            // whether they come before or after the missing one.
            EXPECT_EQ(removed.status(name), clean.status(name)) << name.toStdString();
            EXPECT_EQ(now.at(name), expected.at(name)) << name.toStdString();
        }

        // In a read-only folder, a write that needs a new file fails; one
        // done in place works.
        std::unique_ptr<ReadOnlyFolder> readOnly;
        const BatchRun locked(command, picture,
            [&](Loaded& l) { readOnly = std::make_unique<ReadOnlyFolder>(l.dir.file(QStringLiteral("lib/sub"))); });
        // The skip leaves the whole test, so the remaining commands are not tried either.
        if (!readOnly->ok())
            GTEST_SKIP() << "cannot make a folder read-only here";
        // locked is declared after readOnly and so destroyed first; without this call its files
        // would be deleted while their folder is still read-only.
        readOnly->release();
        // lib/sub holds a single file, so at most one failure is added, and none if the command
        // writes in place or leaves that file alone.
        EXPECT_LE(locked.result.failed, 1 + skipped);
        lockedFailures += locked.result.failed - skipped;
        expectEachFileOldOrNew(locked, old, expected, "read-only folder");
    }
    // The commands that rewrite the file there did fail.
    EXPECT_GE(lockedFailures, 5);
}
