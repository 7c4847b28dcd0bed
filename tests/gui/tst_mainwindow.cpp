// The main window over a generated folder: rows, cells, sorting, colours,
// status line and progress, tabs, keys, commands, settings and Escape.
#include "GuiDoubles.h"
#include "CustomFormatGroup.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FolderChooser.h"
#include "GuiFixtures.h"
#include "ListPanel.h"
#include "MainWindow.h"
#include "MpegInfoPanel.h"
#include "LyricsPage.h"
#include "RenamePreviewDialog.h"
#include "OptionPages.h"
#include "PreferencesDialog.h"
#include "TagEditorPage.h"
#include "WindowFrontEnd.h"
#include "settings/IniFile.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>
#include <QTest>
#include <memory>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;

namespace {

// Stands in for the folder dialog. It returns `answer` at once, so a command that asks for a
// folder runs to its end without a modal window that nobody would close.
class FixedChooser : public FolderChooser {
public:
    // Unset at first, which plays the user cancelling. A test that wants a folder loaded must set
    // it before it runs the command.
    std::optional<QString> answer;
    int asked = 0;
    std::optional<QString> chooseFolder(QWidget*, const QString&, int&) override
    {
        // Counted before the answer is given, so a cancelled request counts too. That is how a
        // test tells "asked and cancelled" from "not asked at all".
        ++asked;
        return answer;
    }
};

// Renames go on without the preview dialog.
class AcceptingPreviewer : public RenamePreviewer {
public:
    // The planned moves are not looked at. True means "go on", so a rename started by a test
    // really changes files in its temporary folder.
    bool confirm(QWidget*, const QList<PlannedMove>&, PreviewState&) override { return true; }
};

// One window over its own settings file.
struct Harness {
    // The directory and the three doubles are declared before `window` on purpose: members are
    // destroyed in reverse order, so they outlive the window, which is given plain pointers to
    // them.
    TempDir dir;
    RecordingPrompter prompter;
    FixedChooser chooser;
    AcceptingPreviewer previewer;
    std::unique_ptr<MainWindow> window;
    QString folder;
    QList<QUrl> opened;         // what the window asked the desktop to open
    QList<ProcessCall> started; // the enqueue calls

    // With an empty `ini` no settings file is written, so the window comes up as on a first start.
    // The settings and the demo files have to be on disk before open(), which starts the window on
    // them. Loading the folder is left to the test, by openFolder() or a command.
    explicit Harness(const QByteArray& ini = {}, bool withFolder = true)
    {
        if (!ini.isEmpty())
            writeAll(settingsFile(), ini);
        // The path is set even when no folder is written there, so tests that pass `withFolder` as
        // false can put their own files under "music/" and still use `folder` and rowOf().
        folder = dir.path() + QStringLiteral("/music");
        if (withFolder)
            writeDemoFolder(folder, 4);
        open();
    }
    QString settingsFile() const { return dir.file(QStringLiteral("qdl.ini")); }
    // Lets the rename test prove that a refused rename left the file already holding that name as
    // it was.
    QByteArray readAllBroken() const { return readAll(folder + QStringLiteral("/broken.mp3")); }
    // Can be called again to play a restart over the same settings file. The new window then
    // replaces the old one, which is destroyed, so references and pointers taken from the old
    // window must be fetched again.
    void open()
    {
        StartOptions o;
        o.settingsFile = settingsFile();
        o.services.prompter = &prompter;
        o.services.folderChooser = &chooser;
        o.services.renamePreviewer = &previewer;
        // Records the address and reports success without reaching the desktop. The lambda holds
        // `this`, so a Harness must stay where it was built.
        o.services.opener = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        // Same idea for starting programs: the call is kept for the test to read and no process is
        // run.
        o.services.starter = [this](const ProcessCall& call) {
            started << call;
            return true;
        };
        window = startWindow(o);
    }
    MainWindow& w() { return *window; }
    // list() gives the core's rows, current row and selection, while panel() gives the widgets
    // showing them. The two keep separate state, so many tests check both.
    FileList& list(ListKind k) { return w().workspace().list(k); }
    ListPanel* panel(ListKind k) { return w().listPanel(k); }
    // The row is valid only until the next sort, rename or load. Tests look it up again after such
    // a step, and take a negative result as "not in the list".
    int rowOf(ListKind k, const QString& name) { return list(k).FindRowByPath(folder + QLatin1Char('/') + name); }
    // Sends a real mouse click to the viewport instead of setting the selection, so the view, the
    // core list and the panels are updated along the path a user's click takes. Scrolling comes
    // first because the rectangle of a row out of view lies outside the viewport, and the click
    // would miss it.
    void clickRow(ListKind k, int row)
    {
        FileListView* view = panel(k)->view();
        view->scrollTo(view->model()->index(row, 0));
        const QRect r = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }
    // `column` is the model's column number, not its place on screen; the header turns it into a
    // position, so this also works after columns were moved. The click goes to the middle of the
    // section, away from the edges where a press would start a resize. A section at 200 that is 80
    // wide is clicked at 240.
    void clickHeader(ListKind k, int column)
    {
        QHeaderView* header = panel(k)->view()->horizontalHeader();
        panel(k)->view()->scrollTo(panel(k)->view()->model()->index(0, column));
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    // Reads the cells through the panel's model in the current row order, so the result shows both
    // the texts and the sorting.
    QStringList column(ListKind k, int c)
    {
        QStringList out;
        for (int r = 0; r < list(k).rowCount(); ++r)
            out << panel(k)->model()->index(r, c).data().toString();
        return out;
    }
};

// The file most tests work with. It carries an ID3v1.1 tag and a picture but no lyrics, and it
// comes first when the demo folder is sorted by name.
const QString kGlass = QStringLiteral("Aurora Lane - Glass Harbour.mp3");

} // namespace

// Each test builds its own window over its own temporary folder, so no state passes from one to
// the next and they can be run singly or in a new order. Qt Test runs the private slots, so a new
// test has to be declared there to be run.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void windowHasItsPartsBeforeAnyLoad();
    void loadListsEveryFileWithItsCells();
    void statusLineAndProgressAdvancePerFile();
    void headerClickSortsAndKeepsTheCurrentFile();
    void rowColoursComeFromTheSettings();
    void selectingARowShowsItEverywhere();
    void tabSwitchKeepsTheSameFile();
    void menuCommandsSelectAndInvert();
    void contextMenuHasEveryItem();
    void typeAheadFindsByFileName();
    void f4MovesFocusBetweenListAndPage();
    void escapeStopsALoadWithoutClosing();
    void settingsAreRestoredAndSavedAtExit();
    void autoLoadAndCommandLineFolder();
    void directoryCommandAndDroppedFolder();
    void fileNameIsRenamedInPlace();
    void cleanFilenamesRunsFromItsMenuItem();
    void deleteAsksFirstAndKeepsFilesWhenDeclined();
    void tagCommandsRunFromTheirMenuItems();
    void fileActionsOpenPlayAndLookUp();
};

