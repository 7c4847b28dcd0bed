// The preferences dialog and Export Data: start codes, OK and Cancel on the
// window's colours and columns, the column moves, the copy prompt, bad
// settings, help, and an export compared with the command line.
#include "GuiDoubles.h"
#include "CaptionBar.h"
#include "ColumnMoves.h"
#include "ColumnPages.h"
#include "ExportDialog.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FolderChooser.h"
#include "GuiFixtures.h"
#include "ListPanel.h"
#include "MainWindow.h"
#include "OptionPages.h"
#include "PageTable.h"
#include "PreferencesDialog.h"
#include "SmallControls.h"
#include "WindowFrontEnd.h"
#include "settings/IniFile.h"
#include "settings/ValueEncoding.h"
#include "support/CliRunner.h"
#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;

namespace {

// Stands in for the save dialog: each request is noted before the preset answer goes back, so a
// test can check the name, filters and folder that were offered as well as the file that results.
// While `answer` is unset, the caller gets an empty optional.
class FixedSaveChooser : public SaveFileChooser {
public:
    std::optional<QString> answer;
    QList<SaveFileRequest> asked;
    std::optional<QString> chooseSaveFile(QWidget*, const SaveFileRequest& request) override
    {
        asked << request;
        return answer;
    }
};

// The visibility check makes a press on a page that is not on show fail instead of passing
// unnoticed. QVERIFY returns from this helper alone, so after a failure the calling test is marked
// as failed but still runs its next line.
void click(QAbstractButton* button)
{
    QVERIFY(button);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
}

// Selects the rows of a column box with the mouse (Ctrl-free: the boxes
// take several selections).
void selectNames(QListWidget* box, const QStringList& names)
{
    // The clicks below add to what is selected, so the box has to start with nothing selected; an
    // entry left over from an earlier step would be moved along with the named ones.
    box->clearSelection();
    for (const QString& name : names) {
        const auto found = box->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // visualItemRect() gives viewport coordinates, which is why the click goes to the viewport
        // and not to the box. The entry must be in view: the rectangle of one that is scrolled
        // away lies outside the viewport.
        const QRect r = box->visualItemRect(found.first());
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, r.center());
    }
}

// A window over a generated folder; the preferences dialog and the save
// dialog are answered by the test.
struct Harness {
    TempDir dir;
    RecordingPrompter prompter;
    NoFolderChooser chooser;
    FixedSaveChooser saver;
    // Declared after the folder and the doubles whose addresses the constructor hands over, so it
    // is destroyed before them and the window does not outlive what it points at.
    std::unique_ptr<MainWindow> window;
    QString folder;
    QList<QUrl> opened;
    // Runs on the shown preferences dialog; returns after pressing OK or
    // Cancel. Unset: the dialog is cancelled.
    std::function<void(PreferencesDialog&)> answerPreferences;
    int preferencesShown = 0;
    std::optional<QColor> pickedColour;

    // `ini` is the raw text of the settings file, section headings included, and is written before
    // startWindow() gets the file's path. Empty text writes no file at all. The music folder is
    // generated here but not opened; tests call openFolder() themselves.
    explicit Harness(const QByteArray& ini = {})
    {
        if (!ini.isEmpty()) {
            QFile f(settingsFile());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(ini);
        }
        folder = dir.path() + QStringLiteral("/music");
        writeDemoFolder(folder, 4);
        StartOptions o;
        o.settingsFile = settingsFile();
        o.services.prompter = &prompter;
        o.services.folderChooser = &chooser;
        o.services.saveChooser = &saver;
        o.services.opener = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        o.services.pickColour = [this](QWidget*, const QColor&) { return pickedColour; };
        // Takes the place of a modal exec(): the dialog is shown, the test's answer runs on it at
        // once and the result is handed back. Triggering a command therefore returns after the
        // dialog has been answered, and tests can check the outcome on the next line. A dialog of
        // another type is rejected unseen and not counted.
        o.services.runDialog = [this](QDialog& d) {
            auto* prefs = qobject_cast<PreferencesDialog*>(&d);
            if (!prefs)
                return int(QDialog::Rejected);
            ++preferencesShown;
            prefs->show();
            if (!QTest::qWaitForWindowExposed(prefs))
                return int(QDialog::Rejected);
            if (answerPreferences)
                answerPreferences(*prefs);
            else
                QTest::mouseClick(prefs->cancelButton(), Qt::LeftButton);
            // A QDialog's result starts at 0, which is Rejected, so an answer that presses neither
            // button counts as a cancel.
            return prefs->result();
        };
        window = startWindow(o);
    }
    QString settingsFile() const { return dir.file(QStringLiteral("qdl.ini")); }
    MainWindow& w() { return *window; }
    ListPanel* panel(ListKind k) { return w().listPanel(k); }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for its namesake, which then runs once per row. The tests build their own
// dialogs and windows, so none relies on what another left behind.
class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    void startCodesOpenTheirPage_data();
    void startCodesOpenTheirPage();
    void treeHoldsTheTenPagesUnderTheirParents();
    void escapeKeepsTheDialogOpenAndF1OpensTheManual();
    void columnMoves_data();
    void columnMoves();
    void exportPageButtonsAndOk();
    void removeMovesExactlyTheClickedColumn();
    void okAppliesColourAndHiddenColumnCancelChangesNothing();
    void copyPromptOpensTheCopyTagsPage();
    void badSettingsShowDefaultsAndAreRepairedOnOk();
    void exportMatchesTheCommandLine();
    void exportAsCsvQuotesFields();
    void exportToAnUnwritableFolderSaysSo();
    void captionBarFadesToBlack();
};

