// Files as a decades-old library holds them: every one loads with a status,
// never a crash, and in a few reads however large it is.
#include "HostileFiles.h"

#include "platform/File.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"
#include "tags/TagFile.h"
#include "workspace/FileLoader.h"

#include <QDir>
#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace zr;
using namespace zr::test;

namespace {

QString fileNameFor(const char* caseName)
{
    return QString::fromLatin1(caseName)
               .replace(QLatin1Char(' '), QLatin1Char('_'))
               .replace(QLatin1Char(','), QString())
        + QStringLiteral(".mp3");
}

// A file of `size` bytes that takes no disk space: a hole, read as zeros.
void makeSparse(const QString& path, std::int64_t size, const QByteArray& head = {})
{
    const int fd = ::open(nativePath(path).constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    if (!head.isEmpty()) {
        ASSERT_EQ(::pwrite(fd, head.constData(), size_t(head.size()), 0), head.size());
    }
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

} // namespace

TEST(HostileRead, EveryFileLoadsWithAStatusAndWhatCanBeRead)
{
    TempDir dir;
    for (const HostileFile& h : hostileFiles()) {
        SCOPED_TRACE(h.name);
        const QString path = dir.write(fileNameFor(h.name), h.bytes);
        LoadedFile f;
        loadFileRecords(path, f);
        const QString status = f.status.GetStatusText();
        EXPECT_EQ(!f.status.isOk(), h.damaged) << status.toStdString();
        EXPECT_TRUE(f.status.isOk() || status.startsWith(QStringLiteral("ERROR: "))) << status.toStdString();
        EXPECT_EQ(f.v2.title, QString::fromUtf8(h.title));
        EXPECT_EQ(f.mpeg.fileSize, h.bytes.size());

        // The single-purpose readers agree with the load.
        structID3v2x row;
        ReadID3v2(path, row);
        EXPECT_EQ(row.title, f.v2.title);
        if (h.bytes.size() >= Id3v1Block::kSize)
            EXPECT_EQ(zaroda3viv::ReadID3v1(path).title, f.v1.title);
        else
            EXPECT_THROW(zaroda3viv::ReadID3v1(path), FileException);
    }
}

TEST(HostileRead, DamagedTagsNameTheirProblems)
{
    for (const HostileFile& h : hostileFiles()) {
        const Id3v2Tag tag = Id3v2Tag::fromRegion(h.bytes);
        // A tag read cleanly has no problems; frames are never empty or nameless.
        for (const Id3v2Frame& frame : tag.frames()) {
            EXPECT_EQ(frame.id.size(), 4) << h.name;
            EXPECT_FALSE(frame.data.isEmpty()) << h.name;
        }
    }
    const QList<HostileFile> files = hostileFiles();
    auto problemsOf = [&](const char* name) {
        for (const HostileFile& h : files)
            if (qstrcmp(h.name, name) == 0)
                return Id3v2Tag::fromRegion(h.bytes).problems().join(QLatin1Char('\n'));
        return QStringLiteral("no such case");
    };
    EXPECT_TRUE(problemsOf("frame size past the tag").contains(QStringLiteral("TALB runs past the end")));
    // Frames of 0 or 1 bytes hold nothing: no damage.
    EXPECT_EQ(problemsOf("zero-size frames"), QString());
    EXPECT_TRUE(problemsOf("compressed frames with bad zlib data and absurd sizes")
                    .contains(QStringLiteral("compressed frame TALB is damaged")));
    EXPECT_TRUE(problemsOf("tag size past the end of the file").contains(QStringLiteral("cut short")));
    EXPECT_TRUE(problemsOf("extended header size past the tag").contains(QStringLiteral("extended header")));
}

// A zlib stream that inflates to far more than any frame may hold is left
// out after at most that much work, and a tag of several large ones stops
// inflating at the tag's budget.
TEST(HostileRead, CompressionBombsAreLeftOut)
{
    const QByteArray huge(65 << 20, 'a');
    const QByteArray bomb = compressedBody23(QByteArray(1, '\0') + huge); // one Latin-1 text of 65 MiB
    ASSERT_LT(bomb.size(), 1 << 20);
    // A frame that declares 100 bytes and holds far more.
    QByteArray liar = bomb;
    liar.replace(0, 4, QByteArray("\x00\x00\x00\x64", 4));
    Id3v2Layout one;
    one.frames = { { "TIT2", textBody(QStringLiteral("Kept")) }, { "TXXX", liar, 0x0080 } };
    const Id3v2Tag tag = Id3v2Tag::fromRegion(id3v2Tag(one));
    // Not inflated, and kept as stored (opaque), so that no write loses it.
    ASSERT_EQ(tag.frames().size(), 2);
    EXPECT_TRUE(tag.frames()[1].isOpaque());
    EXPECT_EQ(tag.frames()[1].data, liar);
    EXPECT_TRUE(tag.problems().join(QString()).contains(QStringLiteral("TXXX is too large")));

    // 2.4 without a data length indicator: no declared size to go by.
    Id3v2Layout four;
    four.version = 4;
    four.frames = { { "TXXX", bomb.mid(4), 0x0008 }, { "TIT2", textBody(QStringLiteral("Kept")) } };
    const Id3v2Tag fourTag = Id3v2Tag::fromRegion(id3v2Tag(four));
    ASSERT_EQ(fourTag.frames().size(), 2);
    EXPECT_TRUE(fourTag.frames()[0].isOpaque());

    // Three frames of 50 MiB each: the third exceeds the tag's 128 MiB.
    const QByteArray fifty = compressedBody23(QByteArray(1, '\0') + QByteArray(50 << 20, 'b'));
    Id3v2Layout many;
    many.frames = { { "TXXX", fifty, 0x0080 }, { "PRIV", fifty, 0x0080 }, { "GEOB", fifty, 0x0080 } };
    const Id3v2Tag budget = Id3v2Tag::fromRegion(id3v2Tag(many));
    ASSERT_EQ(budget.frames().size(), 3);
    EXPECT_EQ(budget.frames()[0].data.size(), (50 << 20) + 1);
    EXPECT_TRUE(budget.frames()[2].isOpaque());
    EXPECT_TRUE(budget.problems().join(QString()).contains(QStringLiteral("GEOB is too large")));
}

// A frame that declares a large size but holds little data costs only what
// it holds (the output grows with the data).
TEST(HostileRead, DeclaredSizesCostNothingUntilFilled)
{
    QByteArray body = compressedBody23(textBody(QStringLiteral("small")));
    body[0] = char(0x03); // declares 48 MiB
    Id3v2Layout s;
    for (int i = 0; i < 200; ++i)
        s.frames << FrameLayout { "TXXX", body, 0x0080 };
    const Id3v2Tag tag = Id3v2Tag::fromRegion(id3v2Tag(s));
    ASSERT_EQ(tag.frames().size(), 200);
    for (const Id3v2Frame& f : tag.frames())
        EXPECT_LT(f.data.capacity(), 1024);
}

TEST(HostileRead, FoldersLinksPipesAndMissingFiles)
{
    TempDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder.mp3"));
    ASSERT_EQ(::symlink("loop.mp3", nativePath(dir.file(QStringLiteral("loop.mp3"))).constData()), 0);
    ASSERT_EQ(::symlink("pong.mp3", nativePath(dir.file(QStringLiteral("ping.mp3"))).constData()), 0);
    ASSERT_EQ(::symlink("ping.mp3", nativePath(dir.file(QStringLiteral("pong.mp3"))).constData()), 0);
    ASSERT_EQ(::symlink("gone.mp3", nativePath(dir.file(QStringLiteral("dangling.mp3"))).constData()), 0);
    // Opening a named pipe would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(nativePath(dir.file(QStringLiteral("pipe.mp3"))).constData(), 0644), 0);
    for (const char* name : { "folder.mp3", "loop.mp3", "ping.mp3", "dangling.mp3", "missing.mp3", "pipe.mp3" }) {
        LoadedFile f;
        loadFileRecords(dir.file(QString::fromLatin1(name)), f);
        EXPECT_FALSE(f.status.isOk()) << name;
        EXPECT_TRUE(f.status.GetStatusText().startsWith(QStringLiteral("ERROR: "))) << name;
        EXPECT_EQ(f.v1.noTag, 1) << name;
        EXPECT_EQ(f.v2.noTag, 1) << name;
        EXPECT_THROW(TagFile(dir.file(QString::fromLatin1(name)), TagFile::Access::Write), FileException) << name;
    }
    struct stat st;
    ASSERT_EQ(::stat(nativePath(dir.file(QStringLiteral("pipe.mp3"))).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A 1 GiB file of zeros loads at once: only its first and last bytes are
// read. So does one whose tag header claims 256 MiB.
TEST(HostileRead, HugeSparseFilesLoadInAFewReads)
{
    constexpr std::int64_t kGiB = std::int64_t(1) << 30;
    TempDir dir;
    const QString zeros = dir.file(QStringLiteral("zeros.mp3"));
    makeSparse(zeros, kGiB);
    LoadedFile f;
    loadFileRecords(zeros, f);
    EXPECT_TRUE(f.status.isOk()) << f.status.GetStatusText().toStdString();
    EXPECT_EQ(f.mpeg.fileSize, kGiB);
    EXPECT_EQ(f.v1.noTag, 1);
    EXPECT_EQ(f.v2.noTag, 1);

    // ID3v1 changes are written in place at the end, however large the file.
    zaroda3viv::AddEmptyID3v1(zeros);
    zaroda3viv::WriteTitle(zeros, QStringLiteral("Sparse"));
    EXPECT_EQ(zaroda3viv::ReadID3v1(zeros).title, QStringLiteral("Sparse"));
    zaroda3viv::StripID3v1(zeros);
    EXPECT_EQ(File(zeros, File::Mode::Read).size(), kGiB);

    const QString claims = dir.file(QStringLiteral("claims.mp3"));
    makeSparse(claims, kGiB, QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10));
    loadFileRecords(claims, f);
    EXPECT_EQ(f.v2.noTag, 0);
    EXPECT_EQ(f.v2.title, QString());
}

TEST(HostileRead, FileNamesThatAreNotUtf8RoundTrip)
{
    const QByteArray names[] = {
        "plain.mp3",
        "caf\xC3\xA9.mp3",           // valid UTF-8
        "\xF0\x9F\x8E\xB5 note.mp3", // a 4-byte sequence
        "latin1 caf\xE9.mp3",        // a Latin-1 byte
        "\xFF\xFE broken.mp3",
        "\xC0\xAF overlong.mp3",      // an overlong slash
        "\xED\xA0\x80 surrogate.mp3", // an encoded surrogate
        "cut \xE2\x82.mp3",           // a sequence cut short
        "\x80\xBF lone continuation.mp3",
    };
    TempDir dir;
    const QByteArray folder = nativePath(dir.path());
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QByteArray raw = folder + '/' + name;
        const QString path = fromNativePath(raw);
        EXPECT_EQ(nativePath(path), raw);
        // A name that is valid UTF-8 reads as Qt reads it.
        if (QString::fromUtf8(name).toUtf8() == name) {
            EXPECT_EQ(path, QString::fromUtf8(raw));
        }

        const int fd = ::open(raw.constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        const QByteArray bytes = plainTag(QStringLiteral("Named"), 0) + hostileAudio() + id3v1Titled("V1");
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);

        LoadedFile f;
        loadFileRecords(path, f);
        EXPECT_TRUE(f.status.isOk()) << f.status.GetStatusText().toStdString();
        EXPECT_EQ(f.v2.title, QStringLiteral("Named"));
        EXPECT_EQ(f.v1.title, QStringLiteral("V1"));

        // A rewrite replaces this very file, under this very name.
        {
            TagFile file(path, TagFile::Access::Write);
            file.v2().setComment(QString(5000, QLatin1Char('c')));
            file.commit();
        }
        structID3v2x row;
        ReadID3v2(path, row);
        EXPECT_EQ(row.comment.size(), 5000);
        ::unlink(raw.constData());
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
}