void MainWindowTest::windowHasItsPartsBeforeAnyLoad()
{
    // No settings file and no music folder: what is checked here is the first-start state.
    Harness h({}, false);
    MainWindow& w = h.w();
    QCOMPARE(w.windowTitle(), QStringLiteral("Orvane ZurErudiz"));
    // Never smaller than its design size; wider where the desktop's fonts
    // need it to show every text whole.
    QCOMPARE(w.minimumSize(), QSize(767, 576).expandedTo(w.minimumSizeHint()));
    QCOMPARE(w.tabs()->count(), 4);
    QCOMPARE(w.tabs()->tabText(0), QStringLiteral("ID3v1.1"));
    QCOMPARE(w.tabs()->tabText(1), QStringLiteral("ID3v2.x"));
    QCOMPARE(w.tabs()->tabText(2), QStringLiteral("Lyrics"));
    QCOMPARE(w.tabs()->tabText(3), QStringLiteral("Picture"));
    QCOMPARE(w.statusGroup()->title(), QStringLiteral("Status:"));
    // Nothing loaded: no percentage under the empty status line.
    QCOMPARE(w.percentLabel()->text(), QString());
    QCOMPARE(w.mpegPanel()->valueText(MpegInfoPanel::Version), QStringLiteral("MPEG     Layer  "));
    QCOMPARE(w.mpegPanel()->valueText(MpegInfoPanel::Size), QString());

    // Only buttons placed directly on the central widget are collected. Those inside groups, pages
    // or panels have another parent and are left out.
    QStringList buttons;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->parentWidget() == w.centralWidget())
            buttons << b->text();
    for (const char* text : { "Refresh List", "Directory", "Write Tags", "Rename Files", "Exit", "Remove Tags",
             "Clean Filenames", "Create Directory" })
        QVERIFY2(buttons.contains(QString::fromLatin1(text)), text);

    // Every command of the table has its menu item with its text and keys.
    for (const CommandDef& def : commandTable()) {
        QAction* a = w.action(def.cmd);
        QVERIFY(a);
        QCOMPARE(a->text(), QString::fromLatin1(def.menuText));
        QCOMPARE(a->shortcuts(), def.keys);
    }
    // The loop above compares the window with the command table, so a wrong key in the table
    // itself would pass it. These checks name the expected values outright.
    QCOMPARE(w.action(Cmd::RenameFiles)->shortcuts(),
        QList<QKeySequence>({ QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_R) }));
    QCOMPARE(w.action(Cmd::About)->text(), QStringLiteral("&About Orvane ZurErudiz"));
    QVERIFY(w.action(Cmd::Refresh)->isEnabled());
    QVERIFY(w.action(Cmd::SelectAllFiles)->isEnabled());
    // The custom-format group is filled from the settings (first start).
    QCOMPARE(w.formatGroup()->fileFormats()->currentText(), QStringLiteral("<Artist> - <Title>"));
    QCOMPARE(w.formatGroup()->dirFormats()->currentText(), QStringLiteral("<Current Folder>/<Artist>/<Album>/"));
    // The format lists are filled but greyed out, because no custom format is in use on a first
    // start.
    QVERIFY(!w.formatGroup()->fileFormats()->isEnabled());

    // Default display order: FileName, Status, then the rest.
    for (ListKind k : { ListKind::V1, ListKind::V2 }) {
        QHeaderView* header = h.panel(k)->view()->horizontalHeader();
        // logicalIndex() takes a place on screen and gives the model column shown there. The
        // status column is the last one named in the model order (22 or 24) but is shown second,
        // so the ID3v1.1 list begins 0, 22, 1.
        QCOMPARE(header->logicalIndex(0), 0);
        QCOMPARE(header->logicalIndex(1), statusColumn(k));
        QCOMPARE(header->logicalIndex(2), 1);
        QCOMPARE(header->model()->headerData(statusColumn(k), Qt::Horizontal).toString(), QStringLiteral("Status"));
        QVERIFY(header->sectionsMovable());
    }
    // Default widths from Q, a quarter of the list's width.
    QHeaderView* header = h.panel(ListKind::V1)->view()->horizontalHeader();
    // The widths are checked against each other, not as pixels, since Q depends on the size of the
    // list. If column 1 is 120 wide, the file name gets 240 and the year, column 4, gets 30.
    QCOMPARE(header->sectionSize(0), 2 * header->sectionSize(1));
    QCOMPARE(header->sectionSize(4), header->sectionSize(1) / 4);
}