// Start codes count from 1 and the title array from 0, so code 3 is paired with titles[2],
// "ID3v1.1 Export Tags". The two extra rows lie just outside 1 to 10 on either side, and both
// expect the page of code 5.
void PreferencesTest::startCodesOpenTheirPage_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("title");
    const char* titles[]
        = { "ID3v1.1 Tab", "ID3v2.x Tab", "ID3v1.1 Export Tags", "ID3v2.x Export Tags", "ID3v1.1 Show/Hide Columns",
              "ID3v2.x Show/Hide Columns", "Correct Case", "Colors", "Copy Tags", "Miscellaneous" };
    for (int code = 1; code <= 10; ++code)
        QTest::addRow("code %d", code) << code << QString::fromLatin1(titles[code - 1]);
    QTest::addRow("code 0") << 0 << QStringLiteral("ID3v1.1 Show/Hide Columns");
    QTest::addRow("code 11") << 11 << QStringLiteral("ID3v1.1 Show/Hide Columns");
}

void PreferencesTest::startCodesOpenTheirPage()
{
    QFETCH(int, code);
    QFETCH(QString, title);
    std::unique_ptr<PreferencesDialog> d(new PreferencesDialog(settings::Settings {}, {}, code));
    d->show();
    QCOMPARE(d->tree()->currentItem()->text(0), title);
    QCOMPARE(d->captionBar()->text(), title);
    QCOMPARE(d->windowTitle(), QStringLiteral("Preferences"));
    // Only the page on show exists.
    for (int i = 0; i < int(preferencePages().size()); ++i)
        QCOMPARE(d->page(i) != nullptr, i == d->currentPage());
    QVERIFY(d->page(d->currentPage())->isVisible());
}

void PreferencesTest::treeHoldsTheTenPagesUnderTheirParents()
{
    std::unique_ptr<PreferencesDialog> d(new PreferencesDialog(settings::Settings {}, {}, 9));
    d->show();
    QTreeWidget* tree = d->tree();
    QStringList top;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        top << tree->topLevelItem(i)->text(0);
    // Six of the ten titles stand at the top level; the export and show/hide pages must not appear
    // here, since they belong one level down.
    QCOMPARE(top,
        QStringList({ QStringLiteral("ID3v1.1 Tab"), QStringLiteral("ID3v2.x Tab"), QStringLiteral("Correct Case"),
            QStringLiteral("Colors"), QStringLiteral("Copy Tags"), QStringLiteral("Miscellaneous") }));
    QTreeWidgetItem* v1 = tree->topLevelItem(0);
    QCOMPARE(v1->childCount(), 2);
    QCOMPARE(v1->child(0)->text(0), QStringLiteral("ID3v1.1 Export Tags"));
    QCOMPARE(v1->child(1)->text(0), QStringLiteral("ID3v1.1 Show/Hide Columns"));

    // A click on "Colors" shows its page; the Copy Tags page stays as it was.
    PreferencesPage* copy = d->page(d->currentPage());
    const QRect r = tree->visualItemRect(tree->topLevelItem(3));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    QTRY_COMPARE(d->captionBar()->text(), QStringLiteral("Colors"));
    QVERIFY(d->pageAs<ColorsPage>(d->currentPage()));
    // The same pointer after the switch means that the page was hidden and not rebuilt, so what a
    // user has changed on it is not lost by looking at another page. Page numbers count from 0:
    // page 8 is the one start code 9 opened.
    QCOMPARE(d->page(8), copy);
    QVERIFY(!copy->isVisible());
}

