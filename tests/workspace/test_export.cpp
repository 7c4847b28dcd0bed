/*
 * Checks how rows of a list become text and how that text reaches a file. The lower functions are
 * tested on their own: field writes one cell, headingLine and rowLine join cells into a line, and
 * exportText puts heading and rows together. exportSelectedRows is then tested as a whole, with
 * its selection, its column and file ending checks, its messages and its outcome. The records are
 * made in memory, so only the exported files touch the disk.
 */
#include "WorkspaceFixtures.h"

#include "platform/FaultInjection.h"
#include "workspace/Export.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zr;
using namespace zr::test;

namespace {

// Three files a, b and c with one front end and one temporary folder for each test. The front end
// is declared before the workspace because members are built in that order and ws is constructed
// from fe.
class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::vector<RecordInfo> specs;
        for (const char* p : { "/m/a.mp3", "/m/b.mp3", "/m/c.mp3" }) {
            RecordInfo s;
            s.path = QString::fromUtf8(p);
            // Position 3 of "/m/b.mp3" is the letter b, so the title becomes "Title b".
            s.title = QStringLiteral("Title ") + s.path.mid(3, 1);
            specs.push_back(s);
        }
        // Row 0 gets quotes in its title to show how each format treats them, and row 2 gets no
        // ID3v1.1 tag so that its TagInfo text differs.
        specs[0].title = QStringLiteral("Say \"Hi\"");
        specs[2].v1NoTag = 1;
        adopt(ws, specs);
    }

    RecordingFrontEnd fe;
    Workspace ws { fe };
    TempDir dir;
};

} // namespace

TEST_F(Export, WritesSelectedRowsInListOrderByteForByte)
{
    FileList& list = ws.list(ListKind::V1);
    // Row 2 is selected before row 0, yet the file must show row 0 first: the list's order counts,
    // not the order of selecting.
    list.selection().setSelected(2, true);
    list.selection().setSelected(0, true);
    const QString path = dir.file(QStringLiteral("out.txt"));
    ASSERT_EQ(exporting::exportSelectedRows(list, { 0, 1, 9, 22 }, path, fe), exporting::Outcome::Written);
    // The tab-separated form puts quotes around each field but does not double the quotes inside,
    // as "Say "Hi"" shows.
    EXPECT_EQ(readAll(path),
        QByteArray("\"FileName\"\t\"Title\"\t\"TagInfo\"\t\"Status\"\r\n"
                   "\"a.mp3\"\t\"Say \"Hi\"\"\t\"ID3v1.1 Tag\"\t\"OK\"\r\n"
                   "\"c.mp3\"\t\"Title c\"\t\"No ID3v1.1 Tag\"\t\"OK\"\r\n"));
    EXPECT_TRUE(fe.messages.isEmpty());
}

TEST(ExportLines, TabsAndLineBreaksInTextsBecomeOneSpaceEach)
{
    RecordingFrontEnd fe;
    Workspace ws { fe };
    RecordInfo s;
    s.path = QStringLiteral("/m/a\tb.mp3");
    s.title = QStringLiteral("one\ttwo\r\nthree\nfour\rfive");
    adopt(ws, { s });
    FileList& list = ws.list(ListKind::V1);
    // Each tab, CR or LF is replaced one for one, so the CR LF pair between two and three leaves
    // two spaces. The file name is treated the same way as the title.
    EXPECT_EQ(exporting::rowLine(list, 0, { 0, 1 }), QStringLiteral("\"a b.mp3\"\t\"one two  three four five\"\r\n"));
}