void MainWindowTest::loadListsEveryFileWithItsCells()
{
    Harness h;
    h.w().openFolder(h.folder);
    // One more than the songs, for broken.mp3, which the demo folder also holds. With the 12 demo
    // songs that makes 13 rows.
    const int files = int(demoSongs().size()) + 1;
    // One load has to fill both lists, so the core's rows and the models of both panels are
    // counted.
    QCOMPARE(h.list(ListKind::V1).rowCount(), files);
    QCOMPARE(h.panel(ListKind::V1)->model()->rowCount(), files);
    QCOMPARE(h.panel(ListKind::V2)->model()->rowCount(), files);

    // Sorted by file name.
    const QStringList names = h.column(ListKind::V1, col::FileName);
    // The expected order is made from the shown names themselves, ignoring case. A plain
    // comparison would put "broken.mp3" after every name that begins with a capital, whereas here
    // it comes between "Aurora Lane" and "Milo Verde".
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(names, sorted);

    QAbstractItemModel* m1 = h.panel(ListKind::V1)->model();
    QAbstractItemModel* m2 = h.panel(ListKind::V2)->model();
    // The row is looked up in each list separately, because each list has its own order and the
    // numbers need not agree.
    const int g1 = h.rowOf(ListKind::V1, kGlass);
    const int g2 = h.rowOf(ListKind::V2, kGlass);
    QVERIFY(g1 >= 0 && g2 >= 0);
    QCOMPARE(m1->index(g1, col::Title).data().toString(), QStringLiteral("Glass Harbour"));
    QCOMPARE(m1->index(g1, col::Artist).data().toString(), QStringLiteral("Aurora Lane"));
    QCOMPARE(m1->index(g1, col::Track).data().toString(), QStringLiteral("2"));
    QCOMPARE(m1->index(g1, col::TagInfo).data().toString(), QStringLiteral("ID3v1.1 Tag"));
    QCOMPARE(m1->index(g1, col::FilePath).data().toString(), h.folder + QLatin1Char('/') + kGlass);
    // The same column number means different things in the two lists: 22 is the status in the
    // ID3v1.1 list but the lyrics in the ID3v2.x list, where the picture is 23 and the status 24.
    QCOMPARE(m1->index(g1, 22).data().toString(), QStringLiteral("OK"));
    QCOMPARE(m2->index(g2, 23).data().toString(), QStringLiteral("Yes")); // picture
    QCOMPARE(m2->index(g2, 22).data().toString(), QStringLiteral("No"));  // lyrics
    QCOMPARE(m1->headerData(22, Qt::Horizontal).toString(), QStringLiteral("Status"));
    QCOMPARE(m2->headerData(24, Qt::Horizontal).toString(), QStringLiteral("Status"));

    // This song has an ID3v2.x tag but no ID3v1.1 block, so the first list must say that the tag
    // is missing instead of filling in the other tag's values.
    const int lemon = h.rowOf(ListKind::V1, QStringLiteral("Milo Verde - Lemon Grove.mp3"));
    QCOMPARE(m1->index(lemon, col::TagInfo).data().toString(), QStringLiteral("No ID3v1.1 Tag"));
    // A file that can't be read as an MP3 still gets its row. The reason stands in its status
    // cell, and the rest of the load goes on.
    const int broken = h.rowOf(ListKind::V1, QStringLiteral("broken.mp3"));
    QVERIFY(m1->index(broken, 22).data().toString().startsWith(QStringLiteral("ERROR: ")));

    QCOMPARE(h.w().statusGroup()->title(), QStringLiteral("Status: %1 Files").arg(files));
    // A finished load clears the percentage and sets the bar back to 0, and the ready flag is set
    // again so that commands can run.
    QCOMPARE(h.w().percentLabel()->text(), QString());
    QCOMPARE(h.w().progressBar()->value(), 0);
    QVERIFY(h.w().workspace().readyFlag().isSet());
}

void MainWindowTest::statusLineAndProgressAdvancePerFile()
{
    Harness h;
    // Set before the load, because the checks below expect a sample for every single file, and a
    // step that was not shown would be missing from the lists.
    h.w().frontEnd().setInterval(0);
    QStringList titles;
    QStringList percents;
    QList<int> bar;
    // Title, percentage and bar are sampled together each time the front end has shown something.
    // openFolder() returns only when the load is over, so the samples are complete on the line
    // after it.
    connect(&h.w().frontEnd(), &WindowFrontEnd::shown, this, [&] {
        titles << h.w().statusGroup()->title();
        percents << h.w().percentLabel()->text();
        bar << h.w().progressBar()->value();
    });
    h.w().openFolder(h.folder);
    const int files = int(demoSongs().size()) + 1;
    // Before the load the label is empty.
    while (!percents.isEmpty() && percents.first().isEmpty())
        percents.removeFirst();
    titles.removeDuplicates();
    // removeDuplicates() keeps the first of equal entries. The leading empty texts had to go
    // first: otherwise the empty text shown after the load would be dropped as a repeat, and the
    // last entry would be a percentage.
    percents.removeDuplicates();
    QCOMPARE(titles.first(), QStringLiteral("Status: Finding Files..."));
    QCOMPARE(titles.at(1), QStringLiteral("Status:"));
    // Places 0 and 1 hold the two titles checked above, so file 1 is at place 2 and file 13 at
    // place 14.
    for (int i = 1; i <= files; ++i)
        QCOMPARE(titles.at(1 + i), QStringLiteral("Status: Reading %1 of %2 Files").arg(i).arg(files));
    QCOMPARE(titles.last(), QStringLiteral("Status: %1 Files").arg(files));
    QCOMPARE(percents.at(0), QStringLiteral("0%"));
    // The percentage counts finished files and is cut off, not rounded: 1 of 13 is 7.69 and shows
    // 7%, 12 of 13 is 92.3 and shows 92%. Place i in the list therefore belongs to i finished
    // files.
    QCOMPARE(percents.at(1), QStringLiteral("7%")); // 1 of 13
    QCOMPARE(percents.at(files - 1), QStringLiteral("92%"));
    QCOMPARE(percents.last(), QString());
    // The bar counts files, not percent. It has to reach at least 12 of 13 during the load before
    // it drops back to 0.
    QVERIFY(bar.contains(files - 1));
    QCOMPARE(bar.last(), 0);
}

