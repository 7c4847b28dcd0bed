// The tag commands of zurerudiz-cli, run as a user runs them.
#include "../commands/CmdTagsFixtures.h"
#include "support/ImageBytes.h"

#include "support/CliRunner.h"
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace zr;
using namespace zr::test;

namespace {

using zr::test::CliRun;

// Runs the program with its own (empty unless written) settings file.
struct Cli {
    TempDir home;
    // Built from home, so it must stay declared after it: members are initialised in the order of
    // their declaration.
    QString settings = home.file(QStringLiteral("qdl.ini"));

    void writeSettings(const QByteArray& ini) { writeAll(settings, ini); }

    CliRun run(const QStringList& args, const QString& workingDirectory = {}) const
    {
        CliCall call;
        // Only needed by tests that pass a relative path; the others leave it empty and give full
        // paths.
        call.workingDirectory = workingDirectory;
        return runCliWith(settings, args, call);
    }
};

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QByteArray audio()
{
    // The same bytes on each call, so a test can compare a whole file with audio() to show that
    // nothing but the sound is left in it.
    return mpegStream(MpegFrameLayout {}, 6);
}

} // namespace

TEST(CliWrite, WritesOnlyTheGivenFields)
{
    Cli cli;
    TempDir dir;
    Id3v1Layout spec;
    spec.title = "Keep";
    spec.artist = "Old";
    const QString a = dir.write("a.mp3", audio() + id3v1Block(spec));
    const QString b = dir.write("sub/b.mp3", audio());
    // The folder is given with -r, so sub/b.mp3 is reached too. It has no tag yet, and the command
    // has to create one there, while a.mp3 keeps the title that was not named.
    const CliRun r = cli.run({ S("write"), S("-r"), S("--artist"), S("New"), S("--genre"), S("Hip-Hop"), S("--track"),
        S("12"), dir.path() });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Mass Tagged 2 of 2 Files\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(v1Of(a).artist, "New");
    EXPECT_EQ(v1Of(a).title, "Keep");
    EXPECT_EQ(v1Of(a).genre, "Hip-Hop");
    EXPECT_EQ(v1Of(a).track, "12");
    EXPECT_EQ(v1Of(b).artist, "New");

    // An empty value clears; --v2 writes the ID3v2.x tag, free genre and track.
    const CliRun v2
        = cli.run({ S("--v2"), S("write"), a, S("--title="), S("--genre"), S("Chiptune"), S("--track"), S("3/12") });
    EXPECT_EQ(v2.exitCode, 0) << v2.err.toStdString();
    EXPECT_EQ(v2Of(a).genre, "Chiptune");
    EXPECT_EQ(v2Of(a).track, "3/12");
    // The run above cleared the title in the ID3v2.x tag only. The ID3v1 title must survive until
    // the next command, which clears it without --v2.
    EXPECT_EQ(v1Of(a).title, "Keep");
    // The empty value comes as a separate argument this time. A field given as empty is cleared,
    // whereas a field not given at all is kept, so the two must not be confused when options are
    // read.
    const CliRun clear = cli.run({ S("write"), S("--title"), S(""), a });
    EXPECT_EQ(clear.exitCode, 0);
    EXPECT_EQ(v1Of(a).title, "");
}

TEST(CliWrite, BadValuesForId3v1AreBadUsageAndChangeNothing)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write("a.mp3", audio());
    const QByteArray before = readAll(a);
    // The names in the list are matched with their letter case: "Rock" is in it, "rock" is not. An
    // ID3v1 track number is one byte, so 256 is one too many and "3/12" has no place for its
    // total. The last row names no field at all.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        { { S("--genre"), S("rock") }, "is not a name of the ID3v1 genre list" },
        { { S("--track"), S("256") }, "is not a number from 0 to 255" },
        { { S("--track"), S("3/12") }, "is not a number from 0 to 255" },
        { {}, "give at least one of" },
    };
    for (const auto& c : cases) {
        const CliRun r = cli.run(QStringList { S("write") } + c.args + QStringList { a });
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_EQ(readAll(a), before);
    }
}

