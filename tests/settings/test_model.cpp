/*
 * Checks how INI text becomes a Settings value and how that value is written back. Tests give
 * LoadAllSettings bytes from memory or a file in a temporary folder, compare the fields, and in
 * several cases pass the result through SaveAllSettings to compare the text or a second load.
 * Rules about storage use the fake validators below, while the test of the defaults uses the real
 * ones. Tables of cases hold the edge values, and each test builds its own IniFile, so the tests
 * can run in any order.
 */
#include "formats/CaseCorrection.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "settings/StoredFormatValidators.h"
#include "settings/ValueEncoding.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace zr::settings;
using zr::IniFile;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Gives 0 to n - 1, so range(22) ends at column 21. Zero or a negative n gives an empty list.
QList<int> range(int n)
{
    QList<int> list;
    for (int i = 0; i < n; ++i)
        list << i;
    return list;
}

// Stands in for the format parsers: a format needs "<" and ">".
FormatValidators fakeValidators()
{
    // Only the presence of both characters counts, so even "<A>" passes. A refusal has to leave a
    // message, because the tests compare the messages kept with a dropped format.
    auto check = [](const QString& text, QStringList& messages) {
        if (text.contains(QLatin1Char('<')) && text.contains(QLatin1Char('>')))
            return true;
        messages << s("Invalid Format");
        return false;
    };
    return { check, check };
}

// Leaves `dropped` null for the tests that look only at the settings.
Settings loadText(const QByteArray& text, QList<DroppedFormat>* dropped = nullptr)
{
    return LoadAllSettings(IniFile::fromBytes(text), fakeValidators(), dropped);
}

// Expected value for tag boxes and copy fields alike, as both hold seven flags.
constexpr std::array<bool, 7> kAllOn { true, true, true, true, true, true, true };

} // namespace

TEST(SettingsModel, MissingFileGivesDefaultsAUserCanWorkWith)
{
    zr::test::TempDir dir;
    const QString path = dir.file(s("qdl.ini"));
    // Nothing exists at this path, so load has to give an empty set of values instead of failing.
    const IniFile ini = IniFile::load(path);
    QList<DroppedFormat> dropped;
    const Settings st = LoadAllSettings(ini, storedFormatValidators(), &dropped);
    // Reading writes nothing.
    EXPECT_FALSE(QFile::exists(path));
    // The default formats pass the real format parsers: none is dropped.
    EXPECT_TRUE(dropped.isEmpty());
    // Index 0 means that the active format was found as the first entry of its stored list.
    EXPECT_EQ(st.formats.file.selectedIndex(), 0);
    EXPECT_EQ(st.formats.dir.selectedIndex(), 0);
    // The window opens where the system puts it, not at a stored corner.
    EXPECT_FALSE(placementToApply(st.placement, { 1920, 1080 }, { 32, 32 }).has_value());
    // The first folder dialog starts in a folder that exists.
    EXPECT_TRUE(QDir(st.openDlg.initialPath).exists());
    EXPECT_EQ(st.currentTab, 0);
    // Nothing a write or a copy takes is switched off, and nothing happens
    // unasked: no auto-load, file times not kept, the copy asks first.
    EXPECT_EQ(st.tagBoxes.id3v1, kAllOn);
    EXPECT_EQ(st.tagBoxes.id3v2, kAllOn);
    EXPECT_EQ(st.prefs.copyFields, kAllOn);
    EXPECT_TRUE(st.prefs.promptCopy);
    EXPECT_FALSE(st.prefs.preserveTime);
    EXPECT_FALSE(st.prefs.autoLoad);
    // The case word lists are in effect.
    const zr::CaseCorrector corrector(st.prefs.caseWords);
    // The word "mc" on its own becomes MC, while the next check needs "mc" at the start of a word
    // to give Mc and a capital after it. The two rules must not disturb each other.
    EXPECT_EQ(corrector.correct(s("dj shadow and mc solaar vs ub40")), s("DJ Shadow and MC Solaar vs UB40"));
    EXPECT_EQ(corrector.correct(s("old mcdonald")), s("Old McDonald"));
    // Every column is exported, with the header line.
    EXPECT_EQ(st.prefs.id3v1Export, (ExportColumns { range(22), true }));
    EXPECT_EQ(st.prefs.id3v2Export, (ExportColumns { range(24), true }));
    // The rows' texts stand out from their backgrounds.
    for (const ListColours& c : { st.prefs.id3v1Colours, st.prefs.id3v2Colours }) {
        EXPECT_NE(c.text, c.alternate);
        EXPECT_NE(c.untaggedText, c.untagged);
    }
    EXPECT_EQ(st.prefs.codePage, s("windows-1252"));

    // The defaults survive being saved and read again.
    IniFile saved = IniFile::fromBytes({});
    SaveAllSettings(saved, st);
    EXPECT_EQ(LoadAllSettings(saved, storedFormatValidators()), st);
}

