// Tags as other programs write them (old iTunes versions, mutagen, kid3),
// edited here and read back by mutagen: every frame the edit did not touch
// is still there, and what was written reads as the peer reads it.
#include "support/CliRunner.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/Mutagen.h"
#include "support/TempDir.h"

#include "tags/TagFile.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Every frame of the ID3v2 tag as mutagen reads it, without the ID3v1 tag
// and without upgrading 2.3 frames: one line per frame, sorted.
const char* const kAllFrames
    = "t = ID3(p, load_v1=False, translate=False)\n"
      "print(t.version[1])\n"
      "for f in sorted(t.values(), key=lambda f: (f.HashKey, repr(f))): print(f.HashKey, '=', repr(f))\n";

// For text held as const char*, such as table fields and literals with accents. An empty literal
// gives an empty string, which compares equal to a null one.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Must give the same bytes on each call, because tests build a file with one call and look for the
// audio at its end with another.
QByteArray audio()
{
    return mpegStream(MpegFrameLayout {}, 6);
}

// A file that cannot be opened reads as empty bytes, which then fail the comparison with the
// expected content.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Each test gets a fixture of its own, so both folders start empty. Tagged files live in dir and
// the settings file in home, which keeps the program's settings away from the music under test.
class KeepWhatOthersWrote : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp also keeps the test body from running, so the tests need not
        // check for Python themselves.
        if (mutagenPython().isEmpty())
            GTEST_SKIP() << "python3 with mutagen is not installed";
    }

    // Runs the command line program with a settings file of its own; its
    // output and error output together.
    CliRun cli(const QStringList& args, const QByteArray& ini = {})
    {
        // The settings are written afresh before every run, empty unless the caller passes some,
        // so nothing one run saves can steer the next. The file is closed before the program
        // starts, or buffered text might not be on disk yet.
        const QString settings = home.file(QStringLiteral("qdl.ini"));
        QFile f(settings);
        f.open(QIODevice::WriteOnly);
        f.write(ini);
        f.close();
        CliCall call;
        // Error text ends up in out as well, which lets the tests search one string for "ERROR"
        // and print it when an exit code is wrong.
        call.mergeChannels = true;
        return runCliWith(settings, args, call);
    }

    // Puts the shared prelude before the script and passes the path as its argument. A failing
    // script is recorded with its output but does not stop the test. Where mutagen is allowed to
    // fail, call runPython directly.
    QStringList python(const QString& path, const char* script)
    {
        bool ok = false;
        const QStringList out = runPython(id3Prelude() + QString::fromUtf8(script), { path }, &ok);
        EXPECT_TRUE(ok) << out.join('\n').toStdString();
        return out;
    }

    // A file tagged by mutagen with `make`.
    QString tagged(const char* make, const QByteArray& tail = {})
    {
        // The name is always a.mp3, so a second call replaces the first file. The bytes start
        // without an ID3v2 tag; whatever tag the file has afterwards is the one the script saves.
        const QString path = dir.write(QStringLiteral("a.mp3"), audio() + tail);
        python(path, make);
        return path;
    }

    TempDir dir;
    TempDir home;
};

// The lines of kAllFrames with `from` replaced by `to` (a frame changed on
// purpose).
QStringList replaced(QStringList lines, const QString& from, const QString& to)
{
    // Works on the prefix, so "TALB" replaces the whole line of that frame. An empty replacement
    // drops the line, as empty strings are removed next.
    for (QString& l : lines)
        if (l.startsWith(from))
            l = to;
    lines.removeAll(QString());
    // The first line is the tag version and keeps its place; only the frame lines after it are
    // sorted. The list must hold at least that version line, or the start of the range would lie
    // past its end.
    std::sort(lines.begin() + 1, lines.end());
    return lines;
}

} // namespace