TEST_F(Export, DefaultColumnsGiveTwentyTwoFieldsPerLine)
{
    FileList& list = ws.list(ListKind::V1);
    list.selection().setSelected(0, true);
    list.selection().setSelected(1, true);
    const QString text = exporting::exportText(list, defaultExportColumns(ListKind::V1), list.selection().rows());
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // A heading and two rows make three lines, and the split adds an empty fourth piece after the
    // last CR LF.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].isEmpty()); // the last line ends with CR LF too
    for (int i = 0; i < 3; ++i) {
        // 21 tabs separate 22 fields. Status, column 22 of this list, is not among the default
        // export columns, so the heading ends with Emphasis.
        EXPECT_EQ(lines[i].count(QLatin1Char('\t')), 21) << i;
        EXPECT_TRUE(lines[i].startsWith(QLatin1Char('"')) && lines[i].endsWith(QLatin1Char('"')));
    }
    EXPECT_TRUE(lines[0].endsWith(QLatin1String("\"Emphasis\"")));
    // The ID3v2.x list exports its own tag texts.
    FileList& v2 = ws.list(ListKind::V2);
    // RecordInfo sets noLyrics and noPicture to 1 by default, hence the two No cells. Status is
    // column 24 here but 22 in the ID3v1.1 list, so column numbers past the shared ones cannot be
    // reused between the lists.
    EXPECT_EQ(
        exporting::rowLine(v2, 0, { 9, 22, 23, 24 }), QStringLiteral("\"ID3v2.x Tag\"\t\"No\"\t\"No\"\t\"OK\"\r\n"));
}

