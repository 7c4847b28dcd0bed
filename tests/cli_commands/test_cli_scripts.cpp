// What scripts need of the command line beyond the basics: names that are
// not UTF-8, output that cannot be written, option values that look like
// options, JSON written file by file with numbers, the frame list, and the
// commands that read pictures, lyrics and settings out.
#include "../commands/CmdTagsFixtures.h"
#include "platform/File.h"
#include "support/CliRunner.h"
#include "support/ImageBytes.h"
#include "support/Mutagen.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Runs the program in two ways with the same private settings path: directly through an argument
// list, or through /bin/sh when an argument needs raw bytes. `home` has to stay declared before
// `settings`, whose initializer uses it.
struct Cli {
    TempDir home;
    QString settings = home.file(QStringLiteral("qdl.ini"));

    // `stdoutFile`: where standard output goes instead of a pipe.
    CliRun run(const QStringList& args, const QByteArray& input = {}, const QString& stdoutFile = {},
        const QString& workDir = {}) const
    {
        CliCall call;
        call.input = input;
        call.stdoutFile = stdoutFile;
        call.workingDirectory = workDir;
        return runCliWith(settings, args, call);
    }
    // Runs a shell line in `workDir` with $CLI set (for arguments that are
    // not UTF-8, which QProcess cannot pass).
    CliRun shell(const QString& line, const QString& workDir, const QByteArray& input = {}) const
    {
        CliCall call;
        call.input = input;
        call.workingDirectory = workDir;
        // $CLI holds the program, --settings and the path in one string. Shell lines use it
        // unquoted so that it splits into words at blanks, which means neither path may contain a
        // blank.
        call.env.insert(S("CLI"), cliPath() + S(" --settings ") + settings);
        return runProgram(S("/bin/sh"), { S("-c"), line }, call);
    }
};

// Parses output line by line and fails the test on text that is not JSON. A line cut off in the
// middle is such text, so the interrupted batch below also proves that its last line was written
// whole.
QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
        // The object is added even after a parse error, as an empty one, so row numbers still
        // match the output lines.
        objects << doc.object();
    }
    return objects;
}

// Six frames with the default layout and no tag. The facts test below relies on this: 6 frames,
// 128 kbps, 44100 Hz.
QByteArray audio()
{
    return mpegStream(MpegFrameLayout {}, 6);
}

// Holds an ID3v2 title and no ID3v1 tag, so an ID3v1 title found later in a test must have been
// written by the program.
QByteArray song(const char* title)
{
    return tag23({ FrameLayout { "TIT2", textBody(S(title)) } }) + audio();
}

// A file whose name holds bytes that are not UTF-8. Qt cannot name it, so
// it is removed here (the temporary folder could not remove it).
struct RawFile {
    // Carries the raw name bytes in a form that nativePath turns back into the same bytes. Passing
    // this path to Qt's own file classes would not reach the file.
    QString path;
    // Declare a RawFile after its TempDir: locals are destroyed in reverse order, so the file is
    // gone before the folder is removed.
    RawFile(const TempDir& dir, const QByteArray& name, const QByteArray& bytes)
        : path(fromNativePath(QFile::encodeName(dir.path()) + '/' + name))
    {
        File f(path, File::Mode::CreateNew);
        f.writeAt(0, bytes);
        f.close();
    }
    ~RawFile() { ::unlink(nativePath(path).constData()); }
    // A copy would unlink the same path a second time, and the first of the two to go would delete
    // the file under the other.
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
};

// The ID3v2 tag of a file, read through the program's own file access.
Id3v2Tag tagAt(const QString& path)
{
    // The whole file is read, so the region starts with the tag at offset 0 and the audio follows
    // it.
    const File f(path, File::Mode::Read);
    return Id3v2Tag::fromRegion(f.readAt(0, std::size_t(f.sizeAtOpen())));
}

} // namespace