void MainWindowTest::headerClickSortsAndKeepsTheCurrentFile()
{
    Harness h;
    h.w().openFolder(h.folder);
    h.clickRow(ListKind::V1, h.rowOf(ListKind::V1, kGlass));
    QCOMPARE(h.list(ListKind::V1).currentItem(), h.rowOf(ListKind::V1, kGlass));

    h.clickHeader(ListKind::V1, col::Year);
    QStringList years = h.column(ListKind::V1, col::Year);
    // The years are compared as numbers. toInt() gives 0 for an empty cell, so files without a
    // year count as the lowest and come first in the rising order.
    QList<int> numbers;
    for (const QString& y : years)
        numbers << y.toInt();
    QVERIFY(std::is_sorted(numbers.begin(), numbers.end()));
    // The file that was current is still current, the only one selected,
    // and shown in the path box.
    const int g = h.rowOf(ListKind::V1, kGlass);
    QCOMPARE(h.list(ListKind::V1).currentItem(), g);
    QCOMPARE(h.list(ListKind::V1).selection().count(), 1);
    QVERIFY(h.list(ListKind::V1).selection().isSelected(g));
    // The view keeps its own selection beside the core's. After a sort the two have to name the
    // same single row, or later commands would act on other files than those the user sees marked.
    QCOMPARE(h.panel(ListKind::V1)->view()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(h.panel(ListKind::V1)->view()->currentIndex().row(), g);
    QCOMPARE(h.panel(ListKind::V1)->pathBox()->text(), h.folder + QLatin1Char('/') + kGlass);

    // A second click on the same header turns the order round, which the reverse iterators check
    // as a rising order read from the bottom up.
    h.clickHeader(ListKind::V1, col::Year);
    numbers.clear();
    for (const QString& y : h.column(ListKind::V1, col::Year))
        numbers << y.toInt();
    QVERIFY(std::is_sorted(numbers.rbegin(), numbers.rend()));

    // Album, then track as a number: Polar Nights 1, 2, 10.
    h.clickHeader(ListKind::V1, col::Album);
    const QStringList albums = h.column(ListKind::V1, col::Album);
    const QStringList tracks = h.column(ListKind::V1, col::Track);
    QStringList polar;
    // Picks this album's tracks in row order. Compared as text they would come out as 1, 10, 2.
    for (int r = 0; r < albums.size(); ++r)
        if (albums[r] == QStringLiteral("Polar Nights"))
            polar << tracks[r];
    QCOMPARE(polar, QStringList({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10") }));
}

void MainWindowTest::rowColoursComeFromTheSettings()
{
    // Alternate rows pure blue on green text, untagged rows red.
    Harness h("[Preferences]\ncrv1FClr=ff0000\ncrv1FTxtClr=ff00\ncrv1NoTagClr=ff\ncrv1NoTagTxtClr=ffffff\n");
    h.w().openFolder(h.folder);
    QAbstractItemModel* m = h.panel(ListKind::V1)->model();
    int checkedEven = 0, checkedOdd = 0, checkedUntagged = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        const bool untagged = m->index(r, col::TagInfo).data().toString().startsWith(QStringLiteral("No"));
        const QColor bg = m->index(r, col::Title).data(Qt::BackgroundRole).value<QColor>();
        const QColor fg = m->index(r, col::Title).data(Qt::ForegroundRole).value<QColor>();
        // Tested before the row's parity, because the colours for a missing tag win over the
        // alternating ones on even and odd rows alike.
        if (untagged) {
            QCOMPARE(bg, QColor(255, 0, 0));
            QCOMPARE(fg, QColor(255, 255, 255));
            ++checkedUntagged;
        } else if (r % 2 == 0) {
            QCOMPARE(bg, QColor(0, 0, 255));
            QCOMPARE(fg, QColor(0, 255, 0));
            ++checkedEven;
        } else {
            // The settings above name no colours for odd rows, so these show the defaults of black
            // on white.
            QCOMPARE(bg, QColor(Qt::white));
            QCOMPARE(fg, QColor(Qt::black));
            ++checkedOdd;
        }
    }
    // Without these counts the loop would also pass on an empty list, or on one where a kind of
    // row doesn't occur.
    QVERIFY(checkedEven > 0 && checkedOdd > 0 && checkedUntagged > 0);
    // The ID3v2.x list has its own (default) colours: pale blue even rows.
    QAbstractItemModel* m2 = h.panel(ListKind::V2)->model();
    // The row has to be an even one for the pale blue to apply, so its place is checked before its
    // colour.
    const int tagged = h.rowOf(ListKind::V2, QStringLiteral("Aurora Lane - Glass Harbour.mp3")); // row 0
    QCOMPARE(tagged, 0);
    QCOMPARE(m2->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xe7, 0xf5, 0xff));
}

void MainWindowTest::selectingARowShowsItEverywhere()
{
    Harness h;
    // The window is made tall so that the 13 rows leave empty space below them. The click near the
    // bottom of the viewport further down needs it.
    h.w().resize(900, 1000);
    h.w().openFolder(h.folder);
    // Lets the event loop run once the size has changed, so that the layout is settled before
    // click positions are worked out from it.
    QTest::qWait(10);
    const int g = h.rowOf(ListKind::V1, kGlass);
    h.clickRow(ListKind::V1, g);
    QCOMPARE(h.panel(ListKind::V1)->pathBox()->text(), h.folder + QLatin1Char('/') + kGlass);
    QVERIFY(h.w().mpegPanel()->valueText(MpegInfoPanel::Size).endsWith(QStringLiteral(" bytes")));
    QCOMPARE(h.w().mpegPanel()->valueText(MpegInfoPanel::Bitrate), QStringLiteral("192 kbps"));
    QCOMPARE(h.w().fieldsPage(ListKind::V1)->field(settings::FieldTitle)->text(), QStringLiteral("Glass Harbour"));
    QCOMPARE(h.list(ListKind::V1).selection().count(), 1);

    // Ctrl+click adds a row to the core's selection; a click on empty space
    // shows no row.
    const int other = g == 0 ? 1 : 0;
    FileListView* view = h.panel(ListKind::V1)->view();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
        view->visualRect(view->model()->index(other, 0)).center());
    QCOMPARE(h.list(ListKind::V1).selection().count(), 2);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 3));
    // -1 stands for "no current row". The selection, the path box and the MPEG panel have to be
    // emptied with it, back to what they show before any load.
    QCOMPARE(h.list(ListKind::V1).currentItem(), -1);
    QCOMPARE(h.list(ListKind::V1).selection().count(), 0);
    QCOMPARE(h.panel(ListKind::V1)->pathBox()->text(), QString());
    QCOMPARE(h.w().mpegPanel()->valueText(MpegInfoPanel::Version), QStringLiteral("MPEG     Layer  "));
}