void PreferencesTest::escapeKeepsTheDialogOpenAndF1OpensTheManual()
{
    std::unique_ptr<PreferencesDialog> d(new PreferencesDialog(settings::Settings {}, {}, 8));
    QList<QUrl> opened;
    d->setOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    QApplication::setActiveWindow(d.get());
    // A plain QDialog rejects itself on Escape, and a key that a child does not use travels up to
    // the dialog. Escape is therefore sent from the tree and from a button on the page, to cover
    // both starting points.
    QTest::keyClick(d->tree(), Qt::Key_Escape);
    QTest::keyClick(d->pageAs<ColorsPage>(d->currentPage())->editButton(0), Qt::Key_Escape);
    QVERIFY(d->isVisible());
    // 0 is also the value of Rejected, so this line alone would not notice a dismissal; the
    // visibility check before it does.
    QCOMPARE(d->result(), 0);

    // F1 hands over one link: a local file with the page's section as its fragment. toLocalFile()
    // leaves the fragment out, so the same link serves for the file check and for the comparison
    // with "colors".
    QTest::keyClick(d->tree(), Qt::Key_F1);
    QCOMPARE(opened.size(), 1);
    QVERIFY(opened[0].isLocalFile());
    QVERIFY2(QFile::exists(opened[0].toLocalFile()), qPrintable(opened[0].toString()));
    QCOMPARE(opened[0].fragment(), QStringLiteral("colors"));
    // Every page has its section in the manual.
    const QByteArray html = readAll(opened[0].toLocalFile());
    for (const PageDef& def : preferencePages())
        QVERIFY2(html.contains(QByteArray("id=\"") + def.helpAnchor + '"'), def.helpAnchor);

    // Enter on a page control (here an "Edit Color" button) is OK.
    auto* colours = d->pageAs<ColorsPage>(d->currentPage());
    // The button needs the focus: in a plain QDialog a focused auto-default button takes Enter as
    // a press on itself, and that is the case to be ruled out here.
    colours->editButton(2)->setFocus();
    QTest::keyClick(colours->editButton(2), Qt::Key_Return);
    QCOMPARE(d->result(), int(QDialog::Accepted));
}

void PreferencesTest::columnMoves_data()
{
    // Names with a trailing '*' are selected.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("move");
    QTest::addColumn<QStringList>("after");
    const auto l = [](const char* s) { return QString::fromLatin1(s).split(QLatin1Char(' ')); };
    // Title, selected at the top, wraps to the bottom. That alone lifts Album from place 2 to
    // place 1, counted from 0, so it is not swapped with Artist as well; otherwise it would climb
    // two places at one press.
    QTest::newRow("up first and third") << l("Title* Artist Album* Year") << "up" << l("Artist Album* Year Title*");
    QTest::newRow("up first alone wraps") << l("Title* Artist Album") << "up" << l("Artist Album Title*");
    // The top entry is not selected, so nothing wraps: B passes A, then C passes A, and the
    // selected block stays together.
    QTest::newRow("up middle two") << l("A B* C* D") << "up" << l("B* C* A D");
    QTest::newRow("down last alone wraps") << l("A B C*") << "down" << l("C* A B");
    QTest::newRow("down second") << l("A B* C D") << "down" << l("A C B* D");
    QTest::newRow("up nothing selected") << l("A B C") << "up" << l("A B C");
}

void PreferencesTest::columnMoves()
{
    QFETCH(QStringList, before);
    QFETCH(QString, move);
    QFETCH(QStringList, after);
    columnmoves::Entries entries;
    // "Title*" becomes the name "Title" with the selected flag set, "Year" a name with the flag
    // clear. The copy QString(s) is needed because remove() changes the string it is called on,
    // and s is const.
    for (const QString& s : before)
        entries << columnmoves::Entry { QString(s).remove(QLatin1Char('*')), s.endsWith(QLatin1Char('*')) };
    if (move == QLatin1String("up"))
        columnmoves::moveUp(entries);
    else
        columnmoves::moveDown(entries);
    QStringList got;
    for (const auto& e : entries)
        got << e.name + (e.selected ? QStringLiteral("*") : QString());
    QCOMPARE(got, after);
}