// Old iTunes versions set the extended-header flag of 2.3 and 2.4 tags but
// wrote no extended header: the frames start right after the tag header.
TEST_F(KeepWhatOthersWrote, ATagWithAnExtendedHeaderFlagAndNoExtendedHeaderKeepsItsFrames)
{
    for (int version : { 3, 4 }) {
        SCOPED_TRACE(version);
        Id3v2Layout spec;
        spec.version = version;
        spec.padding = 64;
        spec.frames = {
            { "TIT2", textBody(QStringLiteral("Title")) },
            { "TPE1", textBody(S("Artíst"), Utf16) },
            { "TALB", textBody(QStringLiteral("Old")) },
            { "COMM", commentBody(QStringLiteral("Comment")) },
            { "TXXX", txxxBody(QStringLiteral("Key"), QStringLiteral("Value")) },
            { "APIC",
                pictureBody(QByteArray("\xFF\xD8\xFF\xE0"
                                       "jpeg",
                    8)) },
        };
        QByteArray tag = id3v2Tag(spec);
        // Byte 5 of the tag header holds the flags, and 0x40 announces an extended header. None is
        // inserted, so the first frame still begins at byte 10.
        tag[5] = char(0x40);
        const QString path = dir.write(QStringLiteral("itunes.mp3"), tag + audio());

        const QStringList before = python(path, kAllFrames);
        // One version line and six frames. This makes sure the peer reads the tag in full before
        // its output serves as the standard.
        ASSERT_EQ(before.size(), 7) << before.join('\n').toStdString();
        {
            // The inner scope closes this reader before the program rewrites the same file.
            TagFile file(path, TagFile::Access::Read);
            EXPECT_TRUE(file.v2().problems().isEmpty()) << file.v2().problems().join(';').toStdString();
            structID3v2x row;
            file.readV2Row(row);
            EXPECT_EQ(row.title, QStringLiteral("Title"));
        }
        const CliRun r = cli({ "--v2", "write", "--album", "New", path });
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        // The version line is part of the comparison, so the edit must also keep a 2.3 tag at 2.3
        // and a 2.4 tag at 2.4, besides leaving the other five frames as they were.
        EXPECT_EQ(python(path, kAllFrames),
            replaced(before, "TALB", "TALB = TALB(encoding=<Encoding.LATIN1: 0>, text=['New'])"));
        // Written without the flag: no reader looks for an extended header.
        EXPECT_EQ(fileBytes(path)[5], char(0));
        EXPECT_TRUE(fileBytes(path).endsWith(audio()));
    }
}