// "lat\xe9in.mp3": Latin-1 bytes, as older systems and archives named files.
TEST(CliScripts, ANameThatIsNotUtf8WorksWithEveryCommand)
{
    Cli cli;
    TempDir dir;
    // The escape ends after e9 because 'i' is not a hexadecimal digit. A letter from a to f there
    // would be taken into the escape.
    const QByteArray name = "lat\xe9in.mp3";
    const RawFile raw(dir, name, song("Old"));
    const QString& path = raw.path;
    const QString cover = dir.write(S("cover.png"), structuralPng());
    const QString shown = S("lat\xEF\xBF\xBDin.mp3"); // U+FFFD for the byte
    // The shell's printf makes the byte from octal: 351 is 3*64 + 5*8 + 1 = 233, or 0xE9. The
    // double quotes keep the result one argument.
    const QString f = S("\"$(printf 'lat\\351in.mp3')\"");

    CliRun r = cli.shell(S("$CLI read ") + f, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(r.bytes).startsWith(shown + S("\t"))) << r.bytes.toStdString();

    r = cli.shell(S("$CLI --json read ") + f, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QJsonObject> rows = jsonLines(r.bytes);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][S("path")].toString(), shown);
    // "path" is for display and has lost the byte, so "path_raw" carries the real name in base64.
    // It is the name as given on the command line, here without a folder.
    EXPECT_EQ(QByteArray::fromBase64(rows[0][S("path_raw")].toString().toLatin1()), name);
    EXPECT_EQ(rows[0][S("v2")].toObject()[S("title")].toString(), S("Old"));

    // Every command that takes files reaches it.
    struct Case {
        const char* command;
        std::function<bool()> done;
    };
    // The order matters, as all the commands work on one file. The copy needs the title "New" from
    // the first write, casetags expects that title unchanged, and the ID3v1 tag is removed last
    // because earlier cases look into it.
    const Case cases[] = {
        { "--v2 write --title New", [&] { return v2Of(path).title == S("New"); } },
        { "write --artist Band", [&] { return v1Of(path).artist == S("Band"); } },
        { "copy --to-v1", [&] { return v1Of(path).title == S("New"); } },
        { "lyrics --text 'la la'", [&] { return tagAt(path).lyrics() == S("la la"); } },
        { "picture --file cover.png", [&] { return tagAt(path).picture(3).has_value(); } },
        { "casetags --v2", [&] { return v2Of(path).title == S("New"); } },
        { "remove --v1", [&] { return v1Of(path).noTag == 1; } },
    };
    for (const Case& c : cases) {
        r = cli.shell(S("$CLI ") + S(c.command) + S(" ") + f, dir.path());
        EXPECT_EQ(r.exitCode, 0) << c.command << ": " << r.err.toStdString();
        EXPECT_TRUE(c.done()) << c.command;
    }
    r = cli.shell(S("$CLI lyrics --print ") + f, dir.path());
    // The lyrics were stored without a newline; printing adds one to end the line.
    EXPECT_EQ(r.bytes, QByteArray("la la\n")) << r.err.toStdString();
    r = cli.shell(S("$CLI picture --save out.png ") + f, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Neither picture command names a type. The first stored type 3, as its check shows, and
    // saving without --type finds that same picture.
    EXPECT_EQ(readAll(dir.file(S("out.png"))), structuralPng());
    r = cli.shell(S("$CLI --json list ."), dir.path());
    rows = jsonLines(r.bytes);
    // The folder also holds cover.png and out.png by now, and neither is listed.
    ASSERT_EQ(rows.size(), 1);
    // The raw path starts with the folder as it was given, here ".", followed by the untouched
    // name bytes.
    EXPECT_EQ(QByteArray::fromBase64(rows[0][S("path_raw")].toString().toLatin1()), "./" + name);

    // A list of names from find -print0 keeps the bytes too.
    r = cli.run({ S("--json"), S("read"), S("--files-from"), S("-"), S("-0") }, nativePath(path) + '\0');
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    rows = jsonLines(r.bytes);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows[0][S("ok")].toBool());
    EXPECT_EQ(QByteArray::fromBase64(rows[0][S("path_raw")].toString().toLatin1()), nativePath(path));
    // Without -0 the names end at newlines, which works here because the odd byte in this name is
    // not one.
    r = cli.run(
        { S("--v2"), S("write"), S("--album"), S("Listed"), S("--files-from"), S("-") }, nativePath(path) + '\n');
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(v2Of(path).album, S("Listed"));
    // A UTF-8 name has no path_raw.
    const QString plain = dir.write(S("plain.mp3"), song("P"));
    r = cli.run({ S("--json"), S("read"), plain });
    EXPECT_FALSE(jsonLines(r.bytes).value(0).contains(S("path_raw")));
}