void PreferencesTest::exportPageButtonsAndOk()
{
    settings::Settings s;
    std::unique_ptr<PreferencesDialog> d(new PreferencesDialog(s, {}, 3));
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    auto* page = d->pageAs<ExportColumnsPage>(d->currentPage());
    QVERIFY(page);
    // The default list: every column but "Status".
    QCOMPARE(ColumnListsPage::names(page->chosenBox()).size(), 22);
    QCOMPARE(ColumnListsPage::names(page->otherBox()), QStringList { QStringLiteral("Status") });

    click(page->removeAllButton());
    QCOMPARE(page->chosenBox()->count(), 0);
    // One after the other at the top: the last column arrives first.
    QCOMPARE(page->otherBox()->item(0)->text(), QStringLiteral("Emphasis"));
    // The 22 moved columns take rows 0 to 21 in reverse order, which pushes "Status", there from
    // the start, down to row 22.
    QCOMPARE(page->otherBox()->item(21)->text(), QStringLiteral("FileName"));
    QCOMPARE(page->otherBox()->item(22)->text(), QStringLiteral("Status"));
    const auto names = [&] { return ColumnListsPage::names(page->chosenBox()).join(QLatin1Char(' ')); };
    // Title is clicked first, but what counts is the order in the box. After the reversal Album
    // stands above Title there, so Album is put into the empty list first and Title then on top of
    // it, which gives "Title Album".
    selectNames(page->otherBox(), { QStringLiteral("Title"), QStringLiteral("Album") });
    click(page->addButton());
    QCOMPARE(names(), QStringLiteral("Title Album"));
    selectNames(page->otherBox(), { QStringLiteral("Artist"), QStringLiteral("Year") });
    click(page->addButton());
    QCOMPARE(names(), QStringLiteral("Artist Year Title Album"));
    // Up: the first wraps to the bottom, the third keeps its place after it.
    selectNames(page->chosenBox(), { QStringLiteral("Artist"), QStringLiteral("Title") });
    click(page->upButton());
    QCOMPARE(names(), QStringLiteral("Year Title Album Artist"));
    // Rows 1 and 3 now hold Title and Artist. The selection has moved with them, which lets the
    // press on Down act on the same two entries and undo the move.
    QVERIFY(page->chosenBox()->item(1)->isSelected());
    QVERIFY(page->chosenBox()->item(3)->isSelected());
    click(page->downButton());
    QCOMPARE(names(), QStringLiteral("Artist Year Title Album"));
    QTest::mouseClick(page->promptBox(), Qt::LeftButton);
    page->formatBox()->setCurrentIndex(1);

    click(d->okButton());
    QCOMPARE(d->result(), int(QDialog::Accepted));
    const settings::ExportColumns& exp = d->settings().prefs.id3v1Export;
    QCOMPARE(exp.columns, QList<int>({ col::Artist, col::Year, col::Title, col::Album }));
    QCOMPARE(exp.prompt, false);
    QCOMPARE(d->settings().prefs.exportFormat, 1);
    // The other list's export was never shown and did not change.
    QCOMPARE(d->settings().prefs.id3v2Export, s.prefs.id3v2Export);

    // From an empty export list the available columns are in table order:
    // "Title" and "Album" added arrive as "Album", "Title".
    s.prefs.id3v2Export.columns.clear();
    std::unique_ptr<PreferencesDialog> d2(new PreferencesDialog(s, {}, 4));
    d2->show();
    auto* page2 = d2->pageAs<ExportColumnsPage>(d2->currentPage());
    QCOMPARE(page2->otherBox()->item(0)->text(), QStringLiteral("FileName"));
    // The same two clicks as on the first page give the opposite order, because here Title stands
    // above Album in the box: Title goes to the top first, then Album above it.
    selectNames(page2->otherBox(), { QStringLiteral("Title"), QStringLiteral("Album") });
    click(page2->addButton());
    QCOMPARE(
        ColumnListsPage::names(page2->chosenBox()), QStringList({ QStringLiteral("Album"), QStringLiteral("Title") }));
    // Emptied and confirmed: an empty list.
    click(page2->removeAllButton());
    click(d2->okButton());
    // OK stores the empty list as it is and does not fall back on the default columns. An export
    // with such a list is refused, as exportToAnUnwritableFolderSaysSo() checks.
    QVERIFY(d2->settings().prefs.id3v2Export.columns.isEmpty());
}

void PreferencesTest::removeMovesExactlyTheClickedColumn()
{
    // As a user meets the page: nothing selected beforehand, one click on
    // an entry, one on the button, and again after a move and a Tab.
    settings::Settings s;
    PreferencesDialog d(s, {}, startcode::ShowHideV1);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* page = d.pageAs<ShowHideColumnsPage>(d.currentPage());
    QVERIFY(page);
    QVERIFY(page->chosenBox()->selectedItems().isEmpty());
    // Unlike selectNames(), this does not clear the selection first, so anything the page itself
    // left selected would move too and show up in the lists compared below.
    const auto clickName = [](QListWidget* box, const QString& name) {
        const auto found = box->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(found.first()).center());
    };
    clickName(page->chosenBox(), QStringLiteral("Comment"));
    click(page->removeButton());
    QCOMPARE(ColumnListsPage::names(page->otherBox()), QStringList { QStringLiteral("Comment") });
    QCOMPARE(page->chosenBox()->count(), 22);

    // Focus that arrives by Tab can make an entry the current one. It must not select it as well,
    // which is why "FileName", the first column, is looked for after the next removal.
    page->chosenBox()->setFocus(Qt::TabFocusReason);
    clickName(page->chosenBox(), QStringLiteral("Genre"));
    click(page->removeButton());
    QCOMPARE(
        ColumnListsPage::names(page->otherBox()), QStringList({ QStringLiteral("Comment"), QStringLiteral("Genre") }));
    QVERIFY(ColumnListsPage::names(page->chosenBox()).contains(QStringLiteral("FileName")));

    clickName(page->otherBox(), QStringLiteral("Genre"));
    click(page->addButton());
    QCOMPARE(ColumnListsPage::names(page->otherBox()), QStringList { QStringLiteral("Comment") });
    QCOMPARE(page->chosenBox()->count(), 22);
}