// A write never renders fewer frames than the tag held unless the command
// removed them: a tag whose frames cannot all be read is not written.
TEST_F(KeepWhatOthersWrote, AWriteThatWouldLoseFramesIsRefused)
{
    struct Case {
        const char* name;
        QByteArray tag;
    };
    QByteArray unreadableExtended;
    {
        Id3v2Layout spec;
        spec.frames
            = { { "TIT2", textBody(QStringLiteral("Hidden")) }, { "TPE1", textBody(QStringLiteral("Artist")) } };
        unreadableExtended = id3v2Tag(spec);
        unreadableExtended[5] = char(0x40);
        // These four bytes land right after the 10-byte header, where an extended header states
        // its size, and claim far more than the tag holds. The parser thus cannot tell where the
        // frames begin.
        unreadableExtended.insert(10, QByteArray("\x7F\xFF\xFF\xFF", 4));
        // Taken after the insertion, so the tag size covers the four new bytes and only the
        // extended header is wrong. The size goes out in groups of seven bits: 300 would become 0,
        // 0, 2, 44, as 2 * 128 + 44 = 300.
        const std::uint32_t n = std::uint32_t(unreadableExtended.size() - 10);
        unreadableExtended[6] = char((n >> 21) & 0x7F);
        unreadableExtended[7] = char((n >> 14) & 0x7F);
        unreadableExtended[8] = char((n >> 7) & 0x7F);
        unreadableExtended[9] = char(n & 0x7F);
    }
    Id3v2Layout pastEnd;
    pastEnd.padding = 100;
    // TALB declares 5000 bytes but holds only a short text, and the 100 bytes of padding do not
    // make up the difference. The two frames before it can be read, yet writing just those would
    // lose it.
    pastEnd.frames = { { "TIT2", textBody(QStringLiteral("Kept")) }, { "TPE1", textBody(QStringLiteral("Artist")) },
        { "TALB", textBody(QStringLiteral("Lost")), 0, 5000 } };
    Id3v2Layout unknown22;
    unknown22.version = 2;
    // Version 2.2 uses three-letter names. TT2 has a later equivalent in TIT2, while ZZZ has none
    // to be written under.
    unknown22.frames = { { "TT2", textBody(QStringLiteral("Old")) }, { "ZZZ", QByteArray("data") } };
    const Case cases[] = {
        { "an extended header that cannot be passed", unreadableExtended },
        { "a frame whose size runs past the tag", id3v2Tag(pastEnd) },
        { "a 2.2 frame no later frame stands for", id3v2Tag(unknown22) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ID3v1 block at the end is there for the last step, which shows that the refusal
        // concerns the ID3v2 tag alone.
        const QByteArray original = c.tag + audio() + id3v1Titled("V1");
        const QString path = dir.write(QStringLiteral("damaged.mp3"), original);
        // (mutagen cannot read the first of these at all.)
        const QStringList peerBefore = runPython(id3Prelude() + QString::fromUtf8(kAllFrames), { path });
        // Setting a field, clearing one and adding lyrics must all be refused. They run one after
        // another on the same file, since each has to leave it byte for byte as it was.
        for (const QStringList& command : { QStringList { "--v2", "write", "--album", "New" },
                 QStringList { "--v2", "write", "--title", "" }, QStringList { "--v2", "lyrics", "--text", "la" } }) {
            const CliRun r = cli(command + QStringList { path });
            EXPECT_NE(r.exitCode, 0) << command.join(' ').toStdString();
            EXPECT_TRUE(r.out.contains(QLatin1String("ERROR: The ID3v2 tag holds frames that could not be read or "
                                                     "written back; the file was left unchanged.")))
                << r.out.toStdString();
            EXPECT_EQ(fileBytes(path), original);
        }
        EXPECT_EQ(runPython(id3Prelude() + QString::fromUtf8(kAllFrames), { path }), peerBefore);
        // The ID3v1 tag can still be changed.
        EXPECT_EQ(cli({ "--v1", "write", "--title", "One", path }).exitCode, 0);
        // Only the ID3v2 bytes are compared here, because the title just written has changed the
        // block at the end.
        EXPECT_EQ(fileBytes(path).left(c.tag.size()), c.tag);
    }
}

// Frames of 0 or 1 bytes (a broken POPM, an empty TENC) hold nothing: the
// rest of the tag reads without a word, and a write leaves them out.
TEST_F(KeepWhatOthersWrote, EmptyFramesAreNoDamage)
{
    struct Case {
        const char* name;
        int version;
        // Must hold exactly two frames: the layout below places them by index.
        QList<FrameLayout> empties;
    };
    const Case cases[] = {
        { "2.3: an empty TENC and a one-byte POPM", 3, { { "TENC", QByteArray() }, { "POPM", QByteArray(1, '\0') } } },
        { "2.4: a one-byte TENC and an empty POPM", 4, { { "TENC", QByteArray(1, '\3') }, { "POPM", QByteArray() } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Layout spec;
        spec.version = c.version;
        spec.padding = 32;
        // The empty frames sit between good ones, so a reader that took the first for the end of
        // the tag would lose TPE1 and TALB.
        spec.frames = { { "TIT2", textBody(QStringLiteral("Title")) }, c.empties[0],
            { "TPE1", textBody(QStringLiteral("Artist")) }, c.empties[1],
            { "TALB", textBody(QStringLiteral("Album")) } };
        const QString path = dir.write(QStringLiteral("empty.mp3"), id3v2Tag(spec) + audio());
        {
            TagFile file(path, TagFile::Access::Read);
            structID3v2x row;
            EXPECT_FALSE(file.readV2Row(row)) << file.v2().problems().join(';').toStdString();
            EXPECT_EQ(row.title, QStringLiteral("Title"));
            EXPECT_EQ(row.album, QStringLiteral("Album"));
        }
        const CliRun list = cli({ "list", "--csv", path });
        EXPECT_FALSE(list.out.contains(QLatin1String("ERROR"))) << list.out.toStdString();

        const CliRun r = cli({ "--v2", "write", "--title", "New", path });
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        const QStringList peer = python(path, kAllFrames);
        // The version line is skipped because the two cases differ in it. What is left must be the
        // three text frames alone, with TENC and POPM gone.
        EXPECT_EQ(peer.mid(1),
            QStringList({ "TALB = TALB(encoding=<Encoding.LATIN1: 0>, text=['Album'])",
                "TIT2 = TIT2(encoding=<Encoding.LATIN1: 0>, text=['New'])",
                "TPE1 = TPE1(encoding=<Encoding.LATIN1: 0>, text=['Artist'])" }));
        EXPECT_TRUE(fileBytes(path).endsWith(audio()));
    }
}

namespace {

// The comments of the ID3v2 tag alone (mutagen's default view adds the
// ID3v1 comment as "COMM:ID3v1 Comment" when the file has one).
const char* const kComments = "t = ID3(p, load_v1=False)\n"
                              "print(sorted(c.desc + '|' + c.text[0] for c in t.getall('COMM')))\n";

// Within the 128-byte block the comment starts at 97: 3 for "TAG", three fields of 30 and 4 for
// the year. Only 28 bytes are taken, since ID3v1.1 uses the last two of the 30 for a zero and the
// track. "(none)" tells a missing tag from an empty comment.
QByteArray v1Comment(const QByteArray& file)
{
    const QByteArray block = file.right(128);
    return block.startsWith("TAG") ? block.mid(97, 28).replace('\0', "") : QByteArray("(none)");
}

} // namespace

TEST_F(KeepWhatOthersWrote, SynchronizeAddsNoCommentTheId3v2TagShows)
{
    // v2After is the list as Python prints it, each comment in the form description|text, so
    // '|Mine' is a comment without a description.
    struct Case {
        const char* name;
        QList<FrameLayout> comments;
        QByteArray v1; // "" for a file without ID3v1
        const char* v2After;
        QByteArray v1After;
    };
    Id3v1Layout withComment;
    withComment.comment = "From v1";
    Id3v1Layout empty;
    // A comment is carried over only to the side that shows none; when both have one, both stay.
    // The iTunNORM entry does not count as a shown comment, so "From v1" is added beside it,
    // whereas the one described as "Notes" does count and is copied to ID3v1.
    const Case cases[] = {
        { "ID3v2 comment, no ID3v1 tag", { { "COMM", commentBody(QStringLiteral("Only here")) } }, {}, "['|Only here']",
            "Only here" },
        { "both hold a comment", { { "COMM", commentBody(QStringLiteral("Mine")) } }, id3v1Block(withComment),
            "['|Mine']", "From v1" },
        { "a described comment is the one shown",
            { { "COMM", commentBody(QStringLiteral("Notes"), QStringLiteral("Notes")) } }, id3v1Block(empty),
            "['Notes|Notes']", "Notes" },
        { "only ID3v1 holds one", {}, id3v1Block(withComment), "['|From v1']", "From v1" },
        { "beside iTunes data", { { "COMM", commentBody(QStringLiteral(" 0000031C"), QStringLiteral("iTunNORM")) } },
            id3v1Block(withComment), "['iTunNORM| 0000031C', '|From v1']", "From v1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Layout spec;
        // The title keeps the ID3v2 tag from being empty in the case that has no comments of its
        // own.
        spec.frames = QList<FrameLayout> { { "TIT2", textBody(QStringLiteral("Title")) } } + c.comments;
        spec.padding = 64;
        const QString path = dir.write(QStringLiteral("sync.mp3"), id3v2Tag(spec) + audio() + c.v1);
        const CliRun r = cli({ "sync", path });
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_EQ(python(path, kComments), QStringList { S(c.v2After) });
        EXPECT_EQ(v1Comment(fileBytes(path)), c.v1After);
    }
}

TEST_F(KeepWhatOthersWrote, CopyFromId3v1KeepsTextsId3v1CannotHold)
{
    // The copy must tell a text that ID3v1 merely cut or could not encode from one that was really
    // changed there. Only the latter may replace what the ID3v2 tag holds.
    struct Case {
        const char* name;
        const char* make; // mutagen: the ID3v2 tag
        QStringList args; // after "copy --to-v2"
        const char* check;
        QStringList expected;
    };
    const Case cases[] = {
        { "Japanese title, artist and album stay; the album copied from ID3v1 is not their copy",
            "t = ID3()\nt.add(TIT2(encoding=1, text='坂本龍一'))\nt.add(TPE1(encoding=1, text='Ryūichi Sakamoto ☕'))\n"
            "t.add(TALB(encoding=0, text='Old'))\nt.save(p, v2_version=3, v1=0)\n",
            {}, "t = ID3(p, load_v1=False)\nprint(t['TIT2'].text[0], '|', t['TPE1'].text[0], '|', t['TALB'].text[0])\n",
            { S("坂本龍一 | Ryūichi Sakamoto ☕ | New album") } },
        { "a title longer than ID3v1 holds stays whole",
            "t = ID3()\nt.add(TIT2(encoding=0, text='A title much longer than thirty characters'))\nt.save(p, "
            "v2_version=3, v1=0)\n",
            { "--fields", "title" }, "print(ID3(p, load_v1=False)['TIT2'].text[0])\n",
            { "A title much longer than thirty characters" } },
        { "a track with a total and a full date stay; the comment cut by ID3v1 stays whole",
            "t = ID3()\nt.add(TRCK(encoding=0, text='3/12'))\nt.add(TYER(encoding=0, "
            "text='2004'))\nt.add(TDAT(encoding=0, text='0605'))\n"
            "t.add(COMM(encoding=0, lang='eng', desc='', text='A comment longer than twenty-eight'))\nt.save(p, "
            "v2_version=3, v1=0)\n",
            { "--fields", "track,year,comment" },
            "t = ID3(p, load_v1=False, translate=False)\nprint(t['TRCK'].text[0], t['TYER'].text[0], "
            "t['TDAT'].text[0], t.getall('COMM')[0].text[0])\n",
            { "3/12 2004 0605 A comment longer than twenty-eight" } },
        { "a title that differs is copied",
            "t = ID3()\nt.add(TIT2(encoding=1, text='坂本'))\nt.save(p, v2_version=3, v1=0)\n",
            { "--fields", "album,title" }, "print(ID3(p, load_v1=False)['TIT2'].text[0])\n", { "V1 title" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Synchronize first fills ID3v1 with the shortened form: the long title becomes at most "A
        // title much longer than thirt", 30 characters. One ID3v1 field is then changed, and the
        // copy back has to leave alone whatever still matches its shortened form.
        const QString path = tagged(c.make);
        // The ID3v1 tag as Synchronize writes it from this ID3v2 tag.
        ASSERT_EQ(cli({ "sync", path }).exitCode, 0);
        // The branch depends on how the case name begins, so renaming that case would make the
        // test edit the album instead. The other cases get a new album, which is copied only where
        // the album is among the chosen fields.
        if (QByteArray(c.name).startsWith("a title that differs")) {
            ASSERT_EQ(cli({ "--v1", "write", "--title", "V1 title", path }).exitCode, 0);
        } else {
            ASSERT_EQ(cli({ "--v1", "write", "--album", "New album", path }).exitCode, 0);
        }
        const CliRun r = cli(QStringList { "copy", "--to-v2" } + c.args + QStringList { path });
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_EQ(python(path, c.check), c.expected);
        QFile::remove(path);
    }
}

TEST_F(KeepWhatOthersWrote, CopyCopiesTheChosenFieldsOnly)
{
    struct Case {
        const char* name;
        QStringList args;
        const QByteArray ini;
        const char* expected; // the ID3v2 frames after the copy
    };
    // Expected frames are sorted by name. In the second case the title stays "Only title" although
    // ID3v1 has another, because it was not chosen. The last case passes no --fields and takes its
    // choice from the settings.
    const Case cases[] = {
        { "--fields title", { "--fields", "title" }, {}, "TIT2=V1 title" },
        { "--fields artist,track", { "--fields", "artist,track" }, {}, "TIT2=Only title|TPE1=V1 artist|TRCK=7" },
        { "the copy options: title and genre", {}, "[Preferences]\narCopyTag=1000010\n", "TCON=Jazz|TIT2=V1 title" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Layout spec;
        // The tag starts with a title alone, so any other frame found after the copy must have
        // come from ID3v1.
        spec.frames = { { "TIT2", textBody(QStringLiteral("Only title")) } };
        spec.padding = 64;
        Id3v1Layout v1;
        v1.title = "V1 title";
        v1.artist = "V1 artist";
        v1.track = 7;
        v1.genre = 8; // Jazz
        const QString path = dir.write(QStringLiteral("copy.mp3"), id3v2Tag(spec) + audio() + id3v1Block(v1));
        const CliRun r = cli(QStringList { "copy", "--to-v2" } + c.args + QStringList { path }, c.ini);
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_EQ(python(path,
                      "t = ID3(p, load_v1=False, translate=False)\nprint('|'.join(sorted(k + '=' + str(t[k]) for k in "
                      "t.keys())))\n"),
            QStringList { S(c.expected) });
    }
}

TEST_F(KeepWhatOthersWrote, AYearInTdrcOfAVersion23TagIsShownAndReplaced)
{
    struct Case {
        const char* name;
        QList<FrameLayout> frames;
        const char* shown;
        const char* written; // --year; "" writes nothing
        const char* after;   // the 2.3 frames of the date after the write
    };
    // A full date is split for 2.3: 2005-01-02 becomes TYER 2005 and TDAT 0201, day before month,
    // and the old TDRC goes. Writing 2004 over a shown 2004 changes nothing, which preserves the
    // month and day in TDRC. For the text "x" no year is shown, and mutagen prints an empty date.
    const Case cases[] = {
        { "TDRC alone", { { "TDRC", textBody(QStringLiteral("2004-05-06")) } }, "2004", "2010", "TYER=2010" },
        { "TYER and TDRC disagree: TYER is shown, both are replaced",
            { { "TYER", textBody(QStringLiteral("1999")) }, { "TDRC", textBody(QStringLiteral("2004-05-06")) } },
            "1999", "2005-01-02", "TDAT=0201|TYER=2005" },
        { "the same year leaves the date alone", { { "TDRC", textBody(QStringLiteral("2004-05-06")) } }, "2004", "2004",
            "TDRC=2004-05-06" },
        { "TDRC without a year", { { "TDRC", textBody(QStringLiteral("x")) } }, "", "", "TDRC=" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Layout spec;
        spec.frames = QList<FrameLayout> { { "TIT2", textBody(QStringLiteral("Title")) } } + c.frames;
        spec.padding = 64;
        const QString path = dir.write(QStringLiteral("year.mp3"), id3v2Tag(spec) + audio());
        {
            TagFile file(path, TagFile::Access::Read);
            structID3v2x row;
            EXPECT_FALSE(file.readV2Row(row));
            EXPECT_EQ(row.year, S(c.shown));
            // The year is read in two ways, through the file's row and through the parsed tag, and
            // both must agree.
            structID3v2x parsed;
            file.v2().readRow(parsed, false);
            EXPECT_EQ(parsed.year, S(c.shown));
        }
        // With nothing to write the program is not run, and the check below then sees the tag as
        // it was built.
        if (*c.written) {
            const CliRun r = cli({ "--v2", "write", "--year", S(c.written), path });
            EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        }
        // Without translate=False mutagen would turn TYER and TDAT into TDRC while loading, and
        // the frames really stored could not be told apart.
        EXPECT_EQ(python(path,
                      "t = ID3(p, load_v1=False, translate=False)\n"
                      "print('|'.join(sorted(k + '=' + str(t[k]) for k in t.keys() if k in ('TYER', 'TDAT', 'TIME', "
                      "'TDRC'))))\n"),
            QStringList { S(c.after) });
    }
}

TEST_F(KeepWhatOthersWrote, ConversionBetweenVersionsWritesWhatReadersRead)
{
    struct Case {
        const char* name;
        const char* make; // mutagen, or "" for the bytes below
        QByteArray bytes; // a tag, when make is ""
        const char* version;
        const char* check;
        QStringList expected;
    };
    Id3v2Layout both;
    // Two rules for moving to 2.4. With the same year in both frames, the fuller TDRC date is
    // kept. In the second layout TYER 2004 and TDAT 0605, the 6th of May, join into 2004-05-06 and
    // win over a TDRC of 1999.
    both.frames = { { "TYER", textBody(QStringLiteral("2004")) }, { "TDRC", textBody(QStringLiteral("2004-05-06")) } };
    Id3v2Layout otherYear;
    otherYear.frames = { { "TYER", textBody(QStringLiteral("2004")) }, { "TDAT", textBody(QStringLiteral("0605")) },
        { "TDRC", textBody(QStringLiteral("1999")) } };
    // For 2.3 a genre code goes in brackets and free text follows as it is, so '17' and 'Jazz'
    // become "(17)Jazz", which mutagen reads back as Rock and Jazz. TIPL and TMCL are 2.4 frames;
    // their people have to share the one IPLS list that 2.3 offers.
    const Case cases[] = {
        { "genre codes and a text", "t = ID3()\nt.add(TCON(encoding=3, text=['17', 'Jazz']))\nt.save(p)\n", {}, "3",
            "t = ID3(p, load_v1=False, translate=False)\nprint(t.version[1], t['TCON'].text[0], t['TCON'].genres)\n",
            { "3 (17)Jazz ['Rock', 'Jazz']" } },
        { "Remix and Cover", "t = ID3()\nt.add(TCON(encoding=3, text=['RX', 'CR']))\nt.save(p)\n", {}, "3",
            "t = ID3(p, load_v1=False, translate=False)\nprint(t['TCON'].text[0], t['TCON'].genres)\n",
            { "(RX)(CR) ['Remix', 'Cover']" } },
        { "TIPL and TMCL make one IPLS",
            "t = ID3()\nt.add(TIPL(encoding=3, people=[['producer', 'P. Roducer']]))\n"
            "t.add(TMCL(encoding=3, people=[['guitar', 'Gü Tarist']]))\nt.save(p)\n",
            {}, "3",
            "t = ID3(p, load_v1=False, translate=False)\nprint(len(t.getall('IPLS')), "
            "sorted(t.getall('IPLS')[0].people))\n",
            { S("1 [['guitar', 'Gü Tarist'], ['producer', 'P. Roducer']]") } },
        { "TYER and TDRC of a 2.3 tag make one date", "", id3v2Tag(both), "4",
            "t = ID3(p, load_v1=False, translate=False)\nprint(t.version[1], t.getall('TDRC')[0].text)\n",
            { "4 ['2004-05-06']" } },
        { "TDRC of another year goes", "", id3v2Tag(otherYear), "4",
            "t = ID3(p, load_v1=False, translate=False)\nprint(len(t.getall('TDRC')), t.getall('TDRC')[0].text)\n",
            { "1 ['2004-05-06']" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = *c.make ? tagged(c.make) : dir.write(QStringLiteral("a.mp3"), c.bytes + audio());
        // The album serves only to cause a write in the requested version. No check looks at it;
        // they read the frames that had to be converted.
        const CliRun r = cli({ "--id3v2-version", S(c.version), "--v2", "write", "--album", "Album", path });
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        EXPECT_EQ(python(path, c.check), c.expected);
        QFile::remove(path);
    }
}

TEST_F(KeepWhatOthersWrote, RemovingALargePictureGivesItsBytesBack)
{
    struct Case {
        const char* name;
        int pictureBytes;
        bool shrinks;
    };
    // Removing 307,200 bytes has to make the file smaller, while 20,480 bytes may stay as padding,
    // which spares moving the audio.
    const Case cases[] = {
        { "a 300 KB cover", 300 * 1024, true },
        { "a 20 KB cover: its place stays as padding", 20 * 1024, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Id3v2Layout spec;
        spec.frames = { { "TIT2", textBody(QStringLiteral("Title")) },
            { "APIC", pictureBody(QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(c.pictureBytes, 'p')) },
            { "TPE1", textBody(QStringLiteral("Artist")) } };
        spec.padding = 100;
        const QByteArray original = id3v2Tag(spec) + audio() + id3v1Titled("V1");
        const QString path = dir.write(QStringLiteral("cover.mp3"), original);
        const CliRun r = cli({ "--v2", "remove", "--pictures", path });
        EXPECT_EQ(r.exitCode, 0) << r.out.toStdString();
        const QByteArray after = fileBytes(path);
        // Holds for both cases: whether or not the audio moves, it and the ID3v1 block must end
        // the file unchanged.
        EXPECT_TRUE(after.endsWith(audio() + id3v1Titled("V1")));
        // Allows for some padding in the new tag: the 300 KB case must shrink by more than 307,200
        // - 4,096 = 303,104 bytes. In the other case the size must not change at all.
        if (c.shrinks)
            EXPECT_LT(after.size(), original.size() - c.pictureBytes + 4096);
        else
            EXPECT_EQ(after.size(), original.size());
        EXPECT_EQ(python(path, "t = ID3(p, load_v1=False)\nprint(sorted(k + '=' + str(t[k]) for k in t.keys()))\n"),
            QStringList { "['TIT2=Title', 'TPE1=Artist']" });
    }
}