TEST(CliScripts, OutputThatCannotBeWrittenIsAnError)
{
    // On Linux, each write to /dev/full fails as if the disk were full. Systems without that
    // device skip the test.
    if (!QFile::exists(S("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    Cli cli;
    TempDir dir;
    const QString a = dir.write(S("a.mp3"), song("A"));
    // File reports, help, version and settings are all tried, as each has to notice the failed
    // write. The third command also changes a.mp3, which the last check depends on.
    const QStringList commands[] = {
        { S("list"), dir.path() },
        { S("--json"), S("read"), a },
        { S("--json"), S("write"), S("--title"), S("T"), a },
        { S("--help") },
        { S("--version") },
        { S("settings") },
    };
    for (const QStringList& args : commands) {
        // Only standard output goes to the full device. Standard error is still captured, so the
        // message can be checked.
        const CliRun r = cli.run(args, {}, S("/dev/full"));
        EXPECT_NE(r.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(S("standard output")))
            << args.join(' ').toStdString() << ": " << r.err.toStdString();
    }
    // The write itself was done: only its report was lost.
    EXPECT_EQ(v1Of(a).title, S("T"));
}

TEST(CliScripts, AnOptionsValueIsTheNextArgumentWhateverItLooksLike)
{
    Cli cli;
    TempDir dir;
    const QString a = dir.write(S("a.mp3"), song("A"));
    // The cases share one file and each writes a different comment, so a value left over from the
    // case before cannot pass for the new one. The last value, "a=b", shows that the option is
    // split at its first '='.
    struct Case {
        QStringList args;
        QString comment;
    } cases[] = {
        { { S("--v2"), S("write"), S("--comment"), S("--version"), a }, S("--version") },
        { { S("--v2"), S("write"), S("--comment=--help"), a }, S("--help") },
        { { S("--v2"), S("write"), S("--comment"), S("-r"), a }, S("-r") },
        { { S("--v2"), S("write"), S("--comment"), S("--"), a }, S("--") },
        { { S("--v2"), S("write"), S("--comment=a=b"), a }, S("a=b") },
    };
    for (const Case& c : cases) {
        const CliRun r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, 0) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        // "1 of 1" shows that the argument after the value was still taken as the file, and that
        // --version and --help as values did not trigger their own output.
        EXPECT_EQ(r.bytes, QByteArray("Status: Mass Tagged 1 of 1 Files\n")) << c.args.join(' ').toStdString();
        EXPECT_EQ(v2Of(a).comment, c.comment);
    }
    // A value is still needed, and an unknown option is named as one.
    CliRun r = cli.run({ S("write"), S("--comment") });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(S("option --comment needs a value"))) << r.err.toStdString();
    r = cli.run({ S("write"), S("--frobnicate"), a });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(S("unknown option for write: --frobnicate"))) << r.err.toStdString();
    // With no command before the option, the message has no "for write" part.
    r = cli.run({ S("--frobnicate") });
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains(S("unknown option: --frobnicate"))) << r.err.toStdString();
}