void PreferencesTest::okAppliesColourAndHiddenColumnCancelChangesNothing()
{
    Harness h;
    h.w().openFolder(h.folder);
    ListPanel* v1 = h.panel(ListKind::V1);
    QHeaderView* header = v1->view()->horizontalHeader();
    const int genreWidth = header->sectionSize(col::Genre);
    QVERIFY(!header->isSectionHidden(col::Genre));
    const QColor defaultAlternate = toQColor(h.w().settings().prefs.id3v1Colours.alternate);
    h.pickedColour = QColor(0x12, 0x34, 0x56);

    // Changes on two pages, then Cancel: nothing changes.
    const auto change = [&](PreferencesDialog& d, bool ok) {
        auto* hide = d.pageAs<ShowHideColumnsPage>(d.currentPage());
        QVERIFY(hide);
        selectNames(hide->chosenBox(), { QStringLiteral("Genre") });
        click(hide->removeButton());
        QVERIFY(ColumnListsPage::names(hide->otherBox()).contains(QStringLiteral("Genre")));
        // While the dialog is open the list is as it was.
        QVERIFY(!header->isSectionHidden(col::Genre));
        // The column change is still pending when its page is left. Cancel has to drop it and OK
        // has to apply it even though the button is pressed with another page on show.
        QVERIFY(d.showPage(pageForStartCode(startcode::Colors)));
        auto* colours = d.pageAs<ColorsPage>(d.currentPage());
        click(colours->editButton(0));
        QCOMPARE(colours->swatch(0)->swatchColor(), settings::colourFromRgb(0x12, 0x34, 0x56));
        click(ok ? d.okButton() : d.cancelButton());
    };
    h.answerPreferences = [&](PreferencesDialog& d) { change(d, false); };
    h.w().action(Cmd::Preferences)->trigger();
    QCOMPARE(h.preferencesShown, 1);
    QVERIFY(!header->isSectionHidden(col::Genre));
    QCOMPARE(header->sectionSize(col::Genre), genreWidth);
    QCOMPARE(toQColor(h.w().settings().prefs.id3v1Colours.alternate), defaultAlternate);

    // The same with OK: Genre is hidden and last, the colour is in use.
    h.answerPreferences = [&](PreferencesDialog& d) { change(d, true); };
    h.w().action(Cmd::Preferences)->trigger();
    QCOMPARE(h.preferencesShown, 2);
    QVERIFY(header->isSectionHidden(col::Genre));
    // A hidden column takes the last place on screen while its column number stays the same, so
    // its visual index has to be count() - 1.
    QCOMPARE(header->visualIndex(col::Genre), header->count() - 1);
    QCOMPARE(h.w().settings().prefs.id3v1Colours.alternate, settings::colourFromRgb(0x12, 0x34, 0x56));
    // An even row of a tagged file shows the new alternate colour.
    int tagged = -1;
    // Even rows carry the alternate colour, so the search steps by two, through rows 0, 2, 4 and
    // so on, and stops at the first file with an ID3v1.1 tag.
    for (int r = 0; r < v1->model()->rowCount() && tagged < 0; r += 2)
        if (v1->model()->index(r, col::TagInfo).data().toString() == QLatin1String("ID3v1.1 Tag"))
            tagged = r;
    QVERIFY(tagged >= 0);
    QCOMPARE(v1->model()->index(tagged, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0x12, 0x34, 0x56));

    // Shown again: back with its default width (an eighth of the list).
    h.answerPreferences = [&](PreferencesDialog& d) {
        auto* hide = d.pageAs<ShowHideColumnsPage>(d.currentPage());
        selectNames(hide->otherBox(), { QStringLiteral("Genre") });
        click(hide->addButton());
        click(d.okButton());
    };
    h.w().action(Cmd::Preferences)->trigger();
    QVERIFY(!header->isSectionHidden(col::Genre));
    // Add puts a column at the top of the chosen box, and the order in the box becomes the order
    // in the list, so Genre comes back as the first column and not at its old place.
    QCOMPARE(header->visualIndex(col::Genre), 0);
    QVERIFY(header->sectionSize(col::Genre) > 0);

    // Saved at exit as width 0 and order.
    h.w().saveAllSettings();
    // Reads the file back to check the stored form. A colour is written as hex digits with blue
    // first and red last: red 0x12, green 0x34 and blue 0x56 give 563412.
    const IniFile ini = IniFile::load(h.settingsFile());
    QCOMPARE(
        ini.readString(QStringLiteral("Preferences"), QStringLiteral("crv1FClr"), QString()), QStringLiteral("563412"));
}

