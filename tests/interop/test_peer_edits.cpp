// Files written by other programs, edited here, read back by mutagen: what
// the user did not touch reads the same, what the user wrote reads as
// written.
#include "formats/QtPrinters.h"
#include "support/CliRunner.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/Mutagen.h"
#include "support/TempDir.h"

#include "platform/TextCodec.h"
#include "tags/TagFile.h"

#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Decodes the literal's bytes as UTF-8, so this source must be stored and compiled as UTF-8 for
// texts such as "Sigur Rós" to compare equal to what a reader returns.
QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// The same untagged stream lies under every file here. Tests that build their tag by hand put an
// ID3v2 tag in front of it or an ID3v1 block behind it.
QByteArray audio()
{
    return mpegStream(MpegFrameLayout {}, 6);
}

// Runs the command line program with a settings file of its own.
CliRun cli(const TempDir& home, const QStringList& args, const QByteArray& ini = {})
{
    // Opening with WriteOnly truncates, so each run starts from exactly the settings in `ini`. A
    // code page or tag version set for one run cannot leak into the next, and a call without `ini`
    // leaves an empty file.
    const QString settings = home.file(QStringLiteral("qdl.ini"));
    QFile f(settings);
    f.open(QIODevice::WriteOnly);
    f.write(ini);
    // Closing flushes the buffered bytes; the program started on the next line would otherwise
    // read an empty or partial file.
    f.close();
    return runCliWith(settings, args);
}

// Reads the row inside the test process, not through the command line program. State the test sets
// in its own process, such as the legacy code page, therefore applies here but not to cli().
structID3v2x rowOf(const QString& path)
{
    TagFile file(path, TagFile::Access::Read);
    structID3v2x row;
    file.v2().readRow(row, false);
    return row;
}

// Takes the whole file, tags and audio, so that comparing two results shows a change at any
// position, and offsets from the end reach the ID3v1 block.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// One edit of a file another program tagged.
struct Case {
    // Goes into the trace, so a failure inside the shared loop names its row.
    const char* name;
    const char* make;     // Python with mutagen: tags the file p
    QStringList command;  // zurerudiz-cli arguments; the file is added last
    const char* check;    // Python with mutagen: prints what it reads from p
    // One entry for each printed line. The whole list is compared, so an extra line fails as much
    // as a missing one.
    QStringList expected; // ... and what it must print
};

// The path of nearly every test: tagged() or a hand-built tag puts a file in `dir`, cli() edits
// it, then check() lets mutagen read it, or rowOf() and fileBytes() look at it without mutagen.
// GoogleTest builds a new fixture for each TEST_F, so files and settings are not shared between
// tests, only between the rows of a loop inside one test.
class PeerEdits : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running, so on a machine without mutagen even
    // the tests that mostly compare bytes are skipped, not failed.
    void SetUp() override
    {
        if (mutagenPython().isEmpty())
            GTEST_SKIP() << "python3 with mutagen is not installed";
    }

    // A file tagged by mutagen with `make`.
    QString tagged(const QString& name, const char* make)
    {
        // The audio is written first because the script needs an existing file: it builds an ID3
        // object and saves it into this path.
        const QString path = dir.write(name, audio());
        bool ok = false;
        const QStringList out = runPython(id3Prelude() + QString::fromUtf8(make), { path }, &ok);
        // A function that returns a value cannot use the ASSERT macros. A failed script marks the
        // test as failed here, the path is returned all the same, and the script's output is in
        // the message.
        EXPECT_TRUE(ok) << out.join('\n').toStdString();
        return path;
    }

    // Returns what the script prints, one entry per line. If the script fails, the test is already
    // marked failed and the partial output still goes to the caller's comparison, which then shows
    // how far it came.
    QStringList check(const QString& path, const char* script)
    {
        bool ok = false;
        const QStringList out = runPython(id3Prelude() + QString::fromUtf8(script), { path }, &ok);
        EXPECT_TRUE(ok) << out.join('\n').toStdString();
        return out;
    }

    // Files under test live in `dir` and the settings file in `home`, so the program's settings
    // never lie beside the audio it edits.
    TempDir dir;
    TempDir home;
};

} // namespace