TEST(CliScripts, UsageHelpAndErrorLines)
{
    Cli cli;
    TempDir dir;
    // A bare call: a short usage on standard error.
    CliRun r = runCli({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.bytes.isEmpty());
    EXPECT_TRUE(r.err.startsWith(S("Usage: zurerudiz-cli"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(S("write"))) << r.err.toStdString();

    // No option's text runs into its flag: two blanks at least, or the
    // text on the next line.
    r = cli.run({ S("--help") });
    for (const QByteArray& line : r.bytes.split('\n')) {
        const QByteArray t = line.trimmed();
        if (!t.startsWith('-'))
            continue;
        // The search starts at the first dash, so the indentation does not count as the gap. In "
        // -q  Text" the dash is at 2 and the gap at 4; in "  -q Some text" there is no gap, giving
        // -1, and two blanks after trimming, so that line fails.
        const qsizetype gap = line.indexOf("  ", line.indexOf('-'));
        const bool alone = t.count(' ') <= 1; // "--flag VALUE" on its own line
        EXPECT_TRUE(gap > 0 || alone) << line.toStdString();
    }

    // Names with a newline are escaped in the error lines; read names its
    // failures as list and write do.
    const QString odd = dir.file(S("two\nlines.mp3"));
    r = cli.run({ S("read"), odd });
    EXPECT_EQ(r.exitCode, 1);
    // The doubled backslash stands for a backslash and an 'n' in the output, two visible
    // characters in place of the line break.
    EXPECT_TRUE(r.err.contains(S("two\\nlines.mp3: ERROR: "))) << r.err.toStdString();
    r = cli.run({ S("write"), S("--title"), S("T"), odd });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("two\\nlines.mp3: No such file or directory"))) << r.err.toStdString();
    // A raw newline would spread one error over two lines and mislead a script that reads them
    // line by line.
    EXPECT_FALSE(r.err.contains(S("two\nlines"))) << r.err.toStdString();
}

TEST(CliScripts, ReadJsonCarriesTheFactsAsNumbersAndTheFrames)
{
    Cli cli;
    TempDir dir;
    const QByteArray jpeg = structuralJpeg();
    // The order of the frames is the order expected back. The PRIV body needs its explicit length,
    // as the constructor would otherwise stop at the NUL: "owner", the NUL and "data" make 5 + 1 +
    // 4 = 10 bytes.
    const QString a = dir.write(S("a.mp3"),
        tag23({ { "TIT2", textBody(S("Tïtle"), Utf16) }, { "COMM", commentBody(S("Nice"), S("note"), "deu") },
            { "TXXX", txxxBody(S("MOOD"), S("calm")) }, { "APIC", pictureBody(jpeg, "image/jpeg", 3, S("front")) },
            { "PRIV", QByteArray("owner\0data", 10) } })
            + audio());
    // A hundred zero bytes hold no tag and no MPEG frame, but the file still has a size to report.
    const QString silent = dir.write(S("silent.mp3"), QByteArray(100, '\0'));
    CliRun r = cli.run({ S("--json"), S("read"), S("--frames"), a, silent });
    const QList<QJsonObject> rows = jsonLines(r.bytes);
    ASSERT_EQ(rows.size(), 2) << r.err.toStdString();
    const QJsonObject facts = rows[0][S("facts")].toObject();
    EXPECT_EQ(facts[S("size_bytes")].toInteger(), QFileInfo(a).size());
    // The type is checked apart from the value, because toInteger() returns 0 for a string as it
    // does for a real zero.
    EXPECT_TRUE(facts[S("header_position")].isDouble());
    // The tag stands before the audio, so the first frame header cannot be at offset 0.
    EXPECT_GT(facts[S("header_position")].toInteger(), 0);
    EXPECT_EQ(facts[S("bitrate_kbps")].toInteger(), 128);
    EXPECT_EQ(facts[S("sample_rate_hz")].toInteger(), 44100);
    EXPECT_EQ(facts[S("frames")].toInteger(), 6);
    // Six frames of 1152 samples are 6912 samples, about 0.16 seconds at 44100 Hz, and the whole
    // seconds are 0.
    EXPECT_EQ(facts[S("length_seconds")].toInteger(), 0);
    EXPECT_EQ(facts[S("version")].toDouble(), 1.0);
    EXPECT_EQ(facts[S("layer")].toInteger(), 3);
    EXPECT_TRUE(facts[S("mode")].isDouble());
    // Compared as a JSON value, since toBool() would also give false for a missing key or a
    // string.
    EXPECT_EQ(facts[S("vbr")], QJsonValue(false));
    // Without audio the numbers of the audio are null.
    const QJsonObject none = rows[1][S("facts")].toObject();
    EXPECT_EQ(none[S("size_bytes")].toInteger(), 100);
    // isNull() is false for a missing key, so the key has to be present with an explicit null.
    EXPECT_TRUE(none[S("bitrate_kbps")].isNull());

    const QJsonArray frames = rows[0][S("frames")].toArray();
    ASSERT_EQ(frames.size(), 5);
    // A missing key reads as an empty string, so each comparison below with a non-empty text also
    // proves that the key exists.
    auto frame = [&](int i, const char* key) { return frames[i].toObject()[S(key)].toString(); };
    EXPECT_EQ(frame(0, "id"), S("TIT2"));
    EXPECT_EQ(frame(0, "name"), S("Title"));
    EXPECT_EQ(frame(0, "text"), S("Tïtle"));
    EXPECT_EQ(frame(1, "id"), S("COMM"));
    EXPECT_EQ(frame(1, "description"), S("note"));
    EXPECT_EQ(frame(1, "language"), S("deu"));
    EXPECT_EQ(frame(1, "text"), S("Nice"));
    EXPECT_EQ(frame(2, "description"), S("MOOD"));
    EXPECT_EQ(frame(2, "text"), S("calm"));
    EXPECT_EQ(frame(3, "description"), S("front"));
    // A picture is described by its MIME type, the name of picture type 3 and its size, not by its
    // data.
    EXPECT_EQ(frame(3, "text"), QStringLiteral("image/jpeg, Cover (front), %1 bytes").arg(jpeg.size()));
    EXPECT_EQ(frame(4, "description"), S("owner"));
    // The text counts only the 4 bytes of "data"; the owner and the NUL after it are not included.
    EXPECT_EQ(frame(4, "text"), S("4 bytes"));
    EXPECT_TRUE(rows[1][S("frames")].toArray().isEmpty());

    // As text: the file's line, then a tab-led line per frame.
    r = cli.run({ S("read"), S("--frames"), a });
    const QList<QByteArray> lines = r.bytes.split('\n');
    ASSERT_GE(lines.size(), 6);
    // The columns are id, name, description, language and text. A title has no description or
    // language, and these stay as empty columns, so the text is in the same place for each frame.
    EXPECT_EQ(lines[1], QByteArray("\tTIT2\tTitle\t\t\tT\xc3\xaftle"));
    EXPECT_EQ(lines[2], QByteArray("\tCOMM\tComment\tnote\tdeu\tNice"));
}

// A batch stopped by Ctrl+C: the lines printed name files that are done,
// and they were printed while the batch still ran.
TEST(CliScripts, JsonIsWrittenFileByFileSoAnInterruptedBatchLeavesItsLines)
{
    Cli cli;
    TempDir dir;
    // The batch has to be long enough to be still running when its first line arrives; with a few
    // files it could end before the signal.
    const int count = 600;
    for (int i = 0; i < count; ++i)
        dir.write(QStringLiteral("f%1.mp3").arg(i, 4, 10, QLatin1Char('0')), song("Old"));
    QProcess p;
    // The process is started directly because the test must read output and send a signal while it
    // runs, and the helpers return a finished result.
    p.start(cliPath(), { S("--settings"), cli.settings, S("--json"), S("write"), S("--title"), S("New"), dir.path() });
    QByteArray out;
    // Waits for the first complete line. The loop also ends when the process closes or nothing
    // arrives for 60 seconds, so a program that prints nothing cannot hang the test.
    while (!out.contains('\n') && p.waitForReadyRead(60000))
        out += p.readAllStandardOutput();
    // Noted before the signal is sent, since afterwards the process is ending in any case.
    const bool stillRunning = p.state() == QProcess::Running;
    ::kill(pid_t(p.processId()), SIGINT);
    p.waitForFinished(60000);
    // Lines printed between the first read and the end are still in the pipe and have to be
    // checked too.
    out += p.readAllStandardOutput();
    const QList<QJsonObject> rows = jsonLines(out);
    ASSERT_FALSE(rows.isEmpty());
    // Only a process that the signal ended must have fewer rows than files. One that got through
    // its last file first may have reported all 600.
    if (stillRunning && p.exitStatus() == QProcess::CrashExit) {
        EXPECT_LT(rows.size(), count);
    }
    // The songs started without an ID3v1 tag, so the title "New" proves that a file was written
    // before its line was printed.
    for (const QJsonObject& row : rows) {
        EXPECT_TRUE(row[S("ok")].toBool());
        EXPECT_EQ(v1Of(row[S("path")].toString()).title, S("New")) << row[S("path")].toString().toStdString();
    }
    // The first line came before the last file was done.
    EXPECT_TRUE(stillRunning || rows.size() == count);
}

TEST(CliScripts, PicturesAndLyricsComeOutAsOtherProgramsStoredThem)
{
    if (mutagenPython().isEmpty())
        GTEST_SKIP() << "python3 with mutagen is not installed";
    Cli cli;
    TempDir dir;
    const QString a = dir.write(S("a.mp3"), audio());
    const QByteArray png = structuralPng(QByteArray(300, 'q'));
    const QString pic = dir.write(S("in.png"), png);
    bool ok = false;
    // The script gets the MP3 as argv[1] and the picture as argv[2]. The doubled backslash in the
    // lyrics leaves "\n" for Python to turn into the line break.
    const QStringList made = runPython(
        S("import sys\nfrom mutagen.id3 import ID3, APIC, USLT, TIT2\n"
          "t = ID3()\n"
          "t.add(TIT2(encoding=3, text='x'))\n"
          "t.add(APIC(encoding=1, mime='image/png', type=4, desc='back', data=open(sys.argv[2], 'rb').read()))\n"
          "t.add(USLT(encoding=1, lang='eng', desc='', text='Zeile eins\\nZeile zwei'))\n"
          "t.save(sys.argv[1], v2_version=3)\n"),
        { a, pic }, &ok);
    ASSERT_TRUE(ok) << made.join('\n').toStdString();
    // Taken after mutagen has written its tag, so the comparison below covers the two reading
    // commands alone.
    const QByteArray before = readAll(a);

    CliRun r = cli.run({ S("picture"), S("--save"), dir.file(S("out.png")), S("--type"), S("4"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readAll(dir.file(S("out.png"))), png);
    r = cli.run({ S("lyrics"), S("--print"), a });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.bytes, QByteArray("Zeile eins\nZeile zwei\n"));
    // Reading out changes nothing.
    EXPECT_EQ(readAll(a), before);

    // No picture of that type: a failure, and OUT is not created.
    r = cli.run({ S("picture"), S("--save"), dir.file(S("none.png")), a });
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(S("no picture of type 3"))) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(dir.file(S("none.png"))));
    // Two input files cannot share one output file, so this is a usage error with code 2, not a
    // failure of a file.
    EXPECT_EQ(cli.run({ S("picture"), S("--save"), dir.file(S("x.png")), a, a }).exitCode, 2);

    // What the command line writes, mutagen reads back.
    const QByteArray jpeg = structuralJpeg(QByteArray(100, 'z'));
    const QString cover = dir.write(S("c.jpg"), jpeg);
    // This stores the default type 3 beside mutagen's type 4. ASSERT is used because the script
    // below indexes the first type 3 picture and would fail without it.
    ASSERT_EQ(cli.run({ S("picture"), S("--file"), cover, a }).exitCode, 0);
    ASSERT_EQ(cli.run({ S("lyrics"), S("--text"), S("Neu"), a }).exitCode, 0);
    const QStringList seen
        = runPython(S("import sys, hashlib\nfrom mutagen.id3 import ID3\n"
                      "t = ID3(sys.argv[1])\n"
                      "print(hashlib.sha1([p for p in t.getall('APIC') if p.type == 3][0].data).hexdigest())\n"
                      "print(len([p for p in t.getall('APIC') if p.type == 4]))\n"
                      "print(t.getall('USLT')[0].text)\nprint(t['TIT2'].text[0])\n"),
            { a }, &ok);
    ASSERT_TRUE(ok) << seen.join('\n').toStdString();
    // The script prints four lines: the SHA-1 of the new cover, one type 4 picture still there,
    // the replaced lyrics and the untouched title. The hash lets the picture bytes be compared as
    // text.
    EXPECT_EQ(seen,
        (QStringList { QString::fromLatin1(QCryptographicHash::hash(jpeg, QCryptographicHash::Sha1).toHex()), S("1"),
            S("Neu"), S("x") }));
}