void PreferencesTest::copyPromptOpensTheCopyTagsPage()
{
    Harness h;
    h.w().openFolder(h.folder);
    const QString lemon = h.folder + QStringLiteral("/Milo Verde - Lemon Grove.mp3"); // ID3v2.x only
    FileList& v1 = h.w().workspace().list(ListKind::V1);
    const int row = v1.FindRowByPath(lemon);
    QVERIFY(row >= 0);
    h.panel(ListKind::V1)->focusRow(row);
    const QByteArray before = readAll(lemon);

    // Cancelled: nothing is written, and commands still run afterwards.
    QString shownPage;
    h.answerPreferences = [&](PreferencesDialog& d) {
        shownPage = d.captionBar()->text();
        click(d.cancelButton());
    };
    h.w().action(Cmd::CopyV2ToV1)->trigger();
    QCOMPARE(shownPage, QStringLiteral("Copy Tags"));
    QCOMPARE(readAll(lemon), before);
    QVERIFY(h.w().workspace().readyFlag().isSet());

    // Confirmed with only the title and without the prompt.
    h.answerPreferences = [&](PreferencesDialog& d) {
        auto* page = d.pageAs<CopyTagsPage>(d.currentPage());
        QVERIFY(page);
        // Clearing all the fields first makes the outcome independent of the default ticks; the
        // click on field 0, the title, then leaves it as the only one.
        click(page->removeAllButton());
        QTest::mouseClick(page->fieldBox(0), Qt::LeftButton);
        QTest::mouseClick(page->promptBox(), Qt::LeftButton);
        click(d.okButton());
    };
    h.w().action(Cmd::CopyV2ToV1)->trigger();
    // The row is looked up by path again instead of reusing `row`, since a list that shows changed
    // tags may have the song at another place.
    QCOMPARE(h.panel(ListKind::V1)->model()->index(v1.FindRowByPath(lemon), col::Title).data().toString(),
        QStringLiteral("Lemon Grove"));
    QCOMPARE(h.panel(ListKind::V1)->model()->index(v1.FindRowByPath(lemon), col::Artist).data().toString(), QString());
    QVERIFY(!h.w().settings().prefs.promptCopy);

    // No prompt now: the copy runs straight away.
    h.w().action(Cmd::CopyV2ToV1)->trigger();
    // answerPreferences is still set, so a dialog that did open would have been answered and
    // counted; the unchanged 2 shows that none did.
    QCOMPARE(h.preferencesShown, 2);

    // "Invert Selection" leaves the prompt box alone.
    h.answerPreferences = [&](PreferencesDialog& d) {
        auto* page = d.pageAs<CopyTagsPage>(d.currentPage());
        click(page->invertButton());
        QVERIFY(!page->fieldBox(0)->isChecked());
        for (int f = 1; f < CopyTagsPage::kFieldCount; ++f)
            QVERIFY(page->fieldBox(f)->isChecked());
        QVERIFY(!page->promptBox()->isChecked());
        click(d.okButton());
    };
    h.w().action(Cmd::CopyOptions)->trigger();
    QCOMPARE(h.preferencesShown, 3);
    QCOMPARE(h.w().settings().prefs.copyFields[0], false);
    QCOMPARE(h.w().settings().prefs.copyFields[6], true);
}