TEST_F(Export, ColumnsOutsideTheTableAreSkipped)
{
    FileList& list = ws.list(ListKind::V1);
    // Valid columns of this list run from 0 to 22, so 23 is the first one past the end. A skipped
    // column leaves no empty field and no extra tab behind.
    EXPECT_EQ(exporting::headingLine(list, { 0, 99, -1, 23, 1 }), QStringLiteral("\"FileName\"\t\"Title\"\r\n"));
    EXPECT_EQ(exporting::rowLine(list, 1, { 99, 0 }), QStringLiteral("\"b.mp3\"\r\n"));
    list.selection().setSelected(0, true);
    const QString path = dir.file(QStringLiteral("none.txt"));
    // When no valid column is left, the call ends before a file is created, even though a row is
    // selected. An empty column list ends the same way.
    EXPECT_EQ(exporting::exportSelectedRows(list, { 23, 40 }, path, fe), exporting::Outcome::NoColumns);
    EXPECT_EQ(exporting::exportSelectedRows(list, {}, path, fe), exporting::Outcome::NoColumns);
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ExportCsv, QuotesOnlyFieldsThatNeedIt)
{
    struct Case {
        const char* text;
        const char* written;
    };
    // A CSV field is quoted when it holds a comma, a quote or a line break, or has a space at its
    // edge, and quotes inside are then doubled. Tabs and line breaks are kept here, while the
    // tab-separated form turns them into spaces.
    const Case cases[] = {
        { "plain", "plain" },
        { "", "" },
        { "Say \"Hi\", now\tplease", "\"Say \"\"Hi\"\", now\tplease\"" },
        { "a,b", "\"a,b\"" },
        { "two\r\nlines", "\"two\r\nlines\"" },
        { " padded ", "\" padded \"" },
        { "it's", "it's" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(exporting::field(QString::fromUtf8(c.text), exporting::Format::Csv), QString::fromUtf8(c.written))
            << c.text;
    EXPECT_EQ(exporting::field(QStringLiteral("a\"b"), exporting::Format::Tab), QStringLiteral("\"a\"b\""));
}

TEST_F(Export, CsvFileHasCommaSeparatedLinesAndNeedsTheCsvEnding)
{
    FileList& list = ws.list(ListKind::V1);
    list.selection().setSelected(0, true);
    list.selection().setSelected(1, true);
    const QString txt = dir.file(QStringLiteral("out.txt"));
    // The outcome is called NotTxt for both formats; here it means that a .txt path was refused
    // for CSV.
    EXPECT_EQ(
        exporting::exportSelectedRows(list, { 0, 1 }, txt, fe, exporting::Format::Csv), exporting::Outcome::NotTxt);
    EXPECT_FALSE(QFile::exists(txt));
    const QString csv = dir.file(QStringLiteral("out.CSV"));
    // The ending is accepted in capitals, and column 99 is dropped without leaving a trailing
    // comma.
    ASSERT_EQ(exporting::exportSelectedRows(list, { 0, 1, 99 }, csv, fe, exporting::Format::Csv),
        exporting::Outcome::Written);
    EXPECT_EQ(readAll(csv), QByteArray("FileName,Title\r\na.mp3,\"Say \"\"Hi\"\"\"\r\nb.mp3,Title b\r\n"));
    // The rows were counted on the progress bar.
    ASSERT_FALSE(fe.progress.isEmpty());
    // Progress starts at 0 of 2, the total being the selected rows and not the three rows of the
    // list.
    EXPECT_EQ(fe.progress.first(), qMakePair(0, 2));
    EXPECT_TRUE(fe.lastStatus().contains(QStringLiteral("Exported 2 of 2 Files"))) << fe.lastStatus().toStdString();
}

TEST_F(Export, OnlyTxtPathsAreWritten)
{
    FileList& list = ws.list(ListKind::V1);
    list.selection().setSelected(1, true);
    const QString csv = dir.file(QStringLiteral("out.csv"));
    // The default format is the tab-separated one, which takes .txt in any case. A refused ending
    // is told by the outcome alone, with no message, as the last check shows.
    EXPECT_EQ(exporting::exportSelectedRows(list, { 0 }, csv, fe), exporting::Outcome::NotTxt);
    EXPECT_FALSE(QFile::exists(csv));
    const QString upper = dir.file(QStringLiteral("OUT.TXT"));
    EXPECT_EQ(exporting::exportSelectedRows(list, { 0 }, upper, fe), exporting::Outcome::Written);
    EXPECT_EQ(readAll(upper), QByteArray("\"FileName\"\r\n\"b.mp3\"\r\n"));
    EXPECT_TRUE(fe.messages.isEmpty());
}

TEST_F(Export, NothingSelectedShowsTheMessage)
{
    const QString path = dir.file(QStringLiteral("out.txt"));
    EXPECT_EQ(
        exporting::exportSelectedRows(ws.list(ListKind::V2), { 0 }, path, fe), exporting::Outcome::NothingSelected);
    EXPECT_EQ(fe.messageTexts(), QStringList({ QStringLiteral("No items were selected!\n") }));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(Export, ReplacesAnExistingFileAndNeverLeavesItHalfWritten)
{
    FileList& list = ws.list(ListKind::V1);
    list.selection().setSelected(0, true);
    // The old content is much longer than the new, so any rest of it would show in the final
    // comparison.
    const QString path = dir.write(QStringLiteral("old.txt"), QByteArray(10000, 'x'));

    faults::arm(faults::Op::Write, 1, 28, true);
    EXPECT_EQ(exporting::exportSelectedRows(list, { 0 }, path, fe), exporting::Outcome::Failed);
    // The fault has to be disarmed before the second export, which is expected to succeed on the
    // same path.
    faults::disarm();
    EXPECT_EQ(readAll(path), QByteArray(10000, 'x'));
    ASSERT_EQ(fe.messages.size(), 1);
    EXPECT_EQ(fe.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(fe.messages[0].text.contains(path));

    EXPECT_EQ(exporting::exportSelectedRows(list, { 0 }, path, fe), exporting::Outcome::Written);
    EXPECT_EQ(readAll(path), QByteArray("\"FileName\"\r\n\"a.mp3\"\r\n"));
}

TEST_F(Export, AFolderThatDoesNotExistIsReported)
{
    FileList& list = ws.list(ListKind::V1);
    list.selection().setSelected(0, true);
    // The outcome is the same as for a failed write, again with exactly one message.
    EXPECT_EQ(exporting::exportSelectedRows(list, { 0 }, dir.file(QStringLiteral("no/such/out.txt")), fe),
        exporting::Outcome::Failed);
    ASSERT_EQ(fe.messages.size(), 1);
    EXPECT_TRUE(fe.messages[0].text.contains(QLatin1String("ERROR: ")));
}

// Texts a spreadsheet would run as formulas are marked as text with a leading
// apostrophe in both formats, whichever column they are in; numbers, and
// texts that merely contain such a character, stay as they are.
TEST(ExportFormulas, CellsThatWouldRunAsFormulasGetAnApostrophe)
{
    struct Case {
        const char* title;
        const char* tab; // the title's field as each format writes it
        const char* csv;
    };
    // Signed numbers such as -5, +1.5 and -.5 stay as they are, but a lone minus sign or -2+3 is
    // marked. For a leading tab or CR the formats differ: the tab-separated form has already
    // turned it into a space, so nothing is left to mark, while CSV keeps the character and
    // therefore adds the apostrophe. The apostrophe is put on before the quoting, so it lands
    // inside the quotes.
    const Case cases[] = {
        { "=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"http://x\")\"", "\"'=HYPERLINK(\"\"http://x\"\")\"" },
        { "+cmd|' /C calc'!A0", "\"'+cmd|' /C calc'!A0\"", "'+cmd|' /C calc'!A0" },
        { "@SUM(1+1)", "\"'@SUM(1+1)\"", "'@SUM(1+1)" },
        { "-2+3", "\"'-2+3\"", "'-2+3" },
        { "-", "\"'-\"", "'-" },
        { "\t=1+1", "\" =1+1\"", "\"'\t=1+1\"" },
        { "\r=1+1", "\" =1+1\"", "\"'\r=1+1\"" },
        { "-5", "\"-5\"", "-5" },
        { "+1.5", "\"+1.5\"", "+1.5" },
        { "-.5", "\"-.5\"", "-.5" },
        { "1985", "\"1985\"", "1985" },
        { "a=b", "\"a=b\"", "a=b" },
        { " =1", "\" =1\"", "\" =1\"" },
        { "'quoted'", "\"'quoted'\"", "'quoted'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        RecordingFrontEnd fe;
        Workspace ws { fe };
        RecordInfo s;
        s.path = QStringLiteral("/m/a.mp3");
        s.title = QString::fromUtf8(c.title);
        adopt(ws, { s });
        FileList& list = ws.list(ListKind::V1);
        // Both lines are made from the same record, so a difference between them comes from the
        // format alone.
        const QString tab = exporting::rowLine(list, 0, { 1 }, exporting::Format::Tab);
        EXPECT_EQ(tab, QString::fromUtf8(c.tab) + QStringLiteral("\r\n"));
        const QString csv = exporting::rowLine(list, 0, { 1 }, exporting::Format::Csv);
        EXPECT_EQ(csv, QString::fromUtf8(c.csv) + QStringLiteral("\r\n"));
    }
}

// The file name is a cell like any other; so is every column of the
// ID3v2.x list.
TEST(ExportFormulas, FileNamesAndTagTextsOfBothListsAreCovered)
{
    RecordingFrontEnd fe;
    Workspace ws { fe };
    RecordInfo s;
    s.path = QStringLiteral("/m/=1+2.mp3");
    s.title = QStringLiteral("@title");
    adopt(ws, { s });
    // The name belongs to the file and is shared by both lists, so both must mark it in the same
    // way.
    for (const ListKind kind : { ListKind::V1, ListKind::V2 }) {
        FileList& list = ws.list(kind);
        EXPECT_EQ(exporting::rowLine(list, 0, { 0 }, exporting::Format::Csv), QStringLiteral("'=1+2.mp3\r\n"));
        EXPECT_EQ(exporting::rowLine(list, 0, { 0 }, exporting::Format::Tab), QStringLiteral("\"'=1+2.mp3\"\r\n"));
    }
    EXPECT_EQ(
        exporting::rowLine(ws.list(ListKind::V1), 0, { 1 }, exporting::Format::Csv), QStringLiteral("'@title\r\n"));
}