TEST(SettingsModel, FullRoundTripKeepsEveryValue)
{
    // A field left at its default would pass even if it were never saved, because a missing key
    // loads as the default. Hence values such as tab 2 instead of 0 and promptCopy false instead
    // of true.
    Settings st;
    st.placement = { 2, 3, 10, 20, 900, 700 };
    st.id3v1Columns = ListColumnSettings::fromColumns({ 0, 22, 1 }, { 120, 0, 60 });
    // Order and widths are kept as text. Lists too short for the real columns must still come back
    // unchanged, since parseColumnOrder judges them later and loading does not.
    st.id3v2Columns = { s("1,0,"), s("5,") };
    // The trailing space and the non-ASCII letters must survive the file, although blanks around a
    // hand-written value are cut off when it is read.
    st.openDlg = { s("/music/Ünïcode folder "), true, 3, s("/pictures/") };
    st.currentTab = 2;
    st.formats.file = { true, s("<Title>"), { s("<Artist> - <Title>"), s("<Title>") } };
    st.formats.dir = { true, s("<Artist>/"), {} }; // active format outside the list
    st.formats.rename = { true, s("00"), s(" "), true, true };
    st.tagBoxes.id3v1 = { false, true, false, true, false, true, false };
    st.tagBoxes.id3v2 = { true, false, true, false, true, false, true };
    st.prefs.id3v1Export = { { 3, 1 }, false };
    // Column 24 lies one past the default list of 0 to 23 and is still a valid choice, so it must
    // not make the loader fall back to the default.
    st.prefs.id3v2Export = { { 24, 0 }, false };
    st.prefs.preserveTime = true;
    st.prefs.autoLoad = true;
    st.prefs.caseWords.caseSymbols = s(" -");
    // A list the user emptied has to come back empty. This needs a key with no value to be told
    // apart from a key that is absent.
    st.prefs.caseWords.prefixWords.clear();
    st.prefs.caseWords.upperWords = s("AC/DC");
    st.prefs.caseWords.lowerWords = s("de,la");
    // The small numbers check hexadecimal text without leading zeros, and 0xffffff and 0x0 check
    // both ends of the range.
    st.prefs.id3v1Colours = { 0xffffff, 0x1, 0xabcdef, 0x10 };
    st.prefs.id3v2Colours = { 0x0, 0xff, 0xff00, 0xff0000 };
    st.prefs.promptCopy = false;
    st.prefs.copyFields = { true, false, false, true, false, false, true };
    st.prefs.codePage = s("windows-1251");
    st.prefs.enqueueCommand = s("vlc --playlist-enqueue");
    st.prefs.lookupHost = s("example.org");
    st.prefs.updateDomain = s("updates.example.org");
    st.prefs.homePage = s("https://example.org/");
    st.renamePreview = { 640, 300 };

    zr::test::TempDir dir;
    // The file does not exist yet; loading it ties the object to the path, which save() then uses
    // without an argument.
    IniFile out = IniFile::load(dir.file(s("qdl.ini")));
    SaveAllSettings(out, st);
    ASSERT_TRUE(out.save());

    IniFile in = IniFile::load(dir.file(s("qdl.ini")));
    const Settings back = LoadAllSettings(in, fakeValidators());
    // The parts are compared one by one so that a failure points to its group. The comparison of
    // the whole value at the end also covers fields not listed here.
    EXPECT_EQ(back.placement, st.placement);
    EXPECT_EQ(back.id3v1Columns, st.id3v1Columns);
    EXPECT_EQ(back.id3v2Columns, st.id3v2Columns);
    EXPECT_EQ(back.openDlg, st.openDlg);
    EXPECT_EQ(back.formats.file, st.formats.file);
    EXPECT_EQ(back.formats.dir, st.formats.dir);
    EXPECT_EQ(back.formats.rename, st.formats.rename);
    EXPECT_EQ(back.tagBoxes, st.tagBoxes);
    EXPECT_EQ(back.prefs, st.prefs);
    EXPECT_EQ(back.renamePreview, st.renamePreview);
    EXPECT_EQ(back, st);
    // Saving what was loaded changes nothing.
    SaveAllSettings(in, st);
    EXPECT_FALSE(in.isModified());
}

