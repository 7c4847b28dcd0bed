/*
 * Checks the INI reader and writer in memory first, then on disk. The memory tests parse bytes,
 * change values and compare the bytes that come out, so untouched lines must survive exactly. The
 * disk tests go through load, write and save, and check that a save replaces the file whole or
 * leaves the old one. Faults armed in zr::faults make single steps of a save fail; they are
 * disarmed before the next save that should succeed.
 */
#include "platform/FaultInjection.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using zr::IniFile;
using zr::test::readAll;
using zr::test::TempDir;

namespace {

// Decodes UTF-8, because some tests use names and values outside ASCII.
QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Lists hidden and system entries too, so that a leftover temporary file cannot go unnoticed.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

TEST(IniFile, ReadsWithPrivateProfileRules)
{
    // Holds the awkward cases together: blanks around names and values, a repeated key, a repeated
    // section, a line without an equals sign and mixed line ends.
    const IniFile ini = IniFile::fromBytes("; comment=not a key\n"
                                           "  [ Preferences ]  \n"
                                           "  BTIME   =   1   \n"
                                           "bTime=0\n"
                                           "casesymbols = \"  x \" \n"
                                           "quoted=\"a\"b\"\n"
                                           "novalue\n"
                                           "empty=\n"
                                           "[preferences]\n"
                                           "bAutoLoad=1\n"
                                           "[Other]\r\n"
                                           "n=-12abc\r\n");
    EXPECT_EQ(ini.readInt(s("preferences"), s("btime"), 7), 1); // first key of that name counts
    EXPECT_EQ(ini.readString(s("PREFERENCES"), s("CaseSymbols")), s("  x "));
    // Only the outer pair of quotes is taken off; the one inside belongs to the value.
    EXPECT_EQ(ini.readString(s("Preferences"), s("quoted")), s("a\"b"));
    // An empty value is still a value for readString, so the default is not used. readInt finds no
    // number in it and does return its default.
    EXPECT_EQ(ini.readString(s("Preferences"), s("empty"), s("dflt")), QString());
    EXPECT_EQ(ini.readInt(s("Preferences"), s("empty"), 5), 5);
    EXPECT_FALSE(ini.contains(s("Preferences"), s("novalue")));
    EXPECT_FALSE(ini.contains(s("Preferences"), s("; comment")));
    // Only the first section of a name is searched.
    EXPECT_EQ(ini.readInt(s("Preferences"), s("bAutoLoad"), 9), 9);
    // The number ends at the first character that is no digit, so "-12abc" reads as -12.
    EXPECT_EQ(ini.readInt(s("other"), s("N"), 0), -12);
    EXPECT_EQ(ini.readString(s("Missing"), s("x"), s("d")), s("d"));
}

TEST(IniFile, WritingKeepsEveryOtherLineAndReplacesInPlace)
{
    // Starts with a UTF-8 byte order mark and ends without a line break; the first must be kept
    // and the second supplied once a key is added.
    const QByteArray original = "\xEF\xBB\xBF; my settings\r\n"
                                "[Unknown]\r\n"
                                "keep = me \r\n"
                                "\r\n"
                                "[CustomFormat]\r\n"
                                "  CFCHK =  0   ; not a comment in a value\r\n"
                                "FF0=<Artist>\r\n"
                                "; about the next section\r\n"
                                "[Preferences]\r\n"
                                "bTime=1";
    IniFile ini = IniFile::fromBytes(original);
    // The key keeps its spelling, indent and the blanks around the equals sign. The text after the
    // semicolon goes, since it is part of the old value.
    ini.writeInt(s("customformat"), s("CFChk"), 1);
    // A new key goes after the last key of its section, so the comment that introduces the next
    // section stays with that section.
    ini.writeString(s("CustomFormat"), s("FF1"), s("<Title>"));
    ini.writeInt(s("Preferences"), s("bTime"), 1); // unchanged value: line untouched
    ini.writeInt(s("Preferences"), s("bAutoLoad"), 0);
    // The section does not exist yet and is added at the end after an empty line. The value ends
    // in a blank, which reading would trim, so it is written in quotes.
    ini.writeString(s("OpenDlg"), s("InitialPath"), s("/music/Björk "));
    EXPECT_EQ(ini.toBytes(),
        QByteArray("\xEF\xBB\xBF; my settings\r\n"
                   "[Unknown]\r\n"
                   "keep = me \r\n"
                   "\r\n"
                   "[CustomFormat]\r\n"
                   "  CFCHK =  1\r\n"
                   "FF0=<Artist>\r\n"
                   "FF1=<Title>\r\n"
                   "; about the next section\r\n"
                   "[Preferences]\r\n"
                   "bTime=1\r\n"
                   "bAutoLoad=0\r\n"
                   "\r\n"
                   "[OpenDlg]\r\n"
                   "InitialPath=\"/music/Bj\xC3\xB6rk \"\r\n"));
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    EXPECT_EQ(again.readString(s("OpenDlg"), s("InitialPath")), s("/music/Björk "));
    EXPECT_EQ(again.readString(s("Unknown"), s("keep")), s("me"));
}

TEST(IniFile, EveryValueReadsBackAsWritten)
{
    // Values that plain writing could lose: blanks at the ends, and quotes that reading would take
    // off as an outer pair.
    const QString values[]
        = { s(""), s(" lead"), s("trail\t"), s("\"quoted\""), s("\""), s("a=b;c"), s("ünï ©ode"), s("[x]"), s("\"\"") };
    IniFile ini;
    for (int i = 0; i < int(std::size(values)); ++i)
        ini.writeString(s("S"), QString::number(i), values[i]);
    const IniFile again = IniFile::fromBytes(ini.toBytes());
    for (int i = 0; i < int(std::size(values)); ++i)
        EXPECT_EQ(again.readString(s("S"), QString::number(i), s("missing")), values[i]) << i;
}

TEST(IniFile, RefusesLineBreaksInValues)
{
    IniFile ini = IniFile::fromBytes("[OpenDlg]\nInitialPath=/old\n");
    // If this were written as it stands, the part after the break would be read back as a separate
    // key bTime.
    EXPECT_FALSE(ini.writeString(s("OpenDlg"), s("InitialPath"), s("/new\nbTime=1")));
    EXPECT_FALSE(ini.writeString(s("OpenDlg"), s("Other"), s("a\rb")));
    EXPECT_EQ(ini.toBytes(), QByteArray("[OpenDlg]\nInitialPath=/old\n"));
    // A refused write must not mark the file as changed.
    EXPECT_FALSE(ini.isModified());
}

TEST(IniFile, KeepsLinesThatAreNotUtf8)
{
    // A file written on Windows in code page 1252.
    const QByteArray original = "[CustomFormat]\nFF0=<Artist> \xB7 <Title>\nFF1=x\n";
    // A lone B7 byte is not valid UTF-8, so it is read as the middle dot of code page 1252.
    // Writing FF1 must put the FF0 line back with that same byte and not as C2 B7.
    IniFile ini = IniFile::fromBytes(original);
    EXPECT_EQ(ini.readString(s("CustomFormat"), s("FF0")), s("<Artist> · <Title>"));
    ini.writeString(s("CustomFormat"), s("FF1"), s("y"));
    EXPECT_EQ(ini.toBytes(), QByteArray("[CustomFormat]\nFF0=<Artist> \xB7 <Title>\nFF1=y\n"));
}

TEST(IniFile, MissingFileReadsEmptyAndIsCreatedWithItsFolder)
{
    TempDir dir;
    const QString path = dir.file(s("config/orvane-zurerudiz/qdl.ini"));
    IniFile ini = IniFile::load(path);
    // A file that does not exist is no read error, so saving stays allowed, unlike in the test
    // with the folder below.
    EXPECT_TRUE(ini.readError().isEmpty());
    EXPECT_EQ(ini.readInt(s("A"), s("b"), 3), 3);
    ini.writeInt(s("A"), s("b"), 4);
    QString error;
    ASSERT_TRUE(ini.save(&error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("[A]\nb=4\n"));
}

TEST(IniFile, UnchangedFileIsNotRewritten)
{
    TempDir dir;
    const QString path = dir.write(s("qdl.ini"), "[A]\nb = 4\n");
    IniFile ini = IniFile::load(path);
    // Section and key match in any case and the value is already 4, so nothing counts as changed.
    ini.writeInt(s("a"), s("B"), 4);
    // Counts writes, because a rewrite with the same bytes would not show in the content.
    zr::faults::startCounting();
    EXPECT_TRUE(ini.save());
    EXPECT_EQ(zr::faults::count(zr::faults::Op::Write), 0);
    zr::faults::disarm();
}

TEST(IniFile, UnreadableFileIsNeverOverwritten)
{
    TempDir dir;
    // A folder where the file should be cannot be read as a file.
    const QString path = dir.file(s("qdl.ini"));
    // The folder gets an entry of its own, so the last check can tell that the refused save left
    // it alone.
    ASSERT_TRUE(QDir().mkpath(path + s("/inside")));
    IniFile ini = IniFile::load(path);
    EXPECT_FALSE(ini.readError().isEmpty());
    EXPECT_EQ(ini.readInt(s("A"), s("b"), 3), 3);
    // Makes the settings differ from the disk, so save has a reason to write and must refuse
    // because of the earlier read error.
    ini.writeInt(s("A"), s("b"), 4);
    QString error;
    EXPECT_FALSE(ini.save(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(entriesOf(path), QStringList { s("inside") });
}

TEST(IniFile, ReplacesTheTargetOfALink)
{
    TempDir dir;
    const QString real = dir.write(s("real/qdl.ini"), "[A]\nb=1\n");
    const QString link = dir.file(s("qdl.ini"));
    ASSERT_TRUE(QFile::link(real, link));
    IniFile ini = IniFile::load(link);
    ini.writeInt(s("A"), s("b"), 2);
    ASSERT_TRUE(ini.save());
    // Renaming a new file onto the link's own name would turn the link into a plain file and leave
    // the real one old.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readAll(real), QByteArray("[A]\nb=2\n"));
}

TEST(IniFile, FailedWriteLeavesTheOldFileWholeAndNoTemporaryFile)
{
    using zr::faults::Op;
    const QByteArray original = "; hand made\n[Preferences]\nbTime=1\n";
    // Fails the save at three stages: writing the new content, flushing it and putting it in
    // place.
    for (Op op : { Op::Write, Op::Flush, Op::Rename }) {
        TempDir dir;
        const QString path = dir.write(s("qdl.ini"), original);
        IniFile ini = IniFile::load(path);
        ini.writeInt(s("Preferences"), s("bTime"), 0);
        ini.writeString(s("Preferences"), s("casesymbols"), QString(5000, QLatin1Char('x')));
        zr::faults::arm(op, 1);
        QString error;
        const bool saved = ini.save(&error);
        zr::faults::disarm();
        EXPECT_FALSE(saved) << int(op);
        EXPECT_FALSE(error.isEmpty()) << int(op);
        EXPECT_EQ(readAll(path), original) << int(op);
        EXPECT_EQ(entriesOf(dir.path()), QStringList { s("qdl.ini") }) << int(op);
        // The next attempt succeeds with the same content.
        ASSERT_TRUE(ini.save());
        // Loads the file anew, so the value comes from the disk and not from the object that was
        // saved.
        EXPECT_EQ(IniFile::load(path).readInt(s("Preferences"), s("bTime"), 9), 0);
    }
}

TEST(IniFile, ShortWriteLeavesTheOldFileWhole)
{
    TempDir dir;
    const QByteArray original = "[A]\nb=1\n";
    const QString path = dir.write(s("qdl.ini"), original);
    IniFile ini = IniFile::load(path);
    ini.writeString(s("A"), s("b"), QString(100, QLatin1Char('y')));
    zr::faults::arm(zr::faults::Op::Write, 1, 28, true);
    EXPECT_FALSE(ini.save());
    zr::faults::disarm();
    EXPECT_EQ(readAll(path), original);
    EXPECT_EQ(entriesOf(dir.path()), QStringList { s("qdl.ini") });
}

TEST(IniFile, KeepsPermissionsOfTheReplacedFile)
{
    TempDir dir;
    const QString path = dir.write(s("qdl.ini"), "[A]\nb=1\n");
    // Narrower than a newly made file usually gets, so a replacement with default permissions
    // would be noticed.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    IniFile ini = IniFile::load(path);
    ini.writeInt(s("A"), s("b"), 2);
    ASSERT_TRUE(ini.save());
    // The mask keeps the owner, group and other bits and drops Qt's separate bits for the current
    // user, which would otherwise repeat the owner's.
    EXPECT_EQ(QFile::permissions(path) & QFileDevice::Permissions(0x7077), QFile::ReadOwner | QFile::WriteOwner);
}