TEST(CliWrite, AFailingFileIsReportedAndTheOthersAreWritten)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write("a.mp3", audio());
    // An ID3v1 block takes 128 bytes, so looking for one from the end would land before the start
    // of this file. By name it lies between the two good files, so c.mp3 being written shows that
    // the run goes on after a failure.
    const QString shortFile = dir.write("b.mp3", QByteArray(100, 'x')); // too short for an ID3v1 block
    const QString c = dir.write("c.mp3", audio());
    const CliRun r = cli.run({ S("write"), S("--album"), S("Al"), dir.path() });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "Status: Mass Tagged 2 of 3 Files\n");
    EXPECT_EQ(r.err, shortFile + S(": ERROR: There was an error trying to set the file pointer.\n"));
    EXPECT_EQ(readAll(shortFile), QByteArray(100, 'x'));
    EXPECT_EQ(v1Of(a).album, "Al");
    EXPECT_EQ(v1Of(c).album, "Al");
}

TEST(CliWrite, PreserveTimesComesFromTheSettings)
{
    Cli cli;
    cli.writeSettings("[Preferences]\nbTime=1\n");
    TempDir dir;
    const QString a = dir.write("a.mp3", audio());
    // The first entry is the access time, the second the modification time. Both lie far in the
    // past, so a write that didn't restore them would show at once.
    const timespec old[2] = { { 1000000000, 5 }, { 1000000000, 5 } };
    ::utimensat(AT_FDCWD, QFile::encodeName(a).constData(), old, 0);
    EXPECT_EQ(cli.run({ S("write"), S("--year"), S("1999"), a }).exitCode, 0);
    struct stat st { };
    ::stat(QFile::encodeName(a).constData(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    // Shows that the file really was written; an untouched file would have kept its time as well.
    EXPECT_EQ(v1Of(a).year, "1999");
}

TEST(CliFromName, FormatsFromOptionsOrSettings)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write("Band/Album/Artist - Title.mp3", audio());
    // Both formats: the status shows one "&"; folders come last.
    CliRun r = cli.run({ S("fromname"), S("--v2"), S("-r"), S("--format"), S("<Artist> - <Title>"), S("--dirformat"),
        S("<Current Folder>/<Artist>/<Album>/"), dir.path() });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Tagged using Filename & Directory Format 1 of 1 Files\n");
    // Both formats supply an artist: "Artist" from the file name and "Band" from the folder. The
    // folder's value is applied last and wins. The title comes from the file name alone, the album
    // from the folder alone.
    EXPECT_EQ(v2Of(a).artist, "Band");
    EXPECT_EQ(v2Of(a).title, "Title");
    EXPECT_EQ(v2Of(a).album, "Album");
    // With --v2 no ID3v1 tag may be created on the side.
    EXPECT_EQ(v1Of(a).noTag, 1);

    // A relative PATH: folder names come from the full path.
    r = cli.run({ S("fromname"), S("--dirformat"), S("<Current Folder>/<Album>/"), S("Artist - Title.mp3") },
        dir.file(S("Band/Album")));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Tagged using Directory Format 1 of 1 Files\n");
    // The argument was just "Artist - Title.mp3", so "Album" can only come from the working
    // directory. <Current Folder> took up "Band" and <Album> the folder nearest the file.
    EXPECT_EQ(v1Of(a).album, "Album");

    // Neither option: the settings' boxes and formats; none ticked there:
    // the current filename format.
    cli.writeSettings("[CustomFormat]\nFilenameFormat=<Title> - <Artist>\n");
    r = cli.run({ S("fromname"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Tagged using Filename Format 1 of 1 Files\n");
    // The format in the settings has the fields the other way round from the file's name, so
    // "Artist - Title" gives title "Artist" and artist "Title".
    EXPECT_EQ(v1Of(a).title, "Artist");
    EXPECT_EQ(v1Of(a).artist, "Title");
    cli.writeSettings("[CustomFormat]\nCFChk=0\nDFChk=1\nDirFormat=<Current Folder>/<Comment>/<Year>/\n");
    r = cli.run({ S("fromname"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Tagged using Directory Format 1 of 1 Files\n");
    EXPECT_EQ(v1Of(a).comment, "Band");
    // The folders are matched from the file outwards: "Album" is the year and "Band" the comment.
    // An ID3v1 year holds four characters, so "Album" is cut to "Albu".
    EXPECT_EQ(v1Of(a).year, "Albu");
    // Left from the run before. With CFChk=0 the file name is not read, so the artist stays.
    EXPECT_EQ(v1Of(a).artist, "Title");
}

TEST(CliFromName, AnInvalidFormatPrintsTheParsersMessages)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write("a.mp3", audio());
    // Nothing stands between the two fields, so there is no way to tell where the artist would end
    // and the title begin.
    const CliRun r = cli.run({ S("fromname"), S("--format"), S("<Artist><Title>"), a });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(S("A Null(empty) Separator has been used"))) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readAll(a), audio());
}

TEST(CliRemove, EachKindOfRemoval)
{
    Cli cli;
    TempDir dir;
    // Each command below works on what the one before left, so their order matters. The title
    // frame is never removed by itself; it keeps the tag in place through the lyrics and picture
    // steps, until --v2 takes the whole tag.
    const QByteArray tag = tag23({ { "TIT2", textBody(S("T")) }, { "USLT", lyricsBody(S("words")) },
        { "APIC", pictureBody("front", "image/jpeg", 3) } });
    const QByteArray v1 = id3v1Titled("v1");
    MusicMatchLayout mm;
    // Written before the file had its leading tag: its offsets are off by the tag's size.
    mm.writtenAt = audio().size() + lyrics3v2("l3").size();
    // The ID3v1 block has to come last, where it is looked for, with the Lyrics3 and MusicMatch
    // tags between it and the audio.
    const QString a = dir.write("a.mp3", tag + audio() + lyrics3v2("l3") + musicMatchTag(mm) + v1);

    CliRun r = cli.run({ S("remove"), S("--lyrics"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Removed All Lyrics 1 of 1 Files\n");
    EXPECT_FALSE(imageOf(a).contains("USLT"));
    r = cli.run({ S("remove"), S("--pictures"), a });
    EXPECT_EQ(r.out, "Status: Removed All Pictures 1 of 1 Files\n");
    EXPECT_FALSE(imageOf(a).contains("APIC"));
    r = cli.run({ S("remove-non-id3"), a });
    EXPECT_EQ(r.out, "Status: Removed All Non-ID3 Tags 1 of 1 Files\n");
    EXPECT_FALSE(readAll(a).contains("LYRICSBEGIN"));
    EXPECT_FALSE(readAll(a).contains("Brava Software Inc."));
    // The two tags in front of the ID3v1 block are cut out, so the block must move up and still
    // end the file.
    EXPECT_TRUE(readAll(a).endsWith(v1));
    r = cli.run({ S("remove"), S("--v2"), a });
    EXPECT_EQ(r.out, "Status: Removed All Tags 1 of 1 Files\n");
    // Compares the whole file, so bytes left over by the earlier steps would show here too.
    EXPECT_EQ(readAll(a), audio() + v1);
    // Without --v2 the same command takes the ID3v1 tag instead.
    r = cli.run({ S("remove"), a });
    EXPECT_EQ(r.out, "Status: Removed All Tags 1 of 1 Files\n");
    EXPECT_EQ(readAll(a), audio());

    // Lyrics and pictures can't be asked for together; that is bad usage.
    r = cli.run({ S("remove"), S("--lyrics"), S("--pictures"), a });
    EXPECT_EQ(r.exitCode, 2);
}

TEST(CliCleanV1, RemovesLeftovers)
{
    Cli cli;
    TempDir dir;
    Id3v1Layout spec;
    // The length is given because QByteArray would otherwise stop at the null byte and drop "xyz".
    // The seven bytes put leftover text behind the end of the title.
    spec.title = QByteArray("Abc\0xyz", 7);
    const QString a = dir.write("a.mp3", audio() + id3v1Block(spec));
    const CliRun r = cli.run({ S("clean-v1"), a });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Status: Cleaned ID3v1.1 Tags 1 of 1 Files\n");
    EXPECT_EQ(v1Of(a).title, "Abc");
}

TEST(CliNumber, NumbersTheFilesInTheOrderNamed)
{
    Cli cli;
    TempDir dir;
    const QByteArray tagged = mp3With(tag23({ { "TIT2", textBody(S("Song")) } }));
    const QString a = dir.write("a.mp3", tagged);
    const QString b = dir.write("b.mp3", tagged);
    const QString c = dir.write("sub/c.mp3", tagged);
    // The files are numbered as listed, not by name: c, a, b get 2, 3, 4. The total is the last
    // number used, 2 + 3 - 1 = 4, and not the count of three files.
    CliRun r = cli.run({ S("number"), S("--v2"), S("--total"), S("--start"), S("2"), c, a, b });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Numbered Tracks 3 of 3 Files\n");
    EXPECT_EQ(v2Of(c).track.toQString(), S("2/4"));
    EXPECT_EQ(v2Of(a).track.toQString(), S("3/4"));
    EXPECT_EQ(v2Of(b).track.toQString(), S("4/4"));
    EXPECT_EQ(v2Of(a).title.toQString(), S("Song"));

    // A folder: its files by name, each folder on its own with --per-folder.
    r = cli.run({ S("number"), S("--v2"), S("-r"), S("--per-folder"), dir.path() });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Numbering starts at 1 when --start is not given, and again in each folder, so both a.mp3 and
    // sub/c.mp3 get 1. Without --total the "/4" of the first run is gone.
    EXPECT_EQ(v2Of(a).track.toQString(), S("1"));
    EXPECT_EQ(v2Of(b).track.toQString(), S("2"));
    EXPECT_EQ(v2Of(c).track.toQString(), S("1"));

    // Bad usage changes nothing.
    const QByteArray before = readAll(a);
    // Numbers start at 1 at the lowest, and an ID3v1 track can't hold a total, so --v1 and --total
    // exclude each other.
    for (const QStringList& args : { QStringList { S("number"), S("--start"), S("0"), a },
             QStringList { S("number"), S("--v1"), S("--total"), a } }) {
        r = cli.run(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_EQ(readAll(a), before);
}

TEST(CliCopyAndSync, DirectionsFieldsAndSettings)
{
    Cli cli;
    TempDir dir;
    Id3v1Layout spec;
    spec.title = "v1 title";
    spec.genre = 17;
    // The titles differ between the two tags and only ID3v1 has a genre, number 17, which reads as
    // "Rock". That makes it visible which fields a copy moved and which it left.
    const QString a = dir.write("a.mp3",
        tag23({ { "TIT2", textBody(S("v2 title")) }, { "TPE1", textBody(S("v2 artist")) } }) + audio()
            + id3v1Block(spec));

    CliRun r = cli.run({ S("copy"), S("--to-v2"), S("--fields"), S("genre"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Copied Tags 1 of 1 Files\n");
    EXPECT_EQ(v2Of(a).genre, "Rock");
    EXPECT_EQ(v2Of(a).title, "v2 title");

    // Default fields: the settings' copy options (here Title and Artist).
    cli.writeSettings("[Preferences]\narCopyTag=1100000\n");
    // The direction comes from --to-v1; --v2 beside it doesn't turn it round.
    r = cli.run({ S("copy"), S("--to-v1"), S("--v2"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(v1Of(a).title, "v2 title");
    EXPECT_EQ(v1Of(a).artist, "v2 artist");
    EXPECT_EQ(v1Of(a).genre, "Rock");

    // No direction, both directions, and one unknown field name next to a good one. The last must
    // refuse the whole command instead of copying the title alone.
    for (const QStringList& bad :
        { QStringList { S("copy"), a }, QStringList { S("copy"), S("--to-v1"), S("--to-v2"), a },
            QStringList { S("copy"), S("--to-v1"), S("--fields"), S("title,colour"), a } }) {
        r = cli.run(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(QLatin1Char(' ')).toStdString();
    }

    // Each tag has a field the other lacks. Sync has to fill the gaps both ways: the title goes to
    // ID3v2, the album to ID3v1.
    const QString b
        = dir.write("b.mp3", tag23({ { "TALB", textBody(S("v2 album")) } }) + audio() + id3v1Titled("v1 only"));
    r = cli.run({ S("sync"), b });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Status: Synchronized Tags 1 of 1 Files\n");
    EXPECT_EQ(v2Of(b).title, "v1 only");
    EXPECT_EQ(v1Of(b).album, "v2 album");
}

TEST(CliLyrics, FromTextOrFile)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write("a.mp3", audio());
    CliRun r = cli.run({ S("lyrics"), S("--text"), S("Line one\nLine two\n"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Tagged Lyrics 1 of 1 Files\n");
    // The line break at the very end is not kept; the one between the lines is.
    EXPECT_EQ(tagOf(a).lyrics(), "Line one\nLine two");

    // The file starts with the UTF-8 byte order mark, which must not end up in front of the
    // lyrics.
    const QString words = dir.write("words.txt", QByteArray("\xef\xbb\xbf") + QString::fromUtf8("Grüße\n").toUtf8());
    r = cli.run({ S("lyrics"), S("--file"), words, a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(tagOf(a).lyrics(), QString::fromUtf8("Grüße"));

    EXPECT_EQ(cli.run({ S("lyrics"), a }).exitCode, 2);
    // A lyrics file that can't be read ends the command with 2, not 1, and the lyrics set before
    // stay.
    r = cli.run({ S("lyrics"), S("--file"), dir.file(S("missing.txt")), a });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(S("No such file or directory"))) << r.err.toStdString();
    EXPECT_EQ(tagOf(a).lyrics(), QString::fromUtf8("Grüße"));
}

TEST(CliPicture, AttachAndRemove)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write("a.mp3", tag23({ { "APIC", pictureBody("back", "image/jpeg", 4) } }) + audio());
    const QByteArray jpeg = structuralJpeg(QByteArray(200, 'j'));
    const QString cover = dir.write("cover.jpeg", jpeg);
    CliRun r = cli.run({ S("picture"), S("--file"), cover, S("--description"), S("Front"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Status: Tagged Picture 1 of 1 Files\n");
    Id3v2Tag tag = tagOf(a);
    // ASSERT and not EXPECT, since the lines below look into the optional, which is undefined when
    // it is empty. No --type was given, so the picture becomes type 3, the front cover.
    ASSERT_TRUE(tag.picture(3).has_value());
    EXPECT_EQ(tag.picture(3)->data, jpeg);
    EXPECT_EQ(tag.picture(3)->mimeType, "image/jpeg");
    EXPECT_EQ(tag.picture(3)->description, "Front");

    // Only the type named is removed. The back cover, type 4, was in the file from the start; the
    // front cover just attached must stay.
    r = cli.run({ S("picture"), S("--remove"), S("--type"), S("4"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    tag = tagOf(a);
    EXPECT_FALSE(tag.picture(4).has_value());
    EXPECT_TRUE(tag.picture(3).has_value());

    const QByteArray before = readAll(a);
    // Picture types run from 0 to 20, so 21 is refused. Removing needs a type, and a call with
    // neither --file nor --remove has nothing to do. A picture file that doesn't exist is bad
    // usage as well.
    for (const QStringList& bad : { QStringList { S("picture"), S("--file"), cover, S("--type"), S("21"), a },
             QStringList { S("picture"), S("--remove"), a }, QStringList { S("picture"), a },
             QStringList { S("picture"), S("--file"), dir.file(S("none.png")), a } }) {
        r = cli.run(bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(readAll(a), before);
}

TEST(CliPicture, TypeFromContentAndBadPicturesRefused)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write("a.mp3", tag23({ { "TIT2", textBody(S("Song")) } }) + audio());
    // A PNG named .jpg is stored as a PNG.
    const QString named = dir.write("cover.jpg", structuralPng());
    CliRun r = cli.run({ S("picture"), S("--file"), named, a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_TRUE(tagOf(a).picture(3).has_value());
    EXPECT_EQ(tagOf(a).picture(3)->mimeType, "image/png");
    EXPECT_EQ(tagOf(a).picture(3)->data, structuralPng());

    const QByteArray before = readAll(a);
    const QByteArray jpeg = structuralJpeg();
    struct Bad {
        const char* name;
        QByteArray bytes;
        const char* words;
    };
    // The first is plain text under a picture's name, so the extension alone doesn't get it in.
    // The others begin like real pictures but end early, and they must get the other message.
    for (const Bad& bad : { Bad { "notes.png", "just text", "not a picture" },
             Bad { "cut.jpg", jpeg.left(jpeg.size() - 10), "cut short" },
             Bad { "cut.tif", tiny16x16Tiff().left(100), "cut short" },
             Bad { "cut.webp", tinyWebp().left(24), "cut short" },
             Bad { "cut.ico", tinyIco().left(40), "cut short" } }) {
        r = cli.run({ S("picture"), S("--file"), dir.write(QString::fromLatin1(bad.name), bad.bytes), a });
        EXPECT_EQ(r.exitCode, 2) << bad.name;
        EXPECT_TRUE(r.err.contains(QLatin1String(bad.words))) << r.err.toStdString();
    }
    // The PNG attached above is still there: a refused picture must not replace or remove the one
    // in the file.
    EXPECT_EQ(readAll(a), before);
}