TEST(CliScripts, SettingsAreReadAndChangedOneByOneWithTheDialogsChecks)
{
    Cli cli;
    const QByteArray original = "; kept\n[Preferences]\ncodepage=windows-1252\n";
    QFile f(cli.settings);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(original);
    // Closing flushes the text to disk before the program is started and reads it.
    f.close();
    CliRun r = cli.run({ S("settings"), S("--get"), S("preferences/UNDOLIMITMB") });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The file does not set this key, so the default is printed. The name was given in another
    // case and is still found.
    EXPECT_EQ(r.bytes, QByteArray("512\n"));

    r = cli.run({ S("settings"), S("--set"), S("Preferences/UndoLimitMB=64"), S("--set"),
        S("Preferences/codepage=ISO-8859-1"), S("--get"), S("Preferences/UndoLimitMB") });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The new value is printed, so changes are made before reading within one call.
    EXPECT_EQ(r.bytes, QByteArray("64\n"));
    // The comment line survives, a known key is changed where it stands, and a new key is added to
    // the end of its section.
    EXPECT_EQ(readAll(cli.settings), QByteArray("; kept\n[Preferences]\ncodepage=ISO-8859-1\nUndoLimitMB=64\n"));

    // Values the dialog would not take change nothing, not even the good
    // ones given with them.
    const QByteArray before = readAll(cli.settings);
    // Besides values of the wrong kind or range, the list has an unknown section and, last, an
    // assignment without '='.
    const char* bad[] = {
        "Preferences/UndoLimitMB=lots",
        "Preferences/UndoLimitMB=-1",
        "Preferences/codepage=klingon",
        "Preferences/ID3v2Version=5",
        "Preferences/bTime=2",
        "Preferences/crv1FClr=red",
        "Preferences/arCopyTag=111",
        "CustomFormat/FilenameFormat=<Nope>",
        "CustomFormat/FFlistcount=2",
        "Preferences/ID3v1Export=0,99,",
        "Preferences/LookupHost=http://x/y",
        "Nowhere/Key=1",
        "Preferences/bTime",
    };
    for (const char* assignment : bad) {
        // The first assignment is valid and would change the file. It stands before the bad one,
        // so a program that stored values one at a time would be caught by the comparison after
        // the loop.
        r = cli.run({ S("settings"), S("--set"), S("Preferences/bTime=1"), S("--set"), S(assignment) });
        EXPECT_EQ(r.exitCode, 2) << assignment;
        EXPECT_TRUE(r.err.startsWith(S("zurerudiz-cli settings: "))) << r.err.toStdString();
    }
    EXPECT_EQ(readAll(cli.settings), before);
    // An export list brings its count along.
    r = cli.run(
        { S("settings"), S("--set"), S("Preferences/ID3v2Export=3,1,0,"), S("--get"), S("Preferences/ID3v2nExport") });
    EXPECT_EQ(r.bytes, QByteArray("3\n")) << r.err.toStdString();
}