TEST(SettingsModel, NewFileIsWrittenInTheExitOrder)
{
    IniFile ini;
    SaveAllSettings(ini, Settings());
    const QString text = QString::fromUtf8(ini.toBytes());
    QStringList sections;
    // MultilineOption lets ^ and $ match at every line, and group 1 is the section name without
    // its brackets. The matches come in file order, which is what the next check compares.
    for (const auto& m : QRegularExpression(s("^\\[(.*)\\]$"), QRegularExpression::MultilineOption).globalMatch(text))
        sections << m.captured(1);
    EXPECT_EQ(sections,
        QStringList({ s("Version 1.2"), s("ID3v1ColOrder"), s("ID3v1ColWidth"), s("ID3v2ColOrder"), s("ID3v2ColWidth"),
            s("OpenDlg"), s("CurrentTab"), s("CustomFormat"), s("TagBoxes"), s("Preferences"), s("RenamePreview") }));
    // The exact text fixes the order of the keys as well as their values. The first path is
    // written without a closing slash and the picture path with one.
    EXPECT_TRUE(text.contains(s("[OpenDlg]\nInitialPath=") + QDir::homePath() + s("\nRecursesubdir=0\nInitialPicPath=")
        + QDir::homePath() + s("/\nnFilterIndex=1\n")));
    // Six times -1 stands for "no placement stored", which placementToApply turns into no value at
    // all.
    EXPECT_TRUE(text.contains(s("[Version 1.2]\nflags=-1\nshowCmd=-1\nx1=-1\ny1=-1\nx2=-1\ny2=-1\n")));
    EXPECT_TRUE(text.contains(s("bpromptcopy=1\narCopyTag=1111111\n")));
}

TEST(SettingsModel, HandEditedFileReadsAsWrittenAndKeepsItsLines)
{
    // Names here differ in case and carry blanks, and some keys and one section are unknown to the
    // program. Loading must find the known ones anyway, and saving must change values in place
    // instead of writing the file afresh.
    const QByteArray original = "; edited by hand\n"
                                "[my own section]\n"
                                "whatever = 1\n"
                                "\n"
                                "[ PREFERENCES ]\n"
                                "   BTIME   =   1  \n"
                                "CRV1FCLR=FF\n"
                                "id3v1export = 3,1\n"
                                "ID3V1NEXPORT = 2\n"
                                "unknownKey=keep me\n"
                                "LOWERWORDS =  de , la  \n"
                                "ARCOPYTAG = 101\n"
                                "[id3v1colorder]\n"
                                "colorder=0,22,1\n"
                                "[CustomFormat]\n"
                                "ffListCount = 2\n"
                                "ff0 =  <Title>  \n"
                                "FF1= no tokens\n"
                                "FF7=<Album>\n";
    zr::test::TempDir dir;
    const QString path = dir.write(s("qdl.ini"), original);
    QList<DroppedFormat> dropped;
    IniFile ini = IniFile::load(path);
    Settings st = LoadAllSettings(ini, fakeValidators(), &dropped);

    EXPECT_TRUE(st.prefs.preserveTime);
    EXPECT_EQ(st.prefs.id3v1Colours.alternate, 0x0000ffu); // pure red in 0x00BBGGRR
    // "3,1" holds one complete element only: the default list stays.
    EXPECT_EQ(st.prefs.id3v1Export.columns, range(22));
    // Blanks at both ends of the value are cut off, those inside it stay.
    EXPECT_EQ(st.prefs.caseWords.lowerWords, s("de , la"));
    // "101" is too short for seven flags, so the whole value is ignored instead of being filled
    // up.
    EXPECT_EQ(st.prefs.copyFields, kAllOn);
    // "0,22,1" holds two complete elements where 23 are needed, so no order results. The text
    // itself is still kept, which is why its line is unchanged after the save.
    EXPECT_FALSE(parseColumnOrder(st.id3v1Columns.order, 23).has_value());
    // A count of 2 covers FF0 and FF1 only. FF1 fails the check and FF7 is not looked at, so one
    // entry is left and one is reported as dropped.
    EXPECT_EQ(st.formats.file.stored, QStringList { s("<Title>") });
    ASSERT_EQ(dropped.size(), 1);
    EXPECT_EQ(dropped[0].key, s("FF1"));

    SaveAllSettings(ini, st);
    ASSERT_TRUE(ini.save());
    const QString saved = QString::fromUtf8(zr::test::readAll(path));
    // Several of these strings span more than one line, so they also show that nothing was moved
    // or inserted between those lines.
    for (const char* kept : { "; edited by hand\n[my own section]\nwhatever = 1\n\n[ PREFERENCES ]\n",
             "   BTIME   =   1  \n", "unknownKey=keep me\n", "FF7=<Album>\n", "[id3v1colorder]\ncolorder=0,22,1\n" })
        EXPECT_TRUE(saved.contains(s(kept))) << kept;
    // The colour is the same, but its text is written anew in lower case.
    EXPECT_TRUE(saved.contains(s("CRV1FCLR=ff\n")));
    // Only the value is replaced; the key's spelling and the blanks around the equals sign stay as
    // typed.
    EXPECT_TRUE(saved.contains(s("ARCOPYTAG = 1111111\n")));
    // The count falls from 2 to 1 because FF1 was dropped. The value of ff0 is the same as before,
    // so its line keeps its extra blanks.
    EXPECT_TRUE(saved.contains(s("ffListCount = 1\nff0 =  <Title>  \n")));
    // A second section would appear if the save did not recognise "[ PREFERENCES ]" as the one it
    // writes to.
    EXPECT_EQ(saved.count(s("preferences"), Qt::CaseInsensitive), 1);
}

