// A change run over a folder of varied files while the n-th write, flush,
// rename or length change fails (or a write comes up short): the file it
// hits is byte for byte as it was and reports an "ERROR: " status, every
// other file is wholly changed, and no temporary file is left behind.
#include "HostileFiles.h"

#include "platform/FaultInjection.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/ErrorStatus.h"
#include "tags/TagFile.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Files that every change below can be written to, each taking another road
// through the writer: in place, rewritten, with and without an ID3v1 block,
// with appended tags, with a 2.4 tag, with a damaged tag, with no tag.
QList<QByteArray> folderFiles()
{
    const QByteArray audio = hostileAudio();
    const QByteArray v1 = id3v1Titled("V1");
    Id3v2Layout v24;
    v24.version = 4;
    v24.frames = { { "TIT2", textBody(QStringLiteral("Four"), Utf8) },
        { "TDRC", textBody(QStringLiteral("2001-02-03"), Utf8) } };
    v24.padding = 40;
    Id3v2Layout damaged;
    // Damaged, yet writable: bytes that are no frame after the last frame
    // (a frame that cannot be kept would refuse every ID3v2 change).
    damaged.frames = { { "TIT2", textBody(QStringLiteral("Kept")) }, { "ti\x01t", QByteArray(40, '\xFF') } };
    return {
        plainTag(QStringLiteral("Roomy"), 4000) + audio + v1,
        plainTag(QStringLiteral("Tight"), 0) + audio + v1,
        plainTag(QStringLiteral("No v1"), 100) + audio,
        audio + v1,
        plainTag(QStringLiteral("Appended"), 50) + audio + lyrics3v2("words") + apeTag("Title", "Ape") + v1,
        id3v2Tag(v24) + audio + lyrics3v1("old words"),
        id3v2Tag(damaged) + audio + v1,
        audio,
    };
}

struct BatchChange {
    const char* name;
    std::function<void(TagFile&)> apply;
};

const QList<BatchChange>& batchChanges()
{
    static const QList<BatchChange> list = {
        { "mass tag both tags",
            [](TagFile& f) {
                f.v2().setArtist(QStringLiteral("Batch artist"));
                f.ensureV1();
                f.v1().setArtist(QStringLiteral("Batch artist"));
            } },
        { "long comment", [](TagFile& f) { f.v2().setComment(QString(3000, QLatin1Char('c'))); } },
        { "lyrics", [](TagFile& f) { f.v2().setLyrics(QStringLiteral("la la la")); } },
        { "picture",
            [](TagFile& f) { f.v2().addPicture(QByteArray(700, 'p'), QStringLiteral("image/jpeg"), 3, QString()); } },
        { "remove ID3v1", [](TagFile& f) { f.stripV1(); } },
        { "remove appended tags", [](TagFile& f) { f.cutAppendedTags(); } },
        { "clean ID3v1",
            [](TagFile& f) {
                f.ensureV1();
                f.v1().setTitle(QStringLiteral("  padded  "));
                f.v1().clean();
            } },
        { "remove leading tag", [](TagFile& f) { f.removeLeadingBytes(f.leadingTagSize()); } },
    };
    return list;
}

struct Fault {
    const char* name;
    faults::Op op;
    bool shortWrite;
};

constexpr Fault kFaults[] = {
    { "write", faults::Op::Write, false },
    { "short write", faults::Op::Write, true },
    { "flush", faults::Op::Flush, false },
    { "rename", faults::Op::Rename, false },
    { "length change", faults::Op::SetLength, false },
};

// Runs the change over every file as a batch command does: a failure is the
// file's status, and the batch goes on.
QStringList runBatch(const QStringList& paths, const BatchChange& change)
{
    QStringList statuses;
    for (const QString& path : paths) {
        CErrorStatus status;
        try {
            TagFile file(path, TagFile::Access::Write);
            change.apply(file);
            file.commit();
        } catch (const FileException& e) {
            status = CErrorStatus::fromException(e);
        }
        statuses << status.GetStatusText();
    }
    return statuses;
}

QStringList writeFolder(const TempDir& dir, const QList<QByteArray>& files)
{
    QStringList paths;
    for (int i = 0; i < files.size(); ++i)
        paths << dir.write(QStringLiteral("%1.mp3").arg(i), files[i]);
    return paths;
}

} // namespace

TEST(FaultBatch, EachFileIsWhollyOldOrWhollyNew)
{
    const QList<QByteArray> originals = folderFiles();
    for (const BatchChange& change : batchChanges()) {
        // What the batch makes of each file when nothing fails.
        QList<QByteArray> changed;
        {
            TempDir dir;
            const QStringList paths = writeFolder(dir, originals);
            const QStringList statuses = runBatch(paths, change);
            for (int i = 0; i < paths.size(); ++i) {
                ASSERT_EQ(statuses[i], QStringLiteral("OK")) << change.name << " file " << i;
                changed << readAll(paths[i]);
            }
        }
        for (const Fault& fault : kFaults) {
            TempDir dir;
            QStringList paths = writeFolder(dir, originals);
            faults::startCounting();
            runBatch(paths, change);
            const int steps = faults::count(fault.op);
            faults::disarm();
            for (int n = 1; n <= steps; ++n) {
                SCOPED_TRACE(std::string(change.name) + ", " + fault.name + " " + std::to_string(n) + " of "
                    + std::to_string(steps));
                paths = writeFolder(dir, originals);
                faults::arm(fault.op, n, 28, fault.shortWrite);
                const QStringList statuses = runBatch(paths, change);
                faults::disarm();
                int failed = 0;
                for (int i = 0; i < paths.size(); ++i) {
                    const QByteArray now = readAll(paths[i]);
                    if (statuses[i] == QStringLiteral("OK")) {
                        EXPECT_EQ(now, changed[i]) << "file " << i << " is not wholly new";
                    } else {
                        ++failed;
                        EXPECT_TRUE(statuses[i].startsWith(QStringLiteral("ERROR: "))) << statuses[i].toStdString();
                        EXPECT_EQ(now, originals[i]) << "file " << i << " is not wholly old";
                    }
                }
                EXPECT_EQ(failed, 1);
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), paths.size());
            }
        }
    }
}