void PreferencesTest::badSettingsShowDefaultsAndAreRepairedOnOk()
{
    // Each value is bad in its own way: nine hex digits exceed 32 bits, "zz" has no hex digit, 9
    // and 7 come back as 0, column 99 lies past the 23 that exist, and the column order names one
    // column three times. The window has to start all the same.
    Harness h(QByteArray("[Preferences]\n"
                         "crv1FClr=1ffffffff\n"
                         "crv2NoTagTxtClr=zz\n"
                         "casesymbols=()\t[]\n"
                         "codepage=no-such-page\n"
                         "ID3v2Version=9\n"
                         "ExportFormat=7\n"
                         "ID3v1Export=3,99,\n"
                         "ID3v1nExport=2\n"
                         "[ID3v1ColOrder]\n"
                         "ColOrder=1,1,1,\n"));
    const settings::Settings defaults;
    h.answerPreferences = [&](PreferencesDialog& d) {
        // A page is built when it is first shown, so visiting all ten makes each one load the bad
        // values, and OK then collects from all of them.
        for (int code = 1; code <= 10; ++code)
            QVERIFY(d.showPage(pageForStartCode(code)));
        auto* colours = d.pageAs<ColorsPage>(pageForStartCode(startcode::Colors));
        QCOMPARE(colours->swatch(0)->swatchColor(), defaults.prefs.id3v1Colours.alternate);
        auto* words = d.pageAs<CorrectCasePage>(pageForStartCode(startcode::CorrectCase));
        QCOMPARE(words->box(0)->text(), defaults.prefs.caseWords.caseSymbols);
        auto* misc = d.pageAs<MiscellaneousPage>(pageForStartCode(startcode::Miscellaneous));
        QCOMPARE(misc->codePageBox()->currentText(), QStringLiteral("windows-1252"));
        QCOMPARE(misc->versionBox()->currentData().toInt(), 0);
        auto* exp = d.pageAs<ExportColumnsPage>(pageForStartCode(startcode::ExportV1));
        // The list falls back as a whole on the default 22 columns; the 3 in "3,99," is not kept
        // by itself.
        QCOMPARE(exp->chosenBox()->count(), 22);
        QCOMPARE(exp->formatBox()->currentIndex(), 0);
        auto* cols = d.pageAs<ShowHideColumnsPage>(pageForStartCode(startcode::ShowHideV1));
        QCOMPARE(cols->chosenBox()->count(), 23);
        click(d.okButton());
    };
    h.w().action(Cmd::Preferences)->trigger();
    QCOMPARE(h.preferencesShown, 1);
    const settings::PreferenceSettings& p = h.w().settings().prefs;
    QCOMPARE(p.id3v1Colours.alternate, defaults.prefs.id3v1Colours.alternate);
    QCOMPARE(p.id3v2Colours.untaggedText, 0u); // "zz" reads as 0, which is a colour
    QCOMPARE(p.caseWords.caseSymbols, defaults.prefs.caseWords.caseSymbols);
    QCOMPARE(p.codePage, QStringLiteral("windows-1252"));
    QCOMPARE(p.id3v2Version, 0);
    QCOMPARE(p.exportFormat, 0);
    h.w().saveAllSettings();
    const IniFile ini = IniFile::load(h.settingsFile());
    QCOMPARE(
        ini.readString(QStringLiteral("Preferences"), QStringLiteral("crv1FClr"), QString()), QStringLiteral("fff5e7"));
    QCOMPARE(ini.readString(QStringLiteral("Preferences"), QStringLiteral("codepage"), QString()),
        QStringLiteral("windows-1252"));
    QVERIFY(
        settings::parseColumnOrder(ini.readString(QStringLiteral("ID3v1ColOrder"), QStringLiteral("ColOrder")), 23));
}

void PreferencesTest::exportMatchesTheCommandLine()
{
    Harness h;
    h.w().openFolder(h.folder);
    const QString out = h.dir.file(QStringLiteral("Mp3 ID3v1.1 List.txt"));
    h.saver.answer = out;
    // The prompt is on by default: the export page opens first; a
    // different column order is chosen there.
    h.answerPreferences = [&](PreferencesDialog& d) {
        auto* page = d.pageAs<ExportColumnsPage>(d.currentPage());
        QVERIFY(page);
        selectNames(page->chosenBox(), { QStringLiteral("FileName") });
        click(page->upButton()); // the first column wraps to the bottom
        click(d.okButton());
    };
    // The export covers the selected rows while the command line lists the whole folder, so all
    // rows have to be selected for the two to agree.
    QTest::keyClick(h.panel(ListKind::V1)->view(), Qt::Key_A, Qt::ControlModifier);
    h.w().action(Cmd::ExportData)->trigger();
    QCOMPARE(h.preferencesShown, 1);
    QCOMPARE(h.saver.asked.size(), 1);
    QCOMPARE(h.saver.asked[0].fileName, QStringLiteral("Mp3 ID3v1.1 List"));
    QCOMPARE(h.saver.asked[0].filters.first(), QStringLiteral("Tab Delimited Text Files (*.txt)"));
    QCOMPARE(h.saver.asked[0].folder, h.folder);
    const QByteArray exported = readAll(out);
    QVERIFY(!exported.isEmpty());

    QStringList names;
    // The settings hold column numbers and the command line takes names, so the numbers are
    // translated in their stored order. FileName coming last then proves that the order chosen on
    // the page reached the settings.
    for (int c : h.w().settings().prefs.id3v1Export.columns)
        names << columnNames(ListKind::V1)[c];
    QCOMPARE(names.last(), QStringLiteral("FileName"));
    // The command line gets a settings file of its own, so the column order can reach it through
    // --columns and not through the window's settings.
    const zr::test::CliRun cli = zr::test::runCliWith(h.dir.file(QStringLiteral("cli.ini")),
        { QStringLiteral("list"), QStringLiteral("--columns"), names.join(QLatin1Char(',')), h.folder });
    QCOMPARE(exported, cli.bytes);
    QVERIFY(h.prompter.messages.isEmpty());
}