TEST(SettingsModel, StoredFormatListCount)
{
    // `selected` is the place of the active format in `stored`, or -1 when it is not there. A
    // missing count or -1 gives the default list, while 0 and -5 give an empty one. With count 3
    // and FF1 refused, FF2 moves up to place 1 and matches the active format although its case
    // differs. With the huge count, FF1 and FF1999999999 are read but FF01 is not, as its number
    // has a leading zero; trying every number up to the count would take far too long.
    struct Case {
        const char* text;
        QStringList stored;
        int selected;
    } cases[] = {
        { "", { s("<Artist> - <Title>") }, 0 },
        { "[CustomFormat]\nFFlistcount=-1\nFF0=<Title>\n", { s("<Artist> - <Title>") }, 0 },
        { "[CustomFormat]\nFFlistcount=0\nFF0=<Title>\n", {}, -1 },
        { "[CustomFormat]\nFFlistcount=3\nFF0=<Title>\nFF1=bad\nFF2=<artist> - <title>\n",
            { s("<Title>"), s("<artist> - <title>") }, 1 },
        { "[CustomFormat]\nFFlistcount=2\nFF0=<A>\nFF2=<B>\n", { s("<A>") }, -1 },
        { "[CustomFormat]\nFFlistcount=-5\nFF0=<A>\n", {}, -1 },
        { "[CustomFormat]\nFFlistcount=2000000000\nFF1=<A>\nFF01=<B>\nFF1999999999=<C>\n", { s("<A>"), s("<C>") }, -1 },
    };
    for (const Case& c : cases) {
        const Settings st = loadText(c.text);
        EXPECT_EQ(st.formats.file.stored, c.stored) << c.text;
        EXPECT_EQ(st.formats.file.selectedIndex(), c.selected) << c.text;
        // None of the texts has a FilenameFormat key, so the active format stays the default
        // whatever happens to the list.
        EXPECT_EQ(st.formats.file.current, s("<Artist> - <Title>")) << c.text;
    }
}

TEST(SettingsModel, InvalidStoredFormatsAreDroppedWithTheParsersMessages)
{
    QList<DroppedFormat> dropped;
    const Settings st = loadText("[CustomFormat]\n"
                                 "FilenameFormat=no tokens\n"
                                 "DirFormat=<Artist>/\n"
                                 "DFlistcount=2\n"
                                 "DF0=plain\n"
                                 "DF1=<Artist>/\n",
        &dropped);
    // A refused active format is replaced by the default, not by an empty text.
    EXPECT_EQ(st.formats.file.current, s("<Artist> - <Title>"));
    EXPECT_EQ(st.formats.dir.current, s("<Artist>/"));
    EXPECT_EQ(st.formats.dir.stored, QStringList { s("<Artist>/") });
    // DF0 is dropped, so DF1 becomes entry 0 and the index counts the entries that are left, not
    // the key numbers.
    EXPECT_EQ(st.formats.dir.selectedIndex(), 0);
    // Entries are reported in reading order, the file formats before the folder formats.
    ASSERT_EQ(dropped.size(), 2);
    EXPECT_EQ(dropped[0].key, s("FilenameFormat"));
    EXPECT_EQ(dropped[0].text, s("no tokens"));
    EXPECT_EQ(dropped[0].messages, QStringList { s("Invalid Format") });
    EXPECT_EQ(dropped[1].key, s("DF0"));
    EXPECT_EQ(dropped[1].messages, QStringList { s("Invalid Format") });
}