// Each row runs one command on a freshly tagged file and reads back both the frame written and its
// neighbours, such as TPE2 and TCOM beside a new TPE1, or the iTunes comments beside a new
// comment.
TEST_F(PeerEdits, EditsKeepWhatOtherProgramsWrote)
{
    // TDAT holds the day before the month, so 2004-05-06 is stored as TYER 2004 and TDAT 0605, and
    // the old TIME 2359 goes because the new value has no time. Writing 1999 over 1999 keeps TDAT
    // 3112 and still reads 1999-12-31, while writing 2005 drops it. Scripts that look at these
    // frames pass translate=False, as mutagen otherwise merges them into TDRC. Comments are
    // printed sorted by description, which puts the undescribed one first.
    const Case cases[] = {
        { "the artist replaces the lead artist only",
            "t = ID3()\n"
            "for k, v in [(TPE1, 'Old'), (TPE2, 'Band'), (TPE3, 'Conductor'), (TCOM, 'Composer')]: t.add(k(encoding=3, "
            "text=v))\n"
            "t.save(p, v2_version=3)\n",
            { "--v2", "write", "--artist", "New" },
            "t = ID3(p)\nprint('|'.join(t[k].text[0] for k in ['TPE1', 'TPE2', 'TPE3', 'TCOM']))\n",
            { "New|Band|Conductor|Composer" } },
        { "clearing the artist leaves the album artist, conductor and composer",
            "t = ID3()\n"
            "for k, v in [(TPE1, 'Old'), (TPE2, 'Band'), (TCOM, 'Composer')]: t.add(k(encoding=3, text=v))\n"
            "t.save(p, v2_version=3)\n",
            { "--v2", "write", "--artist", "" },
            "t = ID3(p)\nprint('TPE1' in t, t['TPE2'].text[0], t['TCOM'].text[0])\n", { "False Band Composer" } },
        { "the comment written replaces the user's comment, not iTunes data",
            "t = ID3()\n"
            "t.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=' 0000031C 00000000 0000138A'))\n"
            "t.add(COMM(encoding=1, lang='deu', desc='', text='the real comment'))\n"
            "t.add(COMM(encoding=0, lang='eng', desc='iTunSMPB', text=' 00000000 00000210 000007E4'))\n"
            "t.save(p, v2_version=3)\n",
            { "--v2", "write", "--comment", "Fixed" },
            "t = ID3(p)\nfor c in sorted(t.getall('COMM'), key=lambda c: c.desc): print(c.desc + '|' + c.lang + '|' + "
            "c.text[0])\n",
            { "|deu|Fixed", "iTunNORM|eng| 0000031C 00000000 0000138A", "iTunSMPB|eng| 00000000 00000210 000007E4" } },
        { "a new comment beside iTunes data takes the file's language",
            "t = ID3()\n"
            "t.add(COMM(encoding=0, lang='fra', desc='iTunNORM', text=' 0000031C'))\n"
            "t.save(p, v2_version=3)\n",
            { "--v2", "write", "--comment", "Nouveau" },
            "t = ID3(p)\nfor c in sorted(t.getall('COMM'), key=lambda c: c.desc): print(c.desc + '|' + c.lang + '|' + "
            "c.text[0])\n",
            { "|fra|Nouveau", "iTunNORM|fra| 0000031C" } },
        { "an empty comment removes the user's comment and keeps iTunes data",
            "t = ID3()\n"
            "t.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=' 0000031C'))\n"
            "t.add(COMM(encoding=0, lang='eng', desc='', text='gone'))\n"
            "t.save(p, v2_version=3)\n",
            { "--v2", "write", "--comment", "" }, "t = ID3(p)\nprint([c.desc for c in t.getall('COMM')])\n",
            { "['iTunNORM']" } },
        { "a new comment and new lyrics are English with a UTF-16 description that readers take",
            "t = ID3()\nt.add(TIT2(encoding=0, text='Song'))\nt.save(p, v2_version=3)\n",
            { "--v2", "write", "--comment", S("☕ coffee") },
            "t = ID3(p)\nc = t.getall('COMM')[0]\nprint(c.encoding == Encoding.UTF16, c.lang, repr(c.desc), "
            "c.text[0])\n",
            { S("True eng '' ☕ coffee") } },
        { "texts that fit ISO-8859-1 are written as such, others as UTF-16",
            "t = ID3()\nt.add(TIT2(encoding=0, text='Caf\\xe9'))\nt.save(p, v2_version=3)\n",
            { "--v2", "write", "--album", S("“quotes” – €"), "--artist", S("Ünïcode Band") },
            "t = ID3(p)\nfor k in ['TIT2', 'TPE1', 'TALB']: print(k, int(t[k].encoding), t[k].text[0])\n",
            { S("TIT2 0 Café"), S("TPE1 0 Ünïcode Band"), S("TALB 1 “quotes” – €") } },
        { "a full date goes to TYER and TDAT",
            "t = ID3()\nt.add(TYER(encoding=0, text='1999'))\nt.add(TDAT(encoding=0, text='3112'))\n"
            "t.add(TIME(encoding=0, text='2359'))\nt.save(p, v2_version=3)\n",
            { "--v2", "write", "--year", "2004-05-06" },
            "t = ID3(p, translate=False)\nprint([str(t[k]) for k in ['TYER', 'TDAT'] if k in t], 'TIME' in t)\n"
            "print(ID3(p)['TDRC'].text[0])\n",
            { "['2004', '0605'] False", "2004-05-06" } },
        { "a leap day and the last minute of a year are dates",
            "t = ID3()\nt.add(TYER(encoding=0, text='1999'))\nt.save(p, v2_version=3)\n",
            { "--v2", "write", "--year", "2000-02-29T23:59" }, "print(ID3(p)['TDRC'].text[0])\n",
            { "2000-02-29 23:59:00" } },
        { "a new year removes the old year's date and time",
            "t = ID3()\nt.add(TYER(encoding=0, text='1999'))\nt.add(TDAT(encoding=0, text='3112'))\n"
            "t.add(TIME(encoding=0, text='2359'))\nt.save(p, v2_version=3)\n",
            { "--v2", "write", "--year", "2005" },
            "t = ID3(p, translate=False)\nprint(sorted(k for k in t.keys()))\nprint(ID3(p)['TDRC'].text[0])\n",
            { "['TYER']", "2005" } },
        { "the same year keeps its date",
            "t = ID3()\nt.add(TYER(encoding=0, text='1999'))\nt.add(TDAT(encoding=0, text='3112'))\nt.save(p, "
            "v2_version=3)\n",
            { "--v2", "write", "--year", "1999" }, "print(ID3(p)['TDRC'].text[0])\n", { "1999-12-31" } },
        { "lyrics keep the language of the lyrics they replace",
            "t = ID3()\nt.add(USLT(encoding=0, lang='fra', desc='', text='la la'))\nt.save(p, v2_version=3)\n",
            { "--v2", "lyrics", "--text", S("chanté") }, "u = ID3(p).getall('USLT')[0]\nprint(u.lang, u.text)\n",
            { S("fra chanté") } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tagged(QStringLiteral("a.mp3"), c.make);
        const CliRun r = cli(home, c.command + QStringList { path });
        // Not fatal, so that the next check still runs and shows what state the file was left in.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(check(path, c.check), c.expected);
        // All rows use the same file name; removing the file keeps one row's tag from reaching the
        // next.
        QFile::remove(path);
    }
}

// Three files with ever fewer candidates show the order of choice. The first has an undescribed
// comment and shows "mine"; the second lacks one and shows "described" rather than the ID3v1 copy;
// the third has iTunes data alone and shows nothing.
TEST_F(PeerEdits, CommentShownIsTheUsersNotIniTunesData)
{
    const QString path = tagged(QStringLiteral("a.mp3"),
        "t = ID3()\n"
        "t.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=' 0000031C 00000000'))\n"
        "t.add(COMM(encoding=0, lang='eng', desc='ID3v1 Comment', text='v1 copy'))\n"
        "t.add(COMM(encoding=1, lang='eng', desc='', text='mine'))\n"
        "t.save(p, v2_version=3)\n");
    EXPECT_EQ(rowOf(path).comment, "mine");

    // Without an undescribed comment: a described user comment, else the
    // copy of the ID3v1 comment; iTunes data never.
    const QString described = tagged(QStringLiteral("b.mp3"),
        "t = ID3()\n"
        "t.add(COMM(encoding=0, lang='eng', desc='iTunSMPB', text=' 00000000'))\n"
        "t.add(COMM(encoding=0, lang='eng', desc='ID3v1 Comment', text='v1 copy'))\n"
        "t.add(COMM(encoding=0, lang='eng', desc='Notes', text='described'))\n"
        "t.save(p, v2_version=3)\n");
    EXPECT_EQ(rowOf(described).comment, "described");
    const QString onlyData = tagged(QStringLiteral("c.mp3"),
        "t = ID3()\n"
        "t.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=' 0000031C'))\n"
        "t.save(p, v2_version=3)\n");
    // With no comment but iTunes data the row stays empty; the numbers must not be shown as a last
    // resort.
    EXPECT_EQ(rowOf(onlyData).comment, "");

    // Correcting the case of the tags leaves the data comments alone.
    const CliRun r = cli(home, { QStringLiteral("--v2"), QStringLiteral("casetags"), path });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // "mine" becomes "Mine", but "v1 copy" keeps its small letters: the case correction touches
    // the comment that is shown and not the other comments. In the sorted output "ID3v1 Comment"
    // precedes "iTunNORM" because capitals sort before small letters.
    EXPECT_EQ(
        check(path, "for c in sorted(ID3(p).getall('COMM'), key=lambda c: c.desc): print(c.desc + '|' + c.text[0])\n"),
        QStringList({ "|Mine", "ID3v1 Comment|v1 copy", "iTunNORM| 0000031C 00000000" }));
}

// Encoding 0 means ISO-8859-1 whatever code page is set. Byte E9 is é there but й in windows-1251,
// and EF is ï there but п, so a reader that applied the code page would give "Cafй" and "naпve".
TEST_F(PeerEdits, Latin1TextIsNeverReadInTheCodePage)
{
    const QString path = tagged(QStringLiteral("a.mp3"),
        "t = ID3()\nt.add(TIT2(encoding=0, text='Caf\\xe9'))\nt.add(COMM(encoding=0, lang='eng', desc='', "
        "text='na\\xefve'))\n"
        "t.save(p, v2_version=3)\n");
    // The code page is shared by the whole process, so the old one is kept here to be put back for
    // the tests that run later.
    const QString before = LegacyCodec::codePage();
    // Fatal, because with the code page not set the checks below would pass without having tried
    // anything.
    ASSERT_TRUE(LegacyCodec::setCodePage(QStringLiteral("windows-1251")));
    const structID3v2x row = rowOf(path);
    // Restored before the expectations, right after the only read that needs the other code page.
    LegacyCodec::setCodePage(before);
    EXPECT_EQ(row.title, S("Café"));
    EXPECT_EQ(row.comment, S("naïve"));

    // The same through the command line with that code page set: written
    // back untouched.
    const CliRun r
        = cli(home, { QStringLiteral("--v2"), QStringLiteral("write"), QStringLiteral("--album"), S("Été"), path },
            "[Preferences]\ncodepage=windows-1251\n");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // "Été" fits ISO-8859-1 and is written with encoding 0 even under windows-1251. The title was
    // not part of the edit and must still read "Café".
    EXPECT_EQ(check(path, "t = ID3(p)\nprint(t['TIT2'].text[0], t['TALB'].text[0], int(t['TALB'].encoding))\n"),
        QStringList({ S("Café Été 0") }));
}

// One encoding byte governs both the description and the text of these frames. A text that needs
// UTF-16 thus makes the empty description UTF-16 as well, and it then carries a byte-order mark of
// its own before its terminator.
TEST_F(PeerEdits, Utf16CommentAndLyricsCarryAByteOrderMarkInAnEmptyDescription)
{
    // The file starts without a tag: the first command has to create one and the second adds its
    // frame to it. ASSERT is used because the frames examined below exist only if both succeed.
    const QString path = dir.write(QStringLiteral("a.mp3"), audio());
    ASSERT_EQ(cli(home, { "--v2", "write", "--comment", S("日本"), path }).exitCode, 0);
    ASSERT_EQ(cli(home, { "--v2", "lyrics", "--text", S("☕ lyrics"), path }).exitCode, 0);
    TagFile file(path, TagFile::Access::Read);
    for (const char* id : { "COMM", "USLT" }) {
        // Without this flag a frame that was never written would skip the loop's comparison and
        // pass unnoticed.
        bool seen = false;
        for (const Id3v2Frame& f : file.v2().frames()) {
            if (f.id != id)
                continue;
            // The expected literal is split after \x01 because the e of "eng" is a hex digit and
            // would be taken into the escape. Its length is given, 1 + 3 + 4 = 8, since it
            // contains zero bytes that would otherwise end it early.
            seen = true;
            // Encoding 1, "eng", then the empty description: FF FE 00 00.
            EXPECT_EQ(f.data.left(8),
                QByteArray("\x01"
                           "eng"
                           "\xFF\xFE\x00\x00",
                    8))
                << id;
        }
        EXPECT_TRUE(seen) << id;
    }
    EXPECT_EQ(check(path, "t = ID3(p)\nprint(t.getall('COMM')[0].text[0], t.getall('USLT')[0].text)\n"),
        QStringList({ S("日本 ☕ lyrics") }));
}

// Stores each form of genre in TCON, compares the name shown with mutagen's, then copies the genre
// to ID3v1.1, which has room for one number only.
TEST_F(PeerEdits, GenreCodesShowAndCopyAsTheirNames)
{
    struct GenreCase {
        const char* stored;
        const char* shown;
        int v1Genre; // after copying to ID3v1.1; -1: unchanged (not a list name)
    };
    // A text that repeats its code's name counts once: "(79)Hard Rock" shows "Hard Rock" and
    // copies as 79. In "(17)Hard Rock" the two differ, so both names show and no single number
    // fits. "(RX)" and "(CR)" are names without a number, and a doubled opening parenthesis stands
    // for a literal one.
    const GenreCase cases[] = {
        { "(17)", "Rock", 17 },
        { "17", "Rock", 17 },
        { "(17)Rock", "Rock", 17 },
        { "(RX)", "Remix", -1 },
        { "(CR)", "Cover", -1 },
        { "(17)(18)", "Rock/Techno", -1 },
        { "(79)Hard Rock", "Hard Rock", 79 },
        { "(17)Hard Rock", "Rock/Hard Rock", -1 },
        { "((Not a code)", "(Not a code)", -1 },
        { "Jazz", "Jazz", 8 },
        { "Chiptune", "Chiptune", -1 },
    };
    for (const GenreCase& g : cases) {
        SCOPED_TRACE(g.stored);
        // The stored text is pasted between double quotes in the Python source unescaped, so a new
        // row must not contain a double quote or a backslash.
        const QByteArray script = QByteArray("t = ID3()\nt.add(TCON(encoding=0, text=") + '"' + g.stored + '"'
            + "))\nt.save(p, v2_version=3)\n";
        const QString path = tagged(QStringLiteral("a.mp3"), script.constData());
        const structID3v2x row = rowOf(path);
        EXPECT_EQ(row.genre, S(g.shown));
        // mutagen names the same genres.
        const QStringList peer = check(path, "print('/'.join(dict.fromkeys(ID3(p)['TCON'].genres)))\n");
        // The script drops repeated genres while keeping their order and joins with a slash, which
        // matches the way the row shows several genres, such as "Rock/Techno".
        EXPECT_EQ(peer, QStringList { S(g.shown) });
        const CliRun r = cli(home, { "--v2", "copy", "--to-v1", "--fields", "genre", path });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QByteArray bytes = fileBytes(path);
        // The genre is the last byte of the ID3v1 block, and so of the file. The file had no such
        // block before the copy, so a genre without a number leaves the 12 that a new block holds.
        // The cast to uchar keeps values above 127 from turning negative.
        EXPECT_EQ(int(uchar(bytes[bytes.size() - 1])), g.v1Genre < 0 ? 12 : g.v1Genre);
        QFile::remove(path);
    }
}

// In ID3v1.1 the last two comment bytes are a zero and the track number. Writing that form here
// would cut the "rs" off "characters", and taking the last byte for a track would read the letter
// s as 115. Each command gets a new file, so none sees another's result.
TEST_F(PeerEdits, Id3v1Point0CommentIsNeverTurnedIntoATrack)
{
    // The block stays ID3v1.0 (no zero byte before the track byte), which
    // ID3v1.0-aware readers such as TagLib read as a 30-character comment
    // without a track. (mutagen's own ID3v1 reader cuts such a comment at 29
    // characters: it is not the judge here; the bytes are.)
    Id3v1Layout v10;
    v10.v11 = false;
    v10.title = "Title";
    v10.comment = "A comment of thirty characters"; // 30 bytes: nothing left for a track
    // Guards the premise: a shorter text would leave spare bytes at the end of the field, and the
    // test would no longer show that a full comment is kept.
    ASSERT_EQ(v10.comment.size(), 30);
    for (const char* command : { "sync", "clean-v1", "casetags" }) {
        SCOPED_TRACE(command);
        const QString path = dir.write(QStringLiteral("a.mp3"), audio() + id3v1Block(v10));
        const CliRun r = cli(home, { QString::fromLatin1(command), path });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // An ID3v1 block is the last 128 bytes of the file.
        const QByteArray block = fileBytes(path).right(128);
        // The comment starts at 97: 3 bytes of "TAG", three fields of 30 and 4 for the year. Both
        // sides are compared in small letters because casetags may change the case but not the
        // characters.
        EXPECT_EQ(block.mid(97, 30).toLower(), QByteArray("a comment of thirty characters"));
        if (QByteArray(command) == "sync") {
            // sync carries the comment into an ID3v2 tag. load_v1=False keeps mutagen from falling
            // back to the ID3v1 block, so the answer can come only from the new tag, which must
            // have no track either.
            EXPECT_EQ(check(path, "t = ID3(p, load_v1=False)\nprint(t.getall('COMM')[0].text[0], 'TRCK' in t)\n"),
                QStringList({ "A comment of thirty characters False" }));
        }
    }
}

// Covers wrong forms, such as "99" or a date with slashes, and right forms with impossible values:
// month 13, 31 April, hour 24. 1900-02-29 is refused because a century is a leap year only when
// divisible by 400; 2000-02-29 is accepted in the table of edits above.
TEST_F(PeerEdits, AYearThatIsNoYearOrDateIsRefused)
{
    const QString path
        = tagged(QStringLiteral("a.mp3"), "t = ID3()\nt.add(TYER(encoding=0, text='1999'))\nt.save(p, v2_version=3)\n");
    // Taken once before the loop. All the refused commands run on this same file, so one
    // comparison at the end covers every one of them.
    const QByteArray before = fileBytes(path);
    // Dates and times that do not exist are no dates either.
    for (const char* year : { "abc", "99", "2004-5-6", "2004/05/06", "2024-13-45", "2024-00", "2024-13", "2024-01-00",
             "2024-04-31", "2023-02-29", "1900-02-29", "2024-05-06T24", "2024-05-06T12:60", "2024-05-06T12:30:60" }) {
        const CliRun r = cli(home, { "--v2", "write", "--year", QString::fromLatin1(year), path });
        EXPECT_NE(r.exitCode, 0) << year;
        // The exit code alone could come from some other failure; the message shows that the value
        // was the reason.
        EXPECT_TRUE(r.err.contains(QLatin1String("is not a year or a date"))) << r.err.toStdString();
    }
    EXPECT_EQ(fileBytes(path), before);
}

// An edit of the album turns the whole tag into 2.3: the three-letter ids become their four-letter
// ones, TS2 to TSO2 for example, and the picture format JPG becomes the MIME type image/jpeg. The
// frames not edited must arrive with their contents unchanged.
TEST_F(PeerEdits, Version22TagsOfOldiTunesFilesConvertWhole)
{
    // iTunes wrote 2.2 tags with its own sort and compilation frames and a
    // PIC frame whose image format is three letters.
    QByteArray picture("\xFF\xD8\xFF\xE0"
                       "JFIF",
        8);
    // 8 + 3000 + 4 gives the 3012 bytes expected below. The zero and FF bytes at the end show
    // whether the picture's tail survives the conversion.
    picture += QByteArray(3000, '\x5A') + QByteArray("\x00\xFF\x00\x01", 4);
    Id3v2Layout spec;
    spec.version = 2;
    // The picture headers hold zero bytes, so their lengths are given: encoding 1, format 3, type
    // 1, "cover" 5 and terminator 1 make 11. The literal is split before "cover" because its c
    // would be read as part of the \x03 escape. The second picture has an empty description, which
    // leaves 6.
    spec.frames = {
        { "TT2", textBody(QStringLiteral("Song")) },
        { "TP1", textBody(S("Sigur Rós"), Utf16) },
        { "TCP", textBody(QStringLiteral("1")) },
        { "TS2", textBody(QStringLiteral("Band, The")) },
        { "TSA", textBody(QStringLiteral("Album sort")) },
        { "TST", textBody(QStringLiteral("Song sort")) },
        { "TSP", textBody(QStringLiteral("Ros, Sigur")) },
        { "PIC",
            QByteArray("\0JPG\x03"
                       "cover\0",
                11)
                + picture },
        { "PIC", QByteArray("\0PNG\x04\0", 6) + QByteArray("\x89PNG\r\n\x1A\n", 8) },
    };
    const QString path = dir.write(QStringLiteral("old.mp3"), id3v2Tag(spec) + audio());
    {
        TagFile file(path, TagFile::Access::Read);
        // The 2.2 tag must be read without a complaint before anything converts it; this part only
        // opens the file for reading.
        EXPECT_TRUE(file.v2().problems().isEmpty()) << file.v2().problems().join(';').toStdString();
        structID3v2x row;
        file.v2().readRow(row, false);
        EXPECT_EQ(row.artist, S("Sigur Rós"));
        EXPECT_EQ(row.noPicture, 0);
    }
    const CliRun r = cli(home, { "--v2", "write", "--album", "New album", path });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList peer = check(path,
        "t = ID3(p)\n"
        "print(t.version[1], '|'.join(t[k].text[0] for k in ['TIT2', 'TPE1', 'TALB', 'TCMP', 'TSO2', 'TSOA', 'TSOT', "
        "'TSOP']))\n"
        "for a in t.getall('APIC'): print(a.mime, int(a.type), a.desc, len(a.data), a.data[:4].hex(), "
        "a.data[-4:].hex())\n");
    // The leading 3 is the tag's new version. The first and last four bytes of each picture are
    // compared besides its length, and the two spaces after "image/png 4" enclose the empty
    // description.
    EXPECT_EQ(peer,
        QStringList({ S("3 Song|Sigur Rós|New album|1|Band, The|Album sort|Song sort|Ros, Sigur"),
            "image/jpeg 3 cover 3012 ffd8ffe0 00ff0001", "image/png 4  8 89504e47 0d0a1a0a" }));
}

namespace {

// A 2.4 tag as mutagen writes one, with every kind of frame that 2.3 cannot
// hold as it is.
const char* const kRich24 = "t = ID3()\n"
                            "t.add(TIT2(encoding=3, text='Tïtle ☕'))\n"
                            "t.add(TPE1(encoding=3, text=['Artist A', 'Artist B']))\n"
                            "t.add(TPE2(encoding=1, text='Band'))\n"
                            "t.add(TALB(encoding=0, text='Old album'))\n"
                            "t.add(TDRC(encoding=3, text='2004-05-06T12:30:15'))\n"
                            "t.add(TDOR(encoding=3, text='1999-02'))\n"
                            "t.add(TDRL(encoding=3, text='2005'))\n"
                            "t.add(TIPL(encoding=3, people=[['producer', 'P'], ['mixer', 'M']]))\n"
                            "t.add(TMCL(encoding=3, people=[['guitar', 'G']]))\n"
                            "t.add(TCON(encoding=3, text=['Rock', 'Jazz']))\n"
                            "t.add(TRCK(encoding=3, text='3/12'))\n"
                            "t.add(TSOP(encoding=3, text='Artist, The'))\n"
                            "t.add(TXXX(encoding=3, desc='MusicBrainz Album Id', text='abc-123'))\n"
                            "t.add(COMM(encoding=3, lang='eng', desc='', text='Cömment'))\n"
                            "t.add(USLT(encoding=3, lang='eng', desc='', text='Lÿrics'))\n"
                            "t.add(APIC(encoding=3, mime='image/png', type=3, desc='Cövêr', data=b'\\x89PNG\\r\\n' + "
                            "bytes(range(256)) * 8))\n"
                            "t.add(POPM(email='a@b', rating=196, count=3))\n"
                            "t.add(PRIV(owner='owner', data=b'\\x00\\x01\\xff'))\n"
                            "t.add(RVA2(desc='track', channel=1, gain=-3.5, peak=0.9))\n"
                            "t.save(p, v2_version=4)\n";

// Prints the version first, then one line for each frame: its key, a space and mutagen's full
// repr. Sorting by key makes two dumps comparable even if the frames were stored in another order.
const char* const kPrint = "t = ID3(p)\n"
                           "print(t.version[1])\n"
                           "for f in sorted(t.values(), key=lambda f: f.HashKey): print(f.HashKey, repr(f))\n";

// Drops the lines whose key is listed. The space added to each prefix demands the whole key:
// "COMM::eng" removes that comment, while "COMM" alone would remove nothing. The version line has
// no key and stays in. The list is taken by value, so the caller's dump is untouched.
QStringList without(QStringList lines, const QStringList& prefixes)
{
    lines.removeIf([&](const QString& l) {
        for (const QString& p : prefixes)
            if (l.startsWith(p + QLatin1Char(' ')))
                return true;
        return false;
    });
    return lines;
}

} // namespace

// Every row starts from the same rich 2.4 tag. Frames the command may change are left out of both
// dumps and the rest must be equal, so a date split into 2.3 frames, joined artists or a lost RVA2
// would show.
TEST_F(PeerEdits, Version24TagsStayVersion24AndEveryOtherFrameReadsTheSame)
{
    // A text that does not fit ISO-8859-1 is written as UTF-16, encoding 1, even where the old
    // title was UTF-8. Writing only a year replaces the full time stamp of TDRC. The case
    // correction lists many frames as changeable and expects no particular text, since the row is
    // about the frames it must leave alone.
    const struct {
        const char* name;
        QStringList command;
        QStringList changed;  // frames that may read differently
        QStringList expected; // what the changed frames read (mutagen's repr lines)
    } cases[] = {
        { "album", { "--v2", "write", "--album", "New album" }, { "TALB" },
            { "TALB TALB(encoding=<Encoding.LATIN1: 0>, text=['New album'])" } },
        { "title and track", { "--v2", "write", "--title", S("Ünïcode ☕"), "--track", "4/12" }, { "TIT2", "TRCK" },
            { S("TIT2 TIT2(encoding=<Encoding.UTF16: 1>, text=['Ünïcode ☕'])"),
                "TRCK TRCK(encoding=<Encoding.LATIN1: 0>, text=['4/12'])" } },
        { "a full date", { "--v2", "write", "--year", "2010-11-12T08:09" }, { "TDRC" },
            { "TDRC TDRC(encoding=<Encoding.LATIN1: 0>, text=['2010-11-12 08:09'])" } },
        { "a year", { "--v2", "write", "--year", "2011" }, { "TDRC" },
            { "TDRC TDRC(encoding=<Encoding.LATIN1: 0>, text=['2011'])" } },
        { "the comment", { "--v2", "write", "--comment", "New" }, { "COMM::eng" },
            { "COMM::eng COMM(encoding=<Encoding.LATIN1: 0>, lang='eng', desc='', text=['New'])" } },
        { "the lyrics", { "--v2", "lyrics", "--text", "New lyrics" }, { "USLT::eng" },
            { "USLT::eng USLT(encoding=<Encoding.LATIN1: 0>, lang='eng', desc='', text='New lyrics')" } },
        { "a case correction of the title", { "--v2", "casetags" },
            { "TIT2", "TPE1", "TPE2", "TALB", "TCON", "TRCK", "TDRC", "COMM::eng" }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tagged(QStringLiteral("a.mp3"), kRich24);
        const QStringList before = check(path, kPrint);
        // Makes sure the file really is 2.4 before the edit. value(0) gives an empty string for an
        // empty dump, so a failed script ends in a failed comparison and not in an access out of
        // range.
        ASSERT_EQ(before.value(0), "4");
        const CliRun r = cli(home, c.command + QStringList { path });
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList after = check(path, kPrint);
        EXPECT_EQ(after.value(0), "4");
        EXPECT_EQ(without(after, c.changed), without(before, c.changed));
        // The comparison above ignores the edited frames, so these lines prove that the edit took
        // place.
        for (const QString& line : c.expected)
            EXPECT_TRUE(after.contains(line)) << line.toStdString() << "\n" << after.join('\n').toStdString();
        QFile::remove(path);
    }
}

// The option wins over the setting, the setting over the version the file has. "keep" on the
// command line thus undoes ID3v2Version=3, and a setting of 7 counts as none at all.
TEST_F(PeerEdits, TheWrittenVersionFollowsTheSettingOrTheOption)
{
    const struct {
        const char* name;
        const char* make;
        QStringList options;
        QByteArray ini;
        const char* version;
    } cases[] = {
        { "2.4 kept", kRich24, {}, {}, "4" },
        { "2.3 kept", "t = ID3()\nt.add(TIT2(encoding=0, text='x'))\nt.save(p, v2_version=3)\n", {}, {}, "3" },
        { "2.4 to 2.3 by the setting", kRich24, {}, "[Preferences]\nID3v2Version=3\n", "3" },
        { "2.3 to 2.4 by the option",
            "t = ID3()\nt.add(TIT2(encoding=0, text='x'))\nt.add(TYER(encoding=0, text='2004'))\n"
            "t.add(TDAT(encoding=0, text='0605'))\nt.add(IPLS(encoding=0, people=[['producer', 'P']]))\n"
            "t.save(p, v2_version=3)\n",
            { "--id3v2-version", "4" }, {}, "4" },
        { "the option over the setting", kRich24, { "--id3v2-version", "keep" }, "[Preferences]\nID3v2Version=3\n",
            "4" },
        { "a bad setting keeps the version", kRich24, {}, "[Preferences]\nID3v2Version=7\n", "4" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tagged(QStringLiteral("a.mp3"), c.make);
        const QStringList before = check(path, kPrint);
        const CliRun r = cli(home, c.options + QStringList { "--v2", "write", "--album", "Album", path }, c.ini);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList after = check(path, kPrint);
        EXPECT_EQ(after.value(0), c.version);
        // mutagen reads every tag as 2.4: what it reads is the same whatever
        // the version written, but for 2.3's joined values and lost frames.
        if (QByteArray(c.version) == "4") {
            // The first line is cut off because the version itself may change, and TALB because it
            // was written. In the conversion from 2.3, TYER 2004 with TDAT 0605 already reads as
            // one TDRC before the edit, so both dumps can be equal.
            EXPECT_EQ(without(after.mid(1), { "TALB" }), without(before.mid(1), { "TALB" }));
        }
        QFile::remove(path);
    }
    // The test never creates x.mp3, so the message has to be looked at too: it must name the
    // option, which tells this refusal from one about the file.
    const CliRun bad = cli(home, { "--id3v2-version", "5", "--v2", "write", "--album", "A", dir.file("x.mp3") });
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains(QLatin1String("--id3v2-version"))) << bad.err.toStdString();
}

// Three kinds of tag that a strict reader could spoil: 2.4 with plain frame sizes, text frames
// with several values, and a compressed frame that cannot be inflated. In each case a field is
// written and the remaining frames are examined.
TEST_F(PeerEdits, TagsAsRealProgramsWriteThem)
{
    // Old iTunes: a 2.4 tag with plain 32-bit frame sizes. The frames are
    // long enough for the two readings to differ: read as syncsafe, the
    // first size ends inside the title.
    Id3v2Layout plain;
    plain.version = 3; // 2.3 writes plain sizes; the header then says 2.4
    // The title's 150 UTF-16 characters take at least 300 bytes. A plain size of 300 ends in the
    // bytes 01 2C, which read as syncsafe give 128 + 44 = 172, a place inside the title. Sizes
    // below 128 are the same in both readings and would prove nothing.
    plain.frames = {
        { "TIT2", textBody(QString(150, QChar(0x263A)), Utf16) },
        { "TPE1", textBody(QStringLiteral("Artist")) },
        { "TALB", textBody(QString(200, QLatin1Char('a'))) },
        { "TPE2", QByteArray("\x01\xFF\xFE", 3) }, // only a byte-order mark: empty
        { "TCON", textBody(QStringLiteral("(17)")) },
    };
    plain.padding = 100;
    QByteArray itunes = id3v2Tag(plain);
    // Byte 3 of the header is the major version; changing it alone leaves the plain sizes under a
    // 2.4 header.
    itunes[3] = 4;
    const QString path = dir.write(QStringLiteral("itunes.mp3"), itunes + audio());
    {
        TagFile file(path, TagFile::Access::Read);
        EXPECT_TRUE(file.v2().problems().isEmpty()) << file.v2().problems().join(';').toStdString();
        structID3v2x row;
        file.v2().readRow(row, false);
        EXPECT_EQ(row.title, QString(150, QChar(0x263A)));
        EXPECT_EQ(row.artist, "Artist");
        EXPECT_EQ(row.genre, "Rock");
    }
    const QStringList before = check(path, kPrint);
    ASSERT_EQ(cli(home, { "--v2", "write", "--comment", "Edited", path }).exitCode, 0);
    const QStringList after = check(path, kPrint);
    EXPECT_EQ(after.value(0), "4");
    // The tag had no comment before, so without the new one the dump must equal the old one,
    // version line included.
    EXPECT_EQ(without(after, { "COMM::eng" }), before);
    EXPECT_EQ(
        check(path, "t = ID3(p)\nprint(len(t['TIT2'].text[0]), repr(t['TPE2'].text[0]))\n"), QStringList({ "150 ''" }));

    // Several values of a 2.4 text frame show joined, and stay apart when
    // another field is written.
    const QString values = tagged(QStringLiteral("values.mp3"),
        "t = ID3()\nt.add(TPE1(encoding=3, text=['A', 'B', 'C']))\nt.add(TCON(encoding=3, text=['17', 'Jazz']))\n"
        "t.save(p, v2_version=4)\n");
    // The slash belongs to the display only. The check after the write shows the three artists
    // still as separate values, so the joined text was not stored in their place.
    EXPECT_EQ(rowOf(values).artist, "A/B/C");
    EXPECT_EQ(rowOf(values).genre, "Rock/Jazz");
    ASSERT_EQ(cli(home, { "--v2", "write", "--title", "T", values }).exitCode, 0);
    EXPECT_EQ(check(values, "t = ID3(p)\nprint(t['TPE1'].text, t['TCON'].genres)\n"),
        QStringList({ "['A', 'B', 'C'] ['Rock', 'Jazz']" }));

    // A compressed frame whose data does not inflate is kept byte for byte
    // by a write of other fields, in 2.3 and in 2.4.
    for (int version : { 3, 4 }) {
        SCOPED_TRACE(version);
        Id3v2Layout damaged;
        damaged.version = version;
        // A compressed 2.3 frame begins with four bytes for the inflated size, here 00 00 01 00 or
        // 256, followed by 13 bytes that are no zlib stream: 17 in all. The zeros make the
        // explicit length necessary.
        const QByteArray garbage = version == 3 ? QByteArray("\x00\x00\x01\x00"
                                                             "not zlib data",
                                       17)
                                                : QByteArray("not zlib data");
        // The compression flag sits at a different bit in each version, 0x0080 in 2.3 and 0x0008
        // in 2.4. With the wrong one the frame would not count as compressed and the case would
        // test nothing.
        damaged.frames = { { "TIT2", textBody(QStringLiteral("Title")) },
            { "PRIV", garbage, std::uint16_t(version == 3 ? 0x0080 : 0x0008) } };
        const QString file = dir.write(QStringLiteral("damaged.mp3"), id3v2Tag(damaged) + audio());
        ASSERT_EQ(cli(home, { "--v2", "write", "--album", "Album", file }).exitCode, 0);
        const QByteArray bytes = fileBytes(file);
        EXPECT_EQ(bytes[3], char(version));
        EXPECT_TRUE(bytes.contains(QByteArray("PRIV")));
        // The last 13 bytes are the same text in both versions, so one search serves for both.
        EXPECT_TRUE(bytes.contains(garbage.right(13)));
        // Neither reader may be kept from finding the new album by the frame that does not
        // inflate.
        EXPECT_EQ(rowOf(file).album, "Album");
        EXPECT_EQ(check(file, "print(ID3(p)['TALB'].text[0])\n"), QStringList({ "Album" }));
    }
}