void PreferencesTest::exportAsCsvQuotesFields()
{
    Harness h(QByteArray("[Preferences]\nExportFormat=1\nbpromptID3v2=0\n"));
    const QString song = h.folder + QStringLiteral("/odd.mp3");
    {
        QFile f(song);
        QVERIFY(f.open(QIODevice::WriteOnly));
        Id3v2Layout tag;
        tag.frames << FrameLayout { "TIT2", textBody(QStringLiteral("Say \"Hi\", now\tplease")) };
        Mp3Layout spec;
        spec.leading = id3v2Tag(tag);
        f.write(mp3File(spec));
    }
    h.w().openFolder(h.folder);
    h.w().selectTab(1);
    FileList& v2 = h.w().workspace().list(ListKind::V2);
    h.panel(ListKind::V2)->focusRow(v2.FindRowByPath(song));
    const QString out = h.dir.file(QStringLiteral("list.csv"));
    h.saver.answer = out;
    h.w().action(Cmd::ExportData)->trigger();
    QCOMPARE(h.preferencesShown, 0);
    QCOMPARE(h.saver.asked.last().fileName, QStringLiteral("Mp3 ID3v2.x List"));
    QCOMPARE(h.saver.asked.last().defaultSuffix, QStringLiteral("csv"));
    const QList<QByteArray> lines = readAll(out).split('\n');
    QVERIFY(lines.size() >= 2);
    QVERIFY(lines[0].startsWith("FileName,Title,Artist,"));
    // A field with quotes or a comma is put in quotes and its own quotes are doubled, so "Hi"
    // inside the title becomes ""Hi"". The tab is kept as it is, and the file name, which has
    // neither, stays bare.
    QVERIFY2(lines[1].startsWith("odd.mp3,\"Say \"\"Hi\"\", now\tplease\","), lines[1].constData());
}

void PreferencesTest::exportToAnUnwritableFolderSaysSo()
{
    Harness h(QByteArray("[Preferences]\nbpromptID3v1=0\n"));
    h.w().openFolder(h.folder);
    QTest::keyClick(h.panel(ListKind::V1)->view(), Qt::Key_A, Qt::ControlModifier);
    h.saver.answer = h.dir.file(QStringLiteral("no/such/folder/list.txt"));
    h.w().action(Cmd::ExportData)->trigger();
    QCOMPARE(h.prompter.messages.size(), 1);
    QVERIFY(h.prompter.messages[0].contains(QStringLiteral("could not be written")));
    // A name without the format's ending is not written, and the user is told.
    h.prompter.messages.clear();
    h.saver.answer = h.dir.file(QStringLiteral("list.dat"));
    h.w().action(Cmd::ExportData)->trigger();
    QVERIFY(!QFile::exists(h.dir.file(QStringLiteral("list.dat"))));
    QCOMPARE(h.prompter.messages.size(), 1);
    // No columns chosen: nothing is written, and the user is told.
    h.prompter.messages.clear();
    // Cleared directly in the running window's settings, as if an empty list had been confirmed on
    // the export page. The prompt is off in this test, so that page does not come up in between.
    h.w().settings().prefs.id3v1Export.columns.clear();
    h.saver.answer = h.dir.file(QStringLiteral("empty.txt"));
    h.w().action(Cmd::ExportData)->trigger();
    QVERIFY(!QFile::exists(h.dir.file(QStringLiteral("empty.txt"))));
    QCOMPARE(h.prompter.messages.size(), 1);
    QVERIFY(h.prompter.messages[0].contains(QStringLiteral("no columns")));
    QVERIFY(h.w().workspace().readyFlag().isSet());
}

void PreferencesTest::captionBarFadesToBlack()
{
    const QColor base(0xF0, 0xF0, 0xF0);
    const QImage bg = CaptionBar::background(256, 10, base);
    // This is integer division: 0xF0 * 4 / 65536 is 960 / 65536, which gives 0, so the rightmost
    // pixel has to be the base colour itself.
    QCOMPARE(bg.pixelColor(255, 5), QColor(0xF0 - 0xF0 * 4 / 65536, 0xF0 - 0xF0 * 4 / 65536, 0xF0 - 0xF0 * 4 / 65536));
    QCOMPARE(bg.pixelColor(0, 5), QColor(Qt::black));
    // Darker to the left all the way.
    for (int x = 2; x < 256; x += 2)
        QVERIFY(bg.pixelColor(x, 5).red() >= bg.pixelColor(x - 2, 5).red());
    // The loop alone would also accept a bar that is black nearly all the way; this asks for a bar
    // that is still light halfway across.
    QVERIFY(bg.pixelColor(128, 5).red() > 100);
}

// Supplies main() with a QApplication. The .moc file has to be included below because the Q_OBJECT
// class is declared in a .cpp file and not in a header.
QTEST_MAIN(PreferencesTest)
#include "tst_preferences.moc"