TEST(SettingsModel, SavedSelectedFormatAndLeftoverKeys)
{
    IniFile ini = IniFile::fromBytes("[CustomFormat]\nFFlistcount=3\nFF0=<A>\nFF1=<B>\nFF2=<C>\n");
    Settings st = LoadAllSettings(ini, fakeValidators());
    st.formats.file.stored = { s("<Artist> - <Title>") };
    // Differs from the stored entry in case only, which is enough for the two to count as the same
    // format.
    st.formats.file.current = s("<artist> - <TITLE>");
    SaveAllSettings(ini, st);
    // The selected entry's spelling is saved; keys above the count stay.
    EXPECT_EQ(ini.readString(s("CustomFormat"), s("FilenameFormat")), s("<Artist> - <Title>"));
    EXPECT_EQ(ini.readInt(s("CustomFormat"), s("FFlistcount"), 0), 1);
    EXPECT_EQ(ini.readString(s("CustomFormat"), s("FF2")), s("<C>"));
    // FF2 is still in the file, but the count of 1 hides it from the next load.
    EXPECT_EQ(LoadAllSettings(ini, fakeValidators()).formats.file.stored, st.formats.file.stored);
}

TEST(SettingsModel, CopyTagOptions)
{
    // An odd digit means on and an even one off, so "3232323" reads like "1010101". A letter
    // counts as off, and a value with fewer than seven characters gives the default of all on.
    struct Case {
        const char* value;
        std::array<bool, 7> fields;
    } cases[] = {
        { "1010101", { true, false, true, false, true, false, true } },
        { "111", kAllOn },
        { "0000000", {} },
        { "3232323", { true, false, true, false, true, false, true } },
        { "a000001", { false, false, false, false, false, false, true } },
    };
    for (const Case& c : cases) {
        const Settings st = loadText(QByteArray("[Preferences]\nbpromptcopy=0\narCopyTag=") + c.value + "\n");
        EXPECT_EQ(st.prefs.copyFields, c.fields) << c.value;
        EXPECT_FALSE(st.prefs.promptCopy);
        // Starts empty, so the text read back comes from the save alone. Odd input is written in
        // its plain form: "3232323" becomes 1010101.
        IniFile out;
        SavePreferences(out, st.prefs);
        EXPECT_EQ(out.readString(s("Preferences"), s("arCopyTag")), formatBitString(c.fields));
    }
}

TEST(SettingsModel, ExportColumnCountRule)
{
    // An element counts only with its closing comma, and the count says how many to take. "3,1,5,"
    // with count 2 gives 3 and 1, but "3,1," with count 3 gives the default list, as does a count
    // of 0. Column 22 is the highest allowed, so 23 and -1 also lead to the default.
    struct Case {
        const char* text;
        QList<int> v1;
        bool prompt;
    } cases[] = {
        { "ID3v1Export=3,1,\nID3v1nExport=3\n", range(22), true },
        { "ID3v1Export=3,1,\nID3v1nExport=2\n", { 3, 1 }, true },
        { "ID3v1Export=3,1,5,\nID3v1nExport=2\nbpromptID3v1=0\n", { 3, 1 }, false },
        { "ID3v1Export=\nID3v1nExport=2\nbpromptID3v1=0\n", range(22), false },
        { "ID3v1Export=3,1,\nID3v1nExport=0\n", range(22), true },
        { "ID3v1Export=22,\nID3v1nExport=1\n", { 22 }, true },
        { "ID3v1Export=23,\nID3v1nExport=1\n", range(22), true }, // no such column
        { "ID3v1Export=-1,\nID3v1nExport=1\n", range(22), true },
    };
    for (const Case& c : cases) {
        const Settings st = loadText(QByteArray("[Preferences]\n") + c.text);
        EXPECT_EQ(st.prefs.id3v1Export.columns, c.v1) << c.text;
        // The prompt flag is read on its own and holds even when the column list is refused.
        EXPECT_EQ(st.prefs.id3v1Export.prompt, c.prompt) << c.text;
        EXPECT_EQ(st.prefs.id3v2Export.columns, range(24)) << c.text;
    }
}