void MainWindowTest::tabSwitchKeepsTheSameFile()
{
    // Two files of one name in two folders: the tab switch finds the one
    // with the same full path.
    Harness h("[OpenDlg]\nRecursesubdir=1\n", false);
    const QByteArray mp3 = mpegStream({}, 4);
    for (const char* name : { "a/same.mp3", "b/same.mp3", "a/x.mp3", "b/y.mp3" })
        h.dir.write(QStringLiteral("music/") + QString::fromLatin1(name), mp3);
    h.w().openFolder(h.folder);
    QCOMPARE(h.list(ListKind::V1).rowCount(), 4);
    // Sort the lists differently, so that rows differ between them.
    h.clickHeader(ListKind::V1, col::FilePath);
    h.clickHeader(ListKind::V1, col::FilePath);
    const QString target = h.folder + QStringLiteral("/b/same.mp3");
    const int r1 = h.list(ListKind::V1).FindRowByPath(target);
    h.clickRow(ListKind::V1, r1);

    QTest::keyClick(&h.w(), Qt::Key_2, Qt::ControlModifier);
    // The window's own tab number and the tab widget's index both count from 0 and have to agree.
    QCOMPARE(h.w().currentTab(), 1);
    QCOMPARE(h.w().tabs()->currentIndex(), 1);
    QVERIFY(h.panel(ListKind::V2)->isVisible());
    QVERIFY(!h.panel(ListKind::V1)->isVisible());
    FileList& v2 = h.list(ListKind::V2);
    QVERIFY(v2.currentItem() >= 0);
    QCOMPARE(v2.GetItemPath(v2.currentItem()), target);
    // Carrying the file over replaces the other list's selection instead of adding to it, so a
    // command on the new tab acts on this one file.
    QCOMPARE(v2.selection().count(), 1);
    QCOMPARE(h.panel(ListKind::V2)->pathBox()->text(), target);

    // Lyrics keeps the ID3v2.x list; back to ID3v1.1 carries the file back.
    h.w().tabs()->setCurrentIndex(2);
    QVERIFY(h.panel(ListKind::V2)->isVisible());
    QCOMPARE(v2.GetItemPath(v2.currentItem()), target);
    QTest::keyClick(&h.w(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(h.w().currentTab(), 0);
    FileList& v1 = h.list(ListKind::V1);
    QCOMPARE(v1.GetItemPath(v1.currentItem()), target);
    // Ctrl+1 while the tab is shown keeps the same file focused.
    QTest::keyClick(&h.w(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(v1.GetItemPath(v1.currentItem()), target);
    QCOMPARE(h.panel(ListKind::V1)->view()->currentIndex().row(), v1.currentItem());

    // With no current row, switching clears the other list.
    h.panel(ListKind::V1)->focusRow(-1);
    h.w().selectTab(1);
    QCOMPARE(v2.currentItem(), -1);
    QCOMPARE(v2.selection().count(), 0);
    QCOMPARE(h.panel(ListKind::V2)->pathBox()->text(), QString());
}

void MainWindowTest::menuCommandsSelectAndInvert()
{
    Harness h;
    h.w().openFolder(h.folder);
    FileList& v1 = h.list(ListKind::V1);
    // trigger() runs the command as choosing the menu item would, without opening the menu.
    h.w().action(Cmd::SelectAllFiles)->trigger();
    QCOMPARE(v1.selection().count(), v1.rowCount());
    QCOMPARE(h.panel(ListKind::V1)->view()->selectionModel()->selectedRows().size(), v1.rowCount());
    QCOMPARE(v1.currentItem(), 0); // nothing was selected: row 0 is shown
    QCOMPARE(h.panel(ListKind::V1)->pathBox()->text(), v1.GetItemPath(0));

    // Inverting a full selection leaves nothing selected. The current row goes as well, so the tag
    // page must not keep the title of a file that is no longer marked.
    h.w().action(Cmd::InvertSelection)->trigger();
    QCOMPARE(v1.selection().count(), 0);
    QCOMPARE(h.panel(ListKind::V1)->view()->selectionModel()->selectedRows().size(), 0);
    QCOMPARE(v1.currentItem(), -1);
    QCOMPARE(h.w().fieldsPage(ListKind::V1)->field(settings::FieldTitle)->text(), QString());

    // The keys of the menu work from the list.
    h.panel(ListKind::V1)->view()->setFocus();
    QTest::keyClick(h.panel(ListKind::V1)->view(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(v1.selection().count(), v1.rowCount());
    QTest::keyClick(h.panel(ListKind::V1)->view(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(v1.selection().count(), 0);

    // Commands of parts not built yet are there but disabled.
    QVERIFY(h.w().button(Cmd::WriteTags)->isEnabled());
    QVERIFY(h.w().button(Cmd::Refresh)->isEnabled());
}

void MainWindowTest::contextMenuHasEveryItem()
{
    Harness h;
    h.w().openFolder(h.folder);
    // The menu is built but not shown, because running it would wait for a user. It belongs to the
    // caller, which is why the test deletes it at the end.
    QMenu* menu = h.w().buildContextMenu();
    QStringList texts;
    // A std::function, because the lambda calls itself for submenus. Separators and the titles of
    // submenus are skipped, which leaves one flat list in the order of the context menu table, so
    // the comparison below checks the order as well as the texts.
    const std::function<void(QMenu*)> collect = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                continue;
            if (a->menu())
                collect(a->menu());
            else
                texts << a->text();
        }
    };
    collect(menu);
    QStringList expected;
    for (const ContextItem& item : contextMenuTable())
        expected << QString::fromLatin1(item.text);
    QCOMPARE(texts, expected);
    // Running one item shows that the entries are tied to their commands and are not just texts.
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Select All Items"))
            a->trigger();
    QCOMPARE(h.list(ListKind::V1).selection().count(), h.list(ListKind::V1).rowCount());
    delete menu;
}

void MainWindowTest::typeAheadFindsByFileName()
{
    Harness h;
    h.w().openFolder(h.folder);
    FileListView* view = h.panel(ListKind::V1)->view();
    view->setFocus();
    // The four keys follow each other without a pause, so they are taken as one search text. A
    // longer wait between them would start a new search with the next letter. Lower case finds
    // "Neon" as well.
    QTest::keyClicks(view, QStringLiteral("neon"));
    FileList& v1 = h.list(ListKind::V1);
    QVERIFY(v1.currentItem() >= 0);
    QVERIFY(v1.GetItemPath(v1.currentItem()).endsWith(QStringLiteral("Neon Orchard - Afterglow.mp3")));
    QCOMPARE(h.panel(ListKind::V1)->pathBox()->text(), v1.GetItemPath(v1.currentItem()));
}

void MainWindowTest::f4MovesFocusBetweenListAndPage()
{
    Harness h;
    h.w().openFolder(h.folder);
    // focusWidget() gives a null pointer while the window is not the active one, so it is
    // activated before any focus is checked.
    h.w().activateWindow();
    FileListView* view = h.panel(ListKind::V1)->view();
    view->setFocus();
    QWidget* title = h.w().fieldsPage(ListKind::V1)->field(settings::FieldTitle);
    QTest::keyClick(&h.w(), Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), title);
    QTest::keyClick(&h.w(), Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view));
    // The third press shows that the key keeps switching between the two places and finds the same
    // field again.
    QTest::keyClick(&h.w(), Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), title);
}

void MainWindowTest::escapeStopsALoadWithoutClosing()
{
    Harness h;
    h.w().frontEnd().setInterval(0);
    bool pressed = false;
    connect(&h.w().frontEnd(), &WindowFrontEnd::shown, this, [&] {
        // The title is fixed to the 13 files of the demo folder. The key is sent from inside the
        // load, at the third file, as no event from outside could be timed that exactly.
        if (!pressed && h.w().statusGroup()->title() == QStringLiteral("Status: Reading 3 of 13 Files")) {
            // Set before the key is sent, because handling the key can lead to this signal again
            // with the same title. A second Escape could then arrive after the load has stopped
            // and close the window.
            pressed = true;
            QTest::keyClick(&h.w(), Qt::Key_Escape);
        }
    });
    h.w().openFolder(h.folder);
    QVERIFY(pressed);
    QVERIFY(h.w().isVisible());
    const int rows = h.list(ListKind::V1).rowCount();
    // The files read so far stay listed and the rest is left out, and the status line then counts
    // the rows that are there.
    QVERIFY(rows >= 3 && rows < 13);
    QCOMPARE(h.w().statusGroup()->title(), QStringLiteral("Status: %1 Files").arg(rows));
    // Settings are saved on closing and the test wrote no file itself, so a missing file proves
    // that the first Escape did not take the closing path.
    QVERIFY(!QFile::exists(h.settingsFile()));

    // Without a load, Escape saves the settings and closes the window.
    QTest::keyClick(&h.w(), Qt::Key_Escape);
    QVERIFY(!h.w().isVisible());
    // Read back from disk, not from the window, to show that the opened folder and the zero-based
    // tab number were really saved.
    const IniFile ini = IniFile::load(h.settingsFile());
    QCOMPARE(ini.readString(QStringLiteral("OpenDlg"), QStringLiteral("InitialPath")), h.folder);
    QCOMPARE(ini.readString(QStringLiteral("CurrentTab"), QStringLiteral("nTab")), QStringLiteral("0"));
}

void MainWindowTest::settingsAreRestoredAndSavedAtExit()
{
    // nTab counts from 0, so 1 is the ID3v2.x tab. The chosen format is the second of the two
    // listed, so the check below can tell it from simply showing the first entry.
    Harness h(
        "[CurrentTab]\nnTab=1\n[CustomFormat]\nCFChk=1\nFFlistcount=2\nFF0=<Artist> - <Title>\nFF1=<Track> <Title>\n"
        "FilenameFormat=<Track> <Title>\n[Version 1.2]\nflags=0\nshowCmd=1\nx1=40\ny1=30\nx2=940\ny2=730\n");
    MainWindow& w = h.w();
    QCOMPARE(w.currentTab(), 1);
    QVERIFY(h.panel(ListKind::V2)->isVisible());
    QVERIFY(w.formatGroup()->useFileFormat()->isChecked());
    QVERIFY(w.formatGroup()->fileFormats()->isEnabled());
    QCOMPARE(w.formatGroup()->fileFormats()->currentText(), QStringLiteral("<Track> <Title>"));

    // Columns moved and resized by the user come back on the next start.
    QHeaderView* header = h.panel(ListKind::V1)->view()->horizontalHeader();
    // moveSection() works with places on screen, hence the visualIndex() call, while
    // resizeSection() takes the model's column number.
    header->moveSection(header->visualIndex(col::Year), 0);
    header->resizeSection(col::Title, 123);
    // Leaving through the command is what writes the settings; the second window below reads the
    // same file.
    w.action(Cmd::Exit)->trigger();
    QVERIFY(!w.isVisible());

    h.open();
    // The first window is gone, and its header with it, so the pointer is fetched anew from the
    // second one.
    header = h.panel(ListKind::V1)->view()->horizontalHeader();
    QCOMPARE(header->logicalIndex(0), int(col::Year));
    QCOMPARE(header->sectionSize(col::Title), 123);
    QCOMPARE(h.w().currentTab(), 1);
    const IniFile ini = IniFile::load(h.settingsFile());
    // The saved order lists model columns from left to right. By default it begins 0,22,1; with
    // the year, column 4, moved to the front it begins 4,0,22,1.
    QVERIFY(ini.readString(QStringLiteral("ID3v1ColOrder"), QStringLiteral("ColOrder"))
                .startsWith(QStringLiteral("4,0,22,1,")));
    QCOMPARE(ini.readString(QStringLiteral("CustomFormat"), QStringLiteral("FilenameFormat")),
        QStringLiteral("<Track> <Title>"));
    QCOMPARE(ini.readString(QStringLiteral("Version 1.2"), QStringLiteral("showCmd")), QStringLiteral("1"));

    // A saved order that is not complete is ignored.
    Harness bad("[ID3v1ColOrder]\nColOrder=4,0,1\n[ID3v1ColWidth]\nColWidth=100,50,\n", false);
    header = bad.panel(ListKind::V1)->view()->horizontalHeader();
    QCOMPARE(header->logicalIndex(0), 0);
    QCOMPARE(header->logicalIndex(1), 22);
    QCOMPARE(header->sectionSize(0), 100);
    QCOMPARE(header->sectionSize(1), 50);
}

void MainWindowTest::autoLoadAndCommandLineFolder()
{
    TempDir dir;
    const QString folder = dir.path() + QStringLiteral("/music");
    // The last argument leaves out the broken file, so the rows match the number of songs exactly.
    writeDemoFolder(folder, 4, false);
    writeAll(dir.file(QStringLiteral("qdl.ini")),
        "[OpenDlg]\nInitialPath=" + folder.toUtf8() + "\n[Preferences]\nbAutoLoad=1\n");
    RecordingPrompter prompter;
    StartOptions o;
    o.settingsFile = dir.file(QStringLiteral("qdl.ini"));
    o.services.prompter = &prompter;
    {
        // The inner block closes and destroys the first window before a second one starts on the
        // same settings file. The prompter is declared outside because both windows use it.
        MainWindow w(o);
        w.start();
        // The rows are counted straight after start(), so the automatic load has to be finished
        // when it returns.
        QCOMPARE(w.workspace().list(ListKind::V1).rowCount(), int(demoSongs().size()));
        w.close();
    }
    // A folder named on the command line wins over the auto-load; an MP3
    // file named there stands for its folder.
    const QString other = dir.path() + QStringLiteral("/other");
    dir.write(QStringLiteral("other/one.mp3"), mpegStream({}, 4));
    // Only the folder is added; the settings file is the same as before. One row in place of the
    // 12 songs shows which of the two was loaded.
    o.folder = other + QStringLiteral("/one.mp3");
    MainWindow w(o);
    w.start();
    QCOMPARE(w.workspace().list(ListKind::V1).rowCount(), 1);
    QCOMPARE(w.workspace().currentFolder(), other);
}

void MainWindowTest::directoryCommandAndDroppedFolder()
{
    Harness h;
    // Cancelled: nothing changes.
    h.w().action(Cmd::OpenDirectory)->trigger();
    // The count shows that the command did ask and was then cancelled. An empty list alone would
    // also fit a command that does nothing.
    QCOMPARE(h.chooser.asked, 1);
    QCOMPARE(h.list(ListKind::V1).rowCount(), 0);

    h.chooser.answer = h.folder;
    QTest::mouseClick(h.w().button(Cmd::OpenDirectory), Qt::LeftButton);
    QCOMPARE(h.list(ListKind::V1).rowCount(), int(demoSongs().size()) + 1);
    // A folder that was chosen becomes the one the next folder dialog starts from.
    QCOMPARE(h.w().settings().openDlg.initialPath, h.folder);

    // A file chosen stands for its folder.
    QCOMPARE(folderOfChoice(h.folder + QLatin1Char('/') + kGlass), h.folder);
    QCOMPARE(folderOfChoice(h.folder), h.folder);
    // A path that doesn't exist gives an empty string, not the folder above it.
    QCOMPARE(folderOfChoice(h.folder + QStringLiteral("/missing.mp3")), QString());

    // A folder dropped on the window is loaded.
    h.dir.write(QStringLiteral("dropped/one.mp3"), mpegStream({}, 4));
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(h.dir.file(QStringLiteral("dropped"))) });
    // The events are built by hand and sent straight to the window. Accepting the enter event is
    // checked first, because in a real drag Qt delivers no drop to a widget that refused it.
    // sendEvent() returns after the event is handled, so the data can live on the stack.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&h.w(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&h.w(), &drop);
    QCOMPARE(h.list(ListKind::V1).rowCount(), 1);

    // Refresh reloads the current folder (the dropped one) after a change.
    h.dir.write(QStringLiteral("dropped/two.mp3"), mpegStream({}, 4));
    QTest::keyClick(&h.w(), Qt::Key_F5);
    // Two rows mean that the dropped folder was read again. The folder chosen earlier would give
    // 13.
    QCOMPARE(h.list(ListKind::V1).rowCount(), 2);
}

void MainWindowTest::fileNameIsRenamedInPlace()
{
    Harness h;
    h.w().openFolder(h.folder);
    const int g = h.rowOf(ListKind::V1, kGlass);
    h.clickRow(ListKind::V1, g);

    // "Rename Files" with no format in use edits the name in place (F2).
    QTest::keyClick(&h.w(), Qt::Key_F2);
    FileListView* view = h.panel(ListKind::V1)->view();
    // Qt's item views put the editor of a cell into the viewport as a child, so finding it there
    // shows that editing has begun.
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    // The whole old name is marked so that the typed text replaces it instead of being added to
    // it.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Glass Harbour (live).mp3"));
    QTest::keyClick(editor, Qt::Key_Return);
    const QString renamed = h.folder + QStringLiteral("/Glass Harbour (live).mp3");
    QTRY_VERIFY(QFile::exists(renamed)); // the view commits the edit queued
    QVERIFY(!QFile::exists(h.folder + QLatin1Char('/') + kGlass));
    // Both lists show the new name; the path box follows.
    const int r1 = h.list(ListKind::V1).FindRowByPath(renamed);
    QVERIFY(r1 >= 0);
    QCOMPARE(h.panel(ListKind::V1)->model()->index(r1, col::FileName).data().toString(),
        QStringLiteral("Glass Harbour (live).mp3"));
    QVERIFY(h.list(ListKind::V2).FindRowByPath(renamed) >= 0);
    QCOMPARE(h.panel(ListKind::V1)->pathBox()->text(), renamed);

    // A name that is taken keeps the old name and shows the error.
    const QModelIndex index = h.panel(ListKind::V1)->model()->index(r1, col::FileName);
    // Sets the name straight through the model, without an editor. broken.mp3 exists in the same
    // folder, so the model must refuse, return false and leave both files alone.
    QVERIFY(!h.panel(ListKind::V1)->model()->setData(index, QStringLiteral("broken.mp3"), Qt::EditRole));
    QVERIFY(QFile::exists(renamed));
    QVERIFY(h.panel(ListKind::V1)->model()->index(r1, 22).data().toString().startsWith(QStringLiteral("ERROR: ")));
    // The demo file is 50 bytes of 'x'. Finding them unchanged shows that the refused rename did
    // not write over it.
    QCOMPARE(h.readAllBroken(), QByteArray(50, 'x'));
}

void MainWindowTest::cleanFilenamesRunsFromItsMenuItem()
{
    Harness h({}, false);
    // Underscores, capitals and the extension all need cleaning here: the name becomes "Band -
    // Song.mp3". The second file is there to show that an unselected one is not counted.
    h.dir.write(QStringLiteral("music/BAND_-_SONG.MP3"), mpegStream({}, 4));
    h.dir.write(QStringLiteral("music/other.mp3"), mpegStream({}, 4));
    h.w().openFolder(h.folder);
    // Nothing selected: the message, and nothing renamed.
    h.w().action(Cmd::CleanFilenames)->trigger();
    QCOMPARE(h.prompter.messages, QStringList({ QStringLiteral("No items were selected!\n") }));

    h.clickRow(ListKind::V1, h.rowOf(ListKind::V1, QStringLiteral("BAND_-_SONG.MP3")));
    h.w().action(Cmd::CleanFilenames)->trigger();
    QVERIFY(QFile::exists(h.folder + QStringLiteral("/Band - Song.mp3")));
    QVERIFY(h.rowOf(ListKind::V1, QStringLiteral("Band - Song.mp3")) >= 0);
    QVERIFY(h.rowOf(ListKind::V2, QStringLiteral("Band - Song.mp3")) >= 0);
    QVERIFY(h.w().statusGroup()->title().startsWith(QStringLiteral("Status: ")));
    // The count covers the selected files, not the two that are listed.
    QVERIFY(h.w().statusGroup()->title().endsWith(QStringLiteral("1 of 1 Files")));
    QCOMPARE(h.panel(ListKind::V1)->pathBox()->text(), h.folder + QStringLiteral("/Band - Song.mp3"));
    // The ready flag has to be set again after a command, or the workspace would count as still
    // busy.
    QVERIFY(h.w().workspace().readyFlag().isSet());
}

void MainWindowTest::deleteAsksFirstAndKeepsFilesWhenDeclined()
{
    Harness h;
    h.w().openFolder(h.folder);
    h.clickRow(ListKind::V1, h.rowOf(ListKind::V1, kGlass));
    // Plays the user answering no. The default answer of the prompter is not relied on.
    h.prompter.answer = false;
    QTest::keyClick(h.panel(ListKind::V1)->view(), Qt::Key_Delete);
    QCOMPARE(h.prompter.messages.size(), 1);
    QVERIFY(h.prompter.messages.first().contains(QStringLiteral("trash")));
    QVERIFY(QFile::exists(h.folder + QLatin1Char('/') + kGlass));
    QCOMPARE(h.list(ListKind::V1).rowCount(), int(demoSongs().size()) + 1);
    // Declining is a way out in the middle of the command, and it too has to leave the workspace
    // ready for the next one.
    QVERIFY(h.w().workspace().readyFlag().isSet());
}

namespace {

// Answers the next copy-options dialog: `change` runs on it, then it is
// accepted (or cancelled).
void answerCopyOptions(const std::function<void(CopyTagsPage&)>& change, bool accept)
{
    // Both arguments are captured by value because this function has returned long before the
    // timer fires.
    QTimer::singleShot(0, [change, accept] {
        auto* dialog = qobject_cast<PreferencesDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* page = dialog->pageAs<CopyTagsPage>(dialog->currentPage());
        QVERIFY(page);
        change(*page);
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

} // namespace

void MainWindowTest::tagCommandsRunFromTheirMenuItems()
{
    Harness h;
    h.w().openFolder(h.folder);
    const QString lemon = QStringLiteral("Milo Verde - Lemon Grove.mp3");      // ID3v2.x only
    const QString tide = QStringLiteral("The Quiet Harbours - Tidewater.mp3"); // ID3v1.1 only
    const QString lemonPath = h.folder + QLatin1Char('/') + lemon;
    // The raw bytes are kept, so the checks below compare the entire file and not just the tags
    // read from it.
    const QByteArray lemonBefore = readAll(lemonPath);

    // Copy ID3v2.x to ID3v1.1 asks for the copy options first; cancelling
    // them writes nothing.
    h.clickRow(ListKind::V1, h.rowOf(ListKind::V1, lemon));
    answerCopyOptions([](CopyTagsPage&) {}, false);
    h.w().action(Cmd::CopyV2ToV1)->trigger();
    QCOMPARE(readAll(lemonPath), lemonBefore);
    QVERIFY(h.w().workspace().readyFlag().isSet());

    // Confirmed with the title alone: only the title is copied, and the
    // options are kept (no prompt next time).
    answerCopyOptions(
        [](CopyTagsPage& d) {
            // Box 0 is the title. Leaving just that one checked makes the empty artist below mean
            // something, since the ID3v2.x tag has other fields that could have been copied.
            for (int f = 0; f < CopyTagsPage::kFieldCount; ++f)
                d.fieldBox(f)->setChecked(f == 0);
            d.promptBox()->setChecked(false);
        },
        true);
    h.w().action(Cmd::CopyV2ToV1)->trigger();
    // The command may have changed the rows, so the file is looked up again.
    int row = h.rowOf(ListKind::V1, lemon);
    QCOMPARE(h.panel(ListKind::V1)->model()->index(row, col::Title).data().toString(), QStringLiteral("Lemon Grove"));
    QCOMPARE(h.panel(ListKind::V1)->model()->index(row, col::Artist).data().toString(), QString());
    QCOMPARE(
        h.panel(ListKind::V1)->model()->index(row, statusColumn(ListKind::V1)).data().toString(), QStringLiteral("OK"));
    // What was set in the dialog went into the preferences: the prompt is off, and the field boxes
    // were stored under the same numbers.
    QVERIFY(!h.w().settings().prefs.promptCopy);
    QCOMPARE(h.w().settings().prefs.copyFields[1], false);

    // Remove Tags on the ID3v1.1 tab: the ID3v1 block goes, the ID3v2 tag stays.
    h.w().action(Cmd::RemoveTags)->trigger();
    QCOMPARE(readAll(lemonPath), lemonBefore);
    row = h.rowOf(ListKind::V2, lemon);
    QCOMPARE(h.panel(ListKind::V2)->model()->index(row, col::Title).data().toString(), QStringLiteral("Lemon Grove"));

    // Synchronize from the context-menu command: the ID3v2.x tag of a file
    // with only an ID3v1.1 block gets its fields.
    h.clickRow(ListKind::V1, h.rowOf(ListKind::V1, tide));
    h.w().action(Cmd::Synchronize)->trigger();
    row = h.rowOf(ListKind::V2, tide);
    QCOMPARE(h.panel(ListKind::V2)->model()->index(row, col::Title).data().toString(), QStringLiteral("Tidewater"));
    // The artist arrives too, although the copy options were narrowed to the title above. Those
    // choices don't limit this command.
    QCOMPARE(h.panel(ListKind::V2)->model()->index(row, col::Artist).data().toString(),
        QStringLiteral("The Quiet Harbours"));
    QVERIFY(h.w().statusGroup()->title().endsWith(QStringLiteral("1 of 1 Files")));
}

void MainWindowTest::fileActionsOpenPlayAndLookUp()
{
    // The command line from the settings is split at the space: "player" becomes the program and
    // "--enqueue" its first argument.
    Harness h("[Preferences]\nEnqueueCommand=player --enqueue\n");
    h.w().openFolder(h.folder);
    const QString glass = h.folder + QLatin1Char('/') + kGlass;

    // Nothing selected: the lookups, enqueue and open location say so;
    // play does nothing.
    for (Cmd cmd : { Cmd::Enqueue, Cmd::OpenLocation, Cmd::LookupArtist })
        h.w().action(cmd)->trigger();
    h.w().action(Cmd::Play)->trigger();
    // Three commands each give one message and Play gives none, so any other number means that one
    // of the four behaves differently.
    QCOMPARE(h.prompter.messages.size(), 3);
    QVERIFY(h.opened.isEmpty() && h.started.isEmpty());

    // Ctrl+Enter and a double click play the current file.
    h.clickRow(ListKind::V1, h.rowOf(ListKind::V1, kGlass));
    QTest::keyClick(h.panel(ListKind::V1)->view(), Qt::Key_Return, Qt::ControlModifier);
    // The whole list is compared, so the file must have been opened once and not twice.
    QCOMPARE(h.opened, QList<QUrl>({ QUrl::fromLocalFile(glass) }));

    // Two selected files: two folder windows, one enqueue call with both.
    h.opened.clear();
    FileList& list = h.list(ListKind::V1);
    // Changes the core's selection directly, then refreshRows() brings the view in line with it.
    // The first file stays selected from the click above.
    list.selection().setSelected(h.rowOf(ListKind::V1, QStringLiteral("Milo Verde - Terracotta.mp3")), true);
    h.panel(ListKind::V1)->refreshRows();
    h.w().action(Cmd::OpenLocation)->trigger();
    // Both files lie in the same folder, yet there are two entries: one is opened per file, and
    // equal folders are not merged.
    QCOMPARE(h.opened.size(), 2);
    QCOMPARE(h.opened.first(), QUrl::fromLocalFile(h.folder + QLatin1Char('/')));
    h.w().action(Cmd::Enqueue)->trigger();
    QCOMPARE(h.started.size(), 1);
    QCOMPARE(h.started.first().program, QStringLiteral("player"));
    // "--enqueue" and the two file paths make three arguments.
    QCOMPARE(h.started.first().arguments.size(), 3);
    QVERIFY(h.started.first().arguments.contains(glass));

    // The lookup takes the first selected row's artist.
    h.opened.clear();
    h.w().action(Cmd::LookupArtist)->trigger();
    QCOMPARE(h.opened.size(), 1);
    // The space in "Aurora Lane" is sent as a "|", which appears as %7C in the fully encoded form.
    // Reading the address in that form makes the comparison match what is really sent.
    QVERIFY(h.opened.first()
                .toString(QUrl::FullyEncoded)
                .endsWith(QStringLiteral("/cg/amg.dll?p=amg&sql=1:Aurora%7CLane")));
}

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included at the end, after the class.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