TEST(SettingsModel, PlacementNeedsAllSixValuesAndClampsTheTopLeftCorner)
{
    const QSize screen(1920, 1080), icon(32, 32);
    // A single -1 among the six values is enough to refuse the placement; the next text lacks y2
    // and is refused too.
    EXPECT_FALSE(placementToApply(
        loadText("[Version 1.2]\nflags=0\nshowCmd=1\nx1=-1\ny1=10\nx2=800\ny2=600\n").placement, screen, icon));
    EXPECT_FALSE(
        placementToApply(loadText("[Version 1.2]\nflags=0\nshowCmd=1\nx1=5\ny1=10\nx2=800\n").placement, screen, icon));

    // The values are flags, showCmd, x1, y1, x2 and y2. The corner may go no further than the
    // screen less one icon, 1920 - 32 = 1888 across and 1080 - 32 = 1048 down, so x1 = 3000
    // becomes 1888. x2 and y2 stay as stored even then, and corners left of or above the screen
    // are not moved.
    struct Case {
        WindowPlacement stored;
        WindowPlacement applied;
    } cases[] = {
        { { 0, 1, 100, 50, 900, 650 }, { 0, 1, 100, 50, 900, 650 } },
        { { 0, 1, 3000, 50, 3800, 650 }, { 0, 1, 1888, 50, 3800, 650 } },
        { { 0, 3, 1888, 2000, 2600, 2500 }, { 0, 3, 1888, 1048, 2600, 2500 } },
        { { 2, 1, 1887, 1047, 2000, 1100 }, { 2, 1, 1887, 1047, 2000, 1100 } },
        { { 0, 1, -300, -20, 500, 400 }, { 0, 1, -300, -20, 500, 400 } },
    };
    for (const Case& c : cases) {
        const auto applied = placementToApply(c.stored, screen, icon);
        // Has to stop the test here, since the next line reads the value.
        ASSERT_TRUE(applied.has_value());
        EXPECT_EQ(*applied, c.applied) << c.stored.x1 << "," << c.stored.y1;
    }
}

TEST(SettingsModel, ColumnOrderOnlyWhenCompleteWidthsUpToFirstBadPiece)
{
    // The first n elements must each end with a comma and together name every column from 0 to n -
    // 1 once. Anything after them is ignored, so "2,0,1,7," is fine for three columns, but a
    // repeated 2 or a 3 gives no order.
    struct OrderCase {
        const char* text;
        int n;
        std::optional<QList<int>> order;
    } orders[] = {
        { "2,0,1,", 3, QList<int> { 2, 0, 1 } },
        { "2,0,1", 3, std::nullopt },
        { "2,0,", 3, std::nullopt },
        { "2,,0,1,", 3, std::nullopt },
        { "", 3, std::nullopt },
        { "2,0,1,7,", 3, QList<int> { 2, 0, 1 } },
        { "2,2,1,", 3, std::nullopt },
        { "0,3,1,", 3, std::nullopt },
    };
    for (const OrderCase& c : orders)
        EXPECT_EQ(parseColumnOrder(QString::fromLatin1(c.text), c.n), c.order) << c.text;

    // Unlike an order, a partly readable list is of use: the widths before the first empty or
    // unfinished piece are kept, up to the column count. Values are cut to 16 bits, so 70000
    // becomes 4464 and -1 becomes 65535.
    struct WidthCase {
        const char* text;
        QList<int> widths;
    } widths[] = {
        { "80,120,", { 80, 120 } },
        { "100,50", { 100 } },
        { "5,,6,", { 5 } },
        { "1,2,3,4,", { 1, 2, 3 } },
        { "70000,-1,", { 70000 & 0xFFFF, 0xFFFF } },
    };
    for (const WidthCase& c : widths)
        EXPECT_EQ(parseColumnWidths(QString::fromLatin1(c.text), 3), c.widths) << c.text;
}

TEST(SettingsModel, TabThatDoesNotExistSelectsTheFirst)
{
    EXPECT_EQ(loadText("[CurrentTab]\nnTab=2\n").currentTab, 2);
    // Tabs 0 to 2 exist, which makes 3 the first number past the end.
    EXPECT_EQ(loadText("[CurrentTab]\nnTab=3\n").currentTab, 0);
    EXPECT_EQ(loadText("[CurrentTab]\nnTab=-1\n").currentTab, 0);
}
