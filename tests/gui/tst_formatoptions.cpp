// "Custom Format Options": the three pages driven through their controls,
// the folder picker, and the sheet and the "Directory" recursion choice in
// the main window.
#include "GuiDoubles.h"
#include "CustomFormatGroup.h"
#include "DirectoryFormatPage.h"
#include "FileRenamePage.h"
#include "FilenameFormatPage.h"
#include "FolderChooser.h"
#include "FolderPicker.h"
#include "FormatOptionsSheet.h"
#include "GuiFixtures.h"
#include "ListPanel.h"
#include "MainWindow.h"
#include "TagEditorPage.h"
#include "WindowFrontEnd.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "workspace/FileLoader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;

namespace {

// Answers every folder question with the next answer (none: cancel) and
// records what it was asked.
class ScriptedChooser : public FolderChooser {
public:
    // Used from the front, one per pickFolder call. An inner nullopt cancels, and so does a list
    // that has run out. An empty string is a different case: the pick is accepted but names no
    // folder.
    QList<std::optional<QString>> answers;
    bool recurseAnswer = false;
    // Copies of the requests as the caller filled them in, oldest first, so a test can check where
    // a picker would have started and which flags it was given.
    QList<FolderPick> asked;
    // Cancels without recording anything, so `asked` counts pickFolder calls alone.
    std::optional<QString> chooseFolder(QWidget*, const QString&, int&) override { return std::nullopt; }
    bool pickFolder(QWidget*, FolderPick& pick) override
    {
        // Recorded before the answer is written into `pick`. The other way round, `asked` would
        // hold the scripted folder instead of the starting one.
        asked << pick;
        // takeFirst() must not run on an empty list, hence the test before it.
        const std::optional<QString> answer = answers.isEmpty() ? std::nullopt : answers.takeFirst();
        if (!answer)
            return false;
        // Reached on acceptance only: a cancelled pick leaves the caller's folder and flag as they
        // were.
        pick.folder = *answer;
        // With the box hidden the user has no way to change the choice, so the caller's flag is
        // kept.
        if (!pick.hideRecurse)
            pick.recurse = recurseAnswer;
        return true;
    }
};

// In both lists the current format is also the first stored one. The tests count on this order:
// "<Track> Of <Title>" is row 1 for the letter case check, and storing one more file format makes
// four.
settings::CustomFormatSettings someFormats()
{
    settings::CustomFormatSettings f;
    f.file.current = QStringLiteral("<Artist> - <Title>");
    f.file.stored = { QStringLiteral("<Artist> - <Title>"), QStringLiteral("<Track> Of <Title>"),
        QStringLiteral("<Album> (<Year>)") };
    f.dir.current = QStringLiteral("<Current Folder>/<Artist>/<Album>/");
    f.dir.stored = { QStringLiteral("<Current Folder>/<Artist>/<Album>/") };
    return f;
}

// Shows the page of the sheet a control is on, as a user would first.
void bringToFront(QWidget* w)
{
    // Climbs from the control to its page. A QTabWidget keeps its pages in an inner stack, so the
    // tab widget is the grandparent of a page, not its parent. The climb ends at the first tab
    // widget that knows `p` as a page, or at the top-level window, where nothing is changed.
    for (QWidget* p = w; p && p->parentWidget(); p = p->parentWidget()) {
        auto* tabs = p->parentWidget()->parentWidget() ? qobject_cast<QTabWidget*>(p->parentWidget()->parentWidget())
                                                       : nullptr;
        // The indexOf() check makes sure that `p` is itself a page of the tabs and not some other
        // child of theirs.
        if (tabs && tabs->indexOf(p) >= 0) {
            tabs->setCurrentWidget(p);
            return;
        }
    }
}

// Types into a page's edit box after clearing it.
void retype(StoredFormatPage* page, const QString& text)
{
    // The text goes in as single key presses because the shorthand is replaced while typing.
    // Setting the whole text at once would not emit the edit box's textEdited signal.
    bringToFront(page);
    page->formatEdit()->clear();
    QTest::keyClicks(page->formatEdit(), text);
}

void click(QAbstractButton* b)
{
    // A layout can stretch a check box well past its text, and a click in the middle of the widget
    // would then be ignored. The point 8 pixels from the left edge, at half height, falls on the
    // box itself.
    bringToFront(b);
    // A check box takes clicks on its box and its text only.
    const QPoint at = qobject_cast<QCheckBox*>(b) ? QPoint(8, b->height() / 2) : b->rect().center();
    QTest::mouseClick(b, Qt::LeftButton, {}, at);
}

// One sheet over its own prompter and chooser.
struct Sheet {
    // The sheet works with this prompter and chooser by reference, so both are declared before it
    // and are destroyed after it.
    RecordingPrompter prompter;
    ScriptedChooser chooser;
    std::unique_ptr<FormatOptionsSheet> sheet;

    // show() does not block as exec() would, so the test goes on driving the controls and can read
    // result() and values() after OK. The default `example` has no loaded file.
    explicit Sheet(const settings::CustomFormatSettings& formats = someFormats(), FormatExampleSource example = {})
    {
        sheet = std::make_unique<FormatOptionsSheet>(formats, prompter, chooser, example);
        sheet->show();
    }
    FilenameFormatPage* file() { return sheet->filenamePage(); }
    DirectoryFormatPage* dir() { return sheet->directoryPage(); }
    QStringList lines(StoredFormatPage* page)
    {
        QStringList out;
        for (int i = 0; i < page->storedList()->count(); ++i)
            out << page->storedList()->item(i)->text();
        return out;
    }
    // The leading :: is needed: inside the struct the plain name means this member, which would
    // call itself without end. The same holds for click() below.
    void retype(StoredFormatPage* page, const QString& text) { ::retype(page, text); }
    void click(QAbstractButton* b) { ::click(b); }
    void pressOk() { click(sheet->buttons()->button(QDialogButtonBox::Ok)); }
    // The click goes to the viewport because that is the widget of a list that receives mouse
    // events, and visualItemRect() is given in its coordinates. `row` must be an existing line.
    void selectLine(StoredFormatPage* page, int row)
    {
        bringToFront(page);
        QListWidget* list = page->storedList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

// One of the files writeDemoFolder() makes. The live example test depends on its single " - ",
// which splits it into artist and title.
const QString kNorthern = QStringLiteral("Aurora Lane - Northern Lights.mp3");
const QString kUnknown = QStringLiteral("Unknown Track 01.mp3");

} // namespace

// Qt Test runs these slots in the order they are declared. Each one builds its own sheet, picker
// or window, so none depends on what an earlier one left behind.
class FormatOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void shorthandIsReplacedAsTheUserTypes();
    void tokenBoxesAndButtonsInsertAtTheCaret();
    void storeRefusesInvalidAndDuplicateFormats();
    void deleteAndMoveFollowTheListRules();
    void useFolderPutsTheChosenRootFirst();
    void okStoresBothFormatsAndKeepsTheRenameOptions();
    void liveExampleFollowsTheTypedFormat();
    void folderPickerReturnsTheFolderShown();
    void mainWindowTakesTheSheetOnOkOnly();
    void directoryRecursionChoiceLoadsOneFolderOrTheTree();
    void brokenStoredFormatIsLeftOutAndReportedOnce();
    void realDialogsCarryTheRecurseChoice();
};

void FormatOptionsTest::shorthandIsReplacedAsTheUserTypes()
{
    Sheet s;
    QCOMPARE(s.sheet->windowTitle(), QStringLiteral("Custom Format Options"));
    QCOMPARE(s.sheet->tabs()->tabText(0), QStringLiteral("Filename Format"));
    QCOMPARE(s.sheet->tabs()->tabText(1), QStringLiteral("Directory Format"));
    QCOMPARE(s.sheet->tabs()->tabText(2), QStringLiteral("File Rename"));
    QCOMPARE(s.file()->formatEdit()->text(), QStringLiteral("<Artist> - <Title>"));
    // Every edit, list and box without a caption of its own has a name for
    // screen readers.
    for (QWidget* w : s.sheet->findChildren<QWidget*>()) {
        const bool needsName
            = qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w) || qobject_cast<QComboBox*>(w);
        // The line edit inside an editable combo box is passed over, since its name comes from the
        // combo box around it.
        if (!needsName || qobject_cast<QComboBox*>(w->parentWidget()))
            continue;
        // An ampersand in the name would mean that a caption was copied with its shortcut mark,
        // which a screen reader should not get.
        QVERIFY2(!w->accessibleName().isEmpty() && !w->accessibleName().contains(QLatin1Char('&')),
            qPrintable(w->metaObject()->className() + QStringLiteral(" ") + w->accessibleName()));
    }

    // The same keys are typed on both pages. A code whose token a page does not offer stays as
    // typed: "*2" and "*6" on the directory page, "*7" and "*8" on the filename page. "*8" does
    // not insert at the caret but puts "<Current Folder>/" in front, and the last row shows that
    // one already there is not doubled.
    const struct {
        const char* typed;
        const char* filename;
        const char* directory;
    } cases[] = {
        { "*0", "<Ignore>", "<Ignore>" },
        { "*1", "<Artist>", "<Artist>" },
        { "*2", "<Title>", "*2" },
        { "*3", "<Album>", "<Album>" },
        { "*4", "<Year>", "<Year>" },
        { "*5", "<Comment>", "<Comment>" },
        { "*6", "<Track>", "*6" },
        { "*7", "*7", "<Genre>" },
        { "<Artist>/*8", "<Artist>/*8", "<Current Folder>/<Artist>/" },
        { "<Current Folder>/<Album>/*8", "<Current Folder>/<Album>/*8", "<Current Folder>/<Album>/" },
    };
    // One sheet serves all the rows, so it is the clearing in retype() that keeps a row from
    // building on the one before.
    for (const auto& c : cases) {
        s.retype(s.file(), QString::fromUtf8(c.typed));
        QCOMPARE(s.file()->formatEdit()->text(), QString::fromUtf8(c.filename));
        s.retype(s.dir(), QString::fromUtf8(c.typed));
        QCOMPARE(s.dir()->formatEdit()->text(), QString::fromUtf8(c.directory));
    }

    // Typing a whole format: the tokens' boxes are ticked, the caret stays
    // at the end of what was typed.
    s.click(s.file()->emptyButton());
    // Replacing "*1" by "<Artist>" turns 2 characters into 8, so the caret has to move along by 6.
    // If it stayed behind, the following " - *2" would be typed inside the token. At the end it
    // stands at 8 + 3 + 7 = 18.
    QTest::keyClicks(s.file()->formatEdit(), QStringLiteral("*1 - *2"));
    QCOMPARE(s.file()->formatEdit()->text(), QStringLiteral("<Artist> - <Title>"));
    QCOMPARE(s.file()->formatEdit()->cursorPosition(), s.file()->formatEdit()->text().size());
    QVERIFY(s.file()->tokenBox(TokenCode::Artist)->isChecked());
    QVERIFY(s.file()->tokenBox(TokenCode::Title)->isChecked());
    QVERIFY(!s.file()->tokenBox(TokenCode::Album)->isChecked());
}

void FormatOptionsTest::tokenBoxesAndButtonsInsertAtTheCaret()
{
    Sheet s;
    QLineEdit* edit = s.file()->formatEdit();
    // The button has to clear the token boxes as well as the text. The sheet opens with "<Artist>
    // - <Title>", so two of them were ticked.
    s.click(s.file()->emptyButton());
    QCOMPARE(edit->text(), QString());
    for (TokenCode code : { TokenCode::Artist, TokenCode::Title, TokenCode::Album, TokenCode::Year, TokenCode::Comment,
             TokenCode::Track })
        QVERIFY(!s.file()->tokenBox(code)->isChecked());

    // Every insertion leaves the caret behind the new text, so three clicks in a row build the
    // format from left to right.
    s.click(s.file()->tokenBox(TokenCode::Track));
    s.click(s.file()->addSeparatorButton()); // " - " at first
    s.click(s.file()->tokenBox(TokenCode::Title));
    QCOMPARE(edit->text(), QStringLiteral("<Track> - <Title>"));
    // A typed separator, inserted where the caret is.
    edit->setCursorPosition(7);
    // The caret was put at 7, just behind "<Track>". The separator ". " goes in there and moves it
    // to 9, where "<Ignore>" follows, and the old " - <Title>" is pushed to the right.
    s.file()->separatorBox()->setEditText(QStringLiteral(". "));
    s.click(s.file()->addSeparatorButton());
    s.click(s.file()->ignoreButton());
    QCOMPARE(edit->text(), QStringLiteral("<Track>. <Ignore> - <Title>"));
    // Clearing a box removes the first such token only.
    edit->end(false);
    QTest::keyClicks(edit, QStringLiteral(" *2"));
    QCOMPARE(edit->text(), QStringLiteral("<Track>. <Ignore> - <Title> <Title>"));
    // Only the token goes, not the text around it. The space before the first "<Title>" and the
    // one before the second are both left, which gives the two spaces after the dash.
    s.click(s.file()->tokenBox(TokenCode::Title));
    QCOMPARE(edit->text(), QStringLiteral("<Track>. <Ignore> -  <Title>"));
    // The box follows the text, which still holds a title.
    QVERIFY(s.file()->tokenBox(TokenCode::Title)->isChecked());
    // The box was ticked again because of the second title, so this click clears it once more and
    // takes out the remaining token.
    s.click(s.file()->tokenBox(TokenCode::Title));
    QCOMPARE(edit->text(), QStringLiteral("<Track>. <Ignore> -  "));
    QVERIFY(!s.file()->tokenBox(TokenCode::Title)->isChecked());

    // Typed over a format: the boxes follow what is typed, also when a
    // token is typed in full or broken by a key.
    retype(s.file(), QStringLiteral("<Track> - <Title>"));
    for (TokenCode code : { TokenCode::Artist, TokenCode::Title, TokenCode::Album, TokenCode::Year, TokenCode::Comment,
             TokenCode::Track })
        QCOMPARE(s.file()->tokenBox(code)->isChecked(), code == TokenCode::Track || code == TokenCode::Title);
    // Backspace removes the closing ">". What is left, "<Title", is no token any more, so its box
    // is cleared while the one for the track stays ticked.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY(!s.file()->tokenBox(TokenCode::Title)->isChecked());
    QVERIFY(s.file()->tokenBox(TokenCode::Track)->isChecked());

    // Directory page: buttons insert at the caret, the divider is "/".
    QLineEdit* dirEdit = s.dir()->formatEdit();
    s.click(s.dir()->emptyButton());
    s.click(s.dir()->tokenButton(TokenCode::Genre));
    s.click(s.dir()->dividerButton());
    s.click(s.dir()->tokenButton(TokenCode::Year));
    s.click(s.dir()->addSeparatorButton());
    s.click(s.dir()->tokenButton(TokenCode::Album));
    // Clicked last, with the caret at the end, yet the placeholder goes to the front and brings
    // its own "/". The other buttons insert where the caret is.
    s.click(s.dir()->currentFolderButton());
    QCOMPARE(dirEdit->text(), QStringLiteral("<Current Folder>/<Genre>/<Year> - <Album>"));
    // tokenButton() returns null for a token that the directory page does not offer, so its result
    // can't be used unchecked for every code.
    QVERIFY(!s.dir()->tokenButton(TokenCode::Title));
    QVERIFY(!s.dir()->tokenButton(TokenCode::Track));
}

void FormatOptionsTest::storeRefusesInvalidAndDuplicateFormats()
{
    Sheet s;
    // The list at the start, compared with after each refused store.
    const QStringList before = s.lines(s.file());

    // Not a format: the parser's messages, nothing stored.
    s.retype(s.file(), QStringLiteral("<Artist><Title>"));
    s.click(s.file()->storeButton());
    // Two messages come in this order: the parser's own reason, then the general one. The two
    // tokens stand side by side with nothing between them to split a name at.
    QCOMPARE(s.prompter.messages,
        (QStringList { QStringLiteral("A Null(empty) Separator has been used"), QStringLiteral("Invalid Format") }));
    QCOMPARE(s.lines(s.file()), before);
    s.prompter.messages.clear();
    // Token names must match in letter case, so "<artist>" is no token. The parser has no reason
    // of its own to give here and just the general message is shown.
    s.retype(s.file(), QStringLiteral("<artist>"));
    s.click(s.file()->storeButton());
    QCOMPARE(s.prompter.messages, QStringList { QStringLiteral("Invalid Format") });
    QCOMPARE(s.lines(s.file()), before);

    // A format differing only in letter case selects the stored line.
    s.prompter.messages.clear();
    // Differs from the stored row 1 only in the fixed text, "OF" against "Of". The duplicate check
    // ignores letter case there, though the token names themselves need the right case.
    s.retype(s.file(), QStringLiteral("<Track> OF <Title>"));
    // Takes the selection away first, so that row 1 being current afterwards can only be the work
    // of the store button.
    s.file()->storedList()->setCurrentRow(-1);
    s.click(s.file()->storeButton());
    QCOMPARE(s.lines(s.file()), before);
    QCOMPARE(s.file()->storedList()->currentRow(), 1);

    // A new one goes first and is selected.
    s.retype(s.file(), QStringLiteral("<Year> - <Album>"));
    s.click(s.file()->storeButton());
    // Checks the old lines too: they keep their order behind the new one.
    QCOMPARE(s.lines(s.file()), QStringList { QStringLiteral("<Year> - <Album>") } + before);
    QCOMPARE(s.file()->storedList()->currentRow(), 0);
    QVERIFY(s.prompter.messages.isEmpty());

    // The directory page: a colon in the root is refused with its message.
    s.retype(s.dir(), QStringLiteral("/mu:sic/<Artist>/"));
    s.click(s.dir()->storeButton());
    QCOMPARE(s.prompter.messages,
        QStringList { QStringLiteral("a file or folder name can't contain any of the following /:*?<>|\"") });
    QCOMPARE(s.lines(s.dir()), QStringList { QStringLiteral("<Current Folder>/<Artist>/<Album>/") });

    // OK with an empty filename box: "Invalid Format", the sheet stays open
    // on that page.
    s.prompter.messages.clear();
    // The refused colon format is still in the directory box. A valid one has to replace it, so
    // that the single message after OK is about the filename format.
    s.retype(s.dir(), QStringLiteral("<Current Folder>/<Artist>/"));
    s.sheet->tabs()->setCurrentIndex(2);
    s.click(s.file()->emptyButton());
    s.pressOk();
    QCOMPARE(s.prompter.messages, QStringList { QStringLiteral("Invalid Format") });
    QVERIFY(s.sheet->isVisible());
    // A dialog that was never finished also has the result 0, which equals Rejected. It is the
    // visibility check before this that shows the sheet did not close.
    QCOMPARE(s.sheet->result(), 0);
    QCOMPARE(s.sheet->tabs()->currentIndex(), 0);
}

void FormatOptionsTest::deleteAndMoveFollowTheListRules()
{
    Sheet s;
    // Choosing a line shows it and ticks its tokens' boxes.
    s.selectLine(s.file(), 2);
    QCOMPARE(s.file()->formatEdit()->text(), QStringLiteral("<Album> (<Year>)"));
    QVERIFY(s.file()->tokenBox(TokenCode::Album)->isChecked());
    QVERIFY(s.file()->tokenBox(TokenCode::Year)->isChecked());
    QVERIFY(!s.file()->tokenBox(TokenCode::Artist)->isChecked());

    // Move up at the top goes to the end; Move Down at the bottom to the top.
    s.selectLine(s.file(), 0);
    // This is a rotation, not a swap of the first and last lines: row 0 goes to row 2 and the
    // other two each move up by one. Move Down from row 2 turns the list back.
    s.click(s.file()->moveUpButton());
    QCOMPARE(s.lines(s.file()), (QStringList { "<Track> Of <Title>", "<Album> (<Year>)", "<Artist> - <Title>" }));
    QCOMPARE(s.file()->storedList()->currentRow(), 2);
    s.click(s.file()->moveDownButton());
    QCOMPARE(s.lines(s.file()), (QStringList { "<Artist> - <Title>", "<Track> Of <Title>", "<Album> (<Year>)" }));
    QCOMPARE(s.file()->storedList()->currentRow(), 0);
    // Away from the ends a move swaps two neighbours, here rows 0 and 1. The selection travels
    // with the line, so Move Up puts it back without a new click.
    s.click(s.file()->moveDownButton());
    QCOMPARE(s.lines(s.file()), (QStringList { "<Track> Of <Title>", "<Artist> - <Title>", "<Album> (<Year>)" }));
    s.click(s.file()->moveUpButton());
    QCOMPARE(s.lines(s.file()), (QStringList { "<Artist> - <Title>", "<Track> Of <Title>", "<Album> (<Year>)" }));

    // Delete the middle line: the line above is selected and shown.
    s.selectLine(s.file(), 1);
    s.click(s.file()->deleteButton());
    QCOMPARE(s.lines(s.file()), (QStringList { "<Artist> - <Title>", "<Album> (<Year>)" }));
    QCOMPARE(s.file()->storedList()->currentRow(), 0);
    QCOMPARE(s.file()->formatEdit()->text(), QStringLiteral("<Artist> - <Title>"));
    // The first: the new first line.
    s.click(s.file()->deleteButton());
    QCOMPARE(s.lines(s.file()), QStringList { "<Album> (<Year>)" });
    QCOMPARE(s.file()->formatEdit()->text(), QStringLiteral("<Album> (<Year>)"));
    // The only one: the edit box empties, no box stays ticked.
    s.click(s.file()->deleteButton());
    QVERIFY(s.lines(s.file()).isEmpty());
    QCOMPARE(s.file()->formatEdit()->text(), QString());
    QVERIFY(!s.file()->tokenBox(TokenCode::Album)->isChecked());

    // Edit Format takes the line out, its text stays to be stored again.
    s.retype(s.file(), QStringLiteral("<Title>"));
    s.click(s.file()->storeButton());
    // Edit Format and Delete part ways here: both empty this list of one line, but Delete cleared
    // the edit box above while Edit Format keeps "<Title>" in it.
    s.click(s.file()->editButton());
    QVERIFY(s.lines(s.file()).isEmpty());
    QCOMPARE(s.file()->formatEdit()->text(), QStringLiteral("<Title>"));

    // The only directory format deleted: the empty format is stored at once.
    s.selectLine(s.dir(), 0);
    s.click(s.dir()->deleteButton());
    // The filename list may become empty, but the directory list keeps one line with no text, and
    // that line is selected. No message is shown, although an empty format is refused by OK on the
    // filename page.
    QCOMPARE(s.lines(s.dir()), QStringList { QString() });
    QCOMPARE(s.dir()->storedList()->currentRow(), 0);
    QVERIFY(s.prompter.messages.isEmpty());
}

void FormatOptionsTest::useFolderPutsTheChosenRootFirst()
{
    Sheet s;
    QLineEdit* edit = s.dir()->formatEdit();
    // In order: a folder with a doubled slash at its end, a cancel, an accepted pick without a
    // folder, and a folder with no slash at its end.
    s.chooser.answers = { QStringLiteral("/music//"), std::nullopt, QString(), QStringLiteral("/data/songs") };
    s.click(s.dir()->useFolderButton());
    QCOMPARE(s.chooser.asked.size(), 1);
    QVERIFY(s.chooser.asked[0].style == FolderPick::Style::WorkingDirectory);
    QVERIFY(s.chooser.asked[0].hideRecurse);
    // The chosen root takes the place of "<Current Folder>/" and the levels behind it are kept. It
    // ends in exactly one slash: "/music//" becomes "/music/", and further down "/data/songs"
    // becomes "/data/songs/".
    QCOMPARE(edit->text(), QStringLiteral("/music/<Artist>/<Album>/"));
    QCOMPARE(s.dir()->lastFolder(), QStringLiteral("/music/"));

    // Cancelled, or no folder reported: nothing changes.
    s.click(s.dir()->useFolderButton());
    QCOMPARE(edit->text(), QStringLiteral("/music/<Artist>/<Album>/"));
    s.click(s.dir()->useFolderButton());
    QCOMPARE(edit->text(), QStringLiteral("/music/<Artist>/<Album>/"));

    // Another folder replaces the first; the picker starts in the last one.
    s.click(s.dir()->useFolderButton());
    // Index 3 is the fourth question. Neither the cancel nor the empty answer before it changed
    // the remembered folder.
    QCOMPARE(s.chooser.asked[3].folder, QStringLiteral("/music/"));
    QCOMPARE(edit->text(), QStringLiteral("/data/songs/<Artist>/<Album>/"));
    // The placeholder button puts "<Current Folder>/" back in its place.
    s.click(s.dir()->currentFolderButton());
    QCOMPARE(edit->text(), QStringLiteral("<Current Folder>/<Artist>/<Album>/"));
}

void FormatOptionsTest::okStoresBothFormatsAndKeepsTheRenameOptions()
{
    settings::CustomFormatSettings formats = someFormats();
    // The test touches no control for this flag, so finding it still set in values() shows that
    // the sheet hands it through.
    formats.file.use = true;
    // Starts out empty so that the "#" typed later is the whole value.
    formats.rename.leadZero2 = QStringLiteral("");
    Sheet s(formats);
    FileRenamePage* rename = s.sheet->renamePage();
    // The two edits are disabled until the leading zeros box is ticked, so the box has to be
    // clicked before any key can reach them.
    QVERIFY(!rename->leadZero1Edit()->isEnabled());
    s.click(rename->leadingZerosBox());
    QVERIFY(rename->leadZero1Edit()->isEnabled() && rename->leadZero2Edit()->isEnabled());
    rename->leadZero1Edit()->clear();
    // The fourth key is dropped: the edit holds three characters.
    QTest::keyClicks(rename->leadZero1Edit(), QStringLiteral("0000"));
    QCOMPARE(rename->leadZero1Edit()->text(), QStringLiteral("000"));
    QTest::keyClicks(rename->leadZero2Edit(), QStringLiteral("#"));
    s.click(rename->appendBitrateBox());

    s.retype(s.file(), QStringLiteral("<Track> - <Title>"));
    s.retype(s.dir(), QStringLiteral("<Current Folder>/<Year>/"));
    // Store is never pressed in this test. OK puts both typed formats at the front of their lists
    // by itself, so the file list grows from 3 to 4 and the directory list from 1 to 2.
    s.pressOk();
    QVERIFY(s.prompter.messages.isEmpty());
    QCOMPARE(s.sheet->result(), int(QDialog::Accepted));

    const settings::CustomFormatSettings out = s.sheet->values();
    QVERIFY(out.file.use);
    QCOMPARE(out.file.current, QStringLiteral("<Track> - <Title>"));
    QCOMPARE(out.file.stored.first(), QStringLiteral("<Track> - <Title>"));
    QCOMPARE(out.file.stored.size(), 4);
    // The parsed format lists the tokens alone; the " - " between them is not among them.
    QCOMPARE(s.file()->parsedFormat().tokenList, (QStringList { "<Track>", "<Title>" }));
    QCOMPARE(out.dir.current, QStringLiteral("<Current Folder>/<Year>/"));
    QCOMPARE(out.dir.stored,
        (QStringList {
            QStringLiteral("<Current Folder>/<Year>/"), QStringLiteral("<Current Folder>/<Artist>/<Album>/") }));
    QCOMPARE(out.rename.useLeadingZeros, true);
    QCOMPARE(out.rename.leadZero1, QStringLiteral("000"));
    QCOMPARE(out.rename.leadZero2, QStringLiteral("#"));
    QCOMPARE(out.rename.appendBitrate, true);
    QCOMPARE(out.rename.appendMode, false);
}

void FormatOptionsTest::liveExampleFollowsTheTypedFormat()
{
    TempDir dir;
    writeDemoFolder(dir.path() + QStringLiteral("/Polar Nights"), 4, false);
    // The sheet gets a pointer to this record, so it is declared first and outlives the sheet.
    LoadedFile northern;
    loadFileRecords(dir.path() + QStringLiteral("/Polar Nights/") + kNorthern, northern);
    Sheet s(someFormats(), { &northern, ListKind::V1 });

    // The name is split at " - " without its extension, so the title is "Northern Lights" and not
    // "Northern Lights.mp3".
    QCOMPARE(s.file()->exampleLabel()->text(),
        QString::fromUtf8("<Artist> = \u201cAurora Lane\u201d, <Title> = \u201cNorthern Lights\u201d"));
    // This becomes "<Track>. <Title>". The file name holds no ". " to split at, so no field is
    // filled, not even in part.
    s.retype(s.file(), QStringLiteral("*6. *2"));
    QCOMPARE(s.file()->exampleLabel()->text(),
        QString::fromUtf8(
            "\u201cAurora Lane - Northern Lights\u201d does not fit this format: nothing is taken from it"));
    // Three fields need two " - " separators and the name has one.
    s.retype(s.file(), QStringLiteral("*1 - *2 - *3"));
    QVERIFY(s.file()->exampleLabel()->text().contains(QStringLiteral("does not fit")));
    // A half-typed token is normal while typing. The error therefore goes to the label, and the
    // prompter stays silent, as a message box at each key would stop the user.
    s.retype(s.file(), QStringLiteral("<Artist"));
    QCOMPARE(s.file()->exampleLabel()->text(), QStringLiteral("Not valid: Invalid Format"));
    QVERIFY(s.prompter.messages.isEmpty());

    // The directory page: the file's own folder is the last level.
    s.retype(s.dir(), QStringLiteral("<Current Folder>/<Album>/"));
    QCOMPARE(s.dir()->exampleLabel()->text(),
        QString::fromUtf8("\u201cPolar Nights\u201d: <Album> = \u201cPolar Nights\u201d"));

    // The rename page uses the formats being typed and the options.
    s.retype(s.file(), QStringLiteral("<Track> <Title>"));
    FileRenamePage* rename = s.sheet->renamePage();
    s.click(rename->leadingZerosBox());
    // The formats still being typed count here, with no Store or OK. With leading zeros on, the
    // track is written as 01. "<Current Folder>" stands for the file's own folder and the album
    // adds a level below it, so "Polar Nights" appears twice.
    QCOMPARE(rename->exampleLabel()->text(),
        QString::fromUtf8("Example for \u201c") + kNorthern
            + QString::fromUtf8("\u201d:\nName: 01 Northern Lights.mp3\n") + QStringLiteral("Folder: ") + dir.path()
            + QStringLiteral("/Polar Nights/Polar Nights"));

    // No file loaded: no example is worked out.
    Sheet none;
    QVERIFY(none.file()->exampleLabel()->text().startsWith(QStringLiteral("load a folder")));
    QVERIFY(none.sheet->renamePage()->exampleLabel()->text().startsWith(QStringLiteral("Example: load a folder")));
}

void FormatOptionsTest::folderPickerReturnsTheFolderShown()
{
    TempDir dir;
    dir.write(QStringLiteral("a/b/song.mp3"), mpegStream({}, 2));
    const QString a = dir.file(QStringLiteral("a"));
    // The third argument is the recurse choice to start with, and the fourth hides its box.
    FolderPickerDialog picker(nullptr, a, true, false);
    picker.show();
    QCOMPARE(picker.windowTitle(), QStringLiteral("Select Working Directory"));
    QCOMPARE(picker.pathEdit()->text(), a);
    QVERIFY(picker.pathEdit()->isReadOnly());
    QVERIFY(picker.recurseBox()->isVisible());
    QVERIFY(picker.recurse());

    // Walking into a folder shows it; Open returns it, whatever the name
    // field holds.
    QPushButton* open = picker.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
    QVERIFY(open);
    // With a subfolder selected, the first Open walks into it and the dialog stays up. A second
    // Open is needed to accept.
    picker.selectFile(a + QStringLiteral("/b"));
    QTest::mouseClick(open, Qt::LeftButton);
    QVERIFY(picker.isVisible());
    QCOMPARE(picker.pathEdit()->text(), a + QStringLiteral("/b"));
    // No such entry exists in the folder. The result still has to be the folder in the path box,
    // so the name field must not be joined to it.
    picker.selectFile(QStringLiteral("Open This Folder"));
    // The box started ticked, so this click turns recursion off.
    click(picker.recurseBox());
    QTest::mouseClick(open, Qt::LeftButton);
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.chosenFolder(), a + QStringLiteral("/b"));
    QVERIFY(!picker.recurse());

    FolderPickerDialog hidden(nullptr, a, true, true);
    hidden.show();
    QVERIFY(!hidden.recurseBox()->isVisible());
}

namespace {

// One main window over its own settings and folder.
struct Window {
    // The members are destroyed from last to first: the window goes before the chooser and the
    // prompter it uses, and the folder with its settings file goes last.
    TempDir dir;
    RecordingPrompter prompter;
    ScriptedChooser chooser;
    std::unique_ptr<MainWindow> window;

    explicit Window(const QByteArray& ini = {})
    {
        // The file has to be there before startWindow() reads it. Without `ini` nothing is written
        // and the window starts with the default settings.
        if (!ini.isEmpty())
            writeAll(dir.file(QStringLiteral("qdl.ini")), ini);
        StartOptions o;
        o.settingsFile = dir.file(QStringLiteral("qdl.ini"));
        o.services.prompter = &prompter;
        o.services.folderChooser = &chooser;
        window = startWindow(o);
    }
    MainWindow& w() { return *window; }
    QStringList boxLines(QComboBox* box)
    {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
};

// Answers the next format sheet: `change` runs on it, then OK or Cancel is
// pressed.
void answerSheet(const std::function<void(FormatOptionsSheet&)>& change, bool ok)
{
    // Must be called before the action that opens the sheet, because that action does not return
    // until the sheet is closed. The timer fires inside the sheet's own event loop. By then
    // answerSheet() has returned, so `change` is captured by value.
    QTimer::singleShot(0, [change, ok] {
        auto* sheet = qobject_cast<FormatOptionsSheet*>(QApplication::activeModalWidget());
        // A failed check leaves this lambda only. The test function that asked for the answer is
        // not ended by it.
        QVERIFY(sheet);
        change(*sheet);
        QTest::mouseClick(
            sheet->buttons()->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel), Qt::LeftButton);
    });
}

} // namespace

void FormatOptionsTest::mainWindowTakesTheSheetOnOkOnly()
{
    Window m;
    CustomFormatGroup* group = m.w().formatGroup();
    QVERIFY(group->formatOptions()->isEnabled());
    QVERIFY(m.w().action(Cmd::FormatOptions)->isEnabled());
    const QStringList fileBefore = m.boxLines(group->fileFormats());
    const QStringList dirBefore = m.boxLines(group->dirFormats());

    // Cancel: nothing changes.
    answerSheet(
        [](FormatOptionsSheet& sheet) {
            retype(sheet.filenamePage(), QStringLiteral("*3 - *2"));
            // The format is stored in the sheet before Cancel, so this also shows that the sheet
            // works on a copy of the lists.
            click(sheet.filenamePage()->storeButton());
        },
        false);
    // Returns after the sheet has been answered and closed, so the boxes can be compared at once.
    QTest::mouseClick(group->formatOptions(), Qt::LeftButton);
    QCOMPARE(m.boxLines(group->fileFormats()), fileBefore);
    QCOMPARE(m.boxLines(group->dirFormats()), dirBefore);
    QCOMPARE(m.w().settings().formats.file.current, QStringLiteral("<Artist> - <Title>"));

    // OK: the boxes are filled again with the new lines selected, and the
    // settings hold them. The filename format in use now holds the album
    // field of the editor instead of the artist.
    click(group->useFileFormat());
    TagEditorPage* editor = m.w().fieldsPage(ListKind::V1);
    // A field that the filename format in use supplies can't be ticked in the editor.
    // isEnabledTo() looks only at the widgets up to `editor`, so the state of anything above it
    // does not matter.
    QVERIFY(!editor->check(settings::FieldArtist)->isEnabledTo(editor));
    QVERIFY(editor->check(settings::FieldAlbum)->isEnabledTo(editor));
    answerSheet(
        [](FormatOptionsSheet& sheet) {
            retype(sheet.filenamePage(), QStringLiteral("*3 - *2"));
            // "*8" comes last but its placeholder goes to the front, which makes "<Current
            // Folder>/<Artist>/<Year>/".
            retype(sheet.directoryPage(), QStringLiteral("*1/*4/*8"));
            click(sheet.renamePage()->appendModeBox());
        },
        true);
    m.w().action(Cmd::FormatOptions)->trigger();
    QCOMPARE(m.boxLines(group->fileFormats()), QStringList { QStringLiteral("<Album> - <Title>") } + fileBefore);
    QCOMPARE(group->fileFormats()->currentText(), QStringLiteral("<Album> - <Title>"));
    QCOMPARE(group->dirFormats()->currentText(), QStringLiteral("<Current Folder>/<Artist>/<Year>/"));
    QCOMPARE(m.w().settings().formats.file.current, QStringLiteral("<Album> - <Title>"));
    QVERIFY(m.w().settings().formats.rename.appendMode);
    QVERIFY(m.w().settings().formats.file.use);
    // The format went from artist and title to album and title: the artist is free again, the
    // album is now taken, and the title is taken in both.
    QVERIFY(editor->check(settings::FieldArtist)->isEnabledTo(editor));
    QVERIFY(!editor->check(settings::FieldAlbum)->isEnabledTo(editor));
    QVERIFY(!editor->check(settings::FieldTitle)->isEnabledTo(editor));

    // Saved at exit.
    m.w().close();
    const QByteArray ini = readAll(m.dir.file(QStringLiteral("qdl.ini")));
    QVERIFY(ini.contains("FilenameFormat=<Album> - <Title>"));
    QVERIFY(ini.contains("FF0=<Album> - <Title>"));
}

void FormatOptionsTest::directoryRecursionChoiceLoadsOneFolderOrTheTree()
{
    Window m;
    m.dir.write(QStringLiteral("tree/top.mp3"), mpegStream({}, 2));
    m.dir.write(QStringLiteral("tree/a/one.mp3"), mpegStream({}, 2));
    // The upper case extension is deliberate: this file has to be counted among the four.
    m.dir.write(QStringLiteral("tree/a/b/two.MP3"), mpegStream({}, 2));
    m.dir.write(QStringLiteral("tree/c/three.mp3"), mpegStream({}, 2));
    const QString tree = m.dir.file(QStringLiteral("tree"));

    // Without recursion only top.mp3 is loaded; with it one.mp3, two.MP3 and three.mp3 come too.
    // The third case goes back to 1 row, which shows that a new folder replaces the list and does
    // not add to it.
    const struct {
        bool recurse;
        int rows;
    } cases[] = { { false, 1 }, { true, 4 }, { false, 1 } };
    for (const auto& c : cases) {
        m.chooser.answers = { tree };
        m.chooser.recurseAnswer = c.recurse;
        m.w().action(Cmd::OpenDirectory)->trigger();
        QVERIFY(m.chooser.asked.last().style == FolderPick::Style::Mp3Folder);
        QVERIFY(!m.chooser.asked.last().hideRecurse);
        QCOMPARE(m.w().workspace().list(ListKind::V1).rowCount(), c.rows);
        QCOMPARE(m.w().settings().openDlg.recurseSubdirs, c.recurse);
    }
    // The dialog starts with the last choice, and it is saved.
    m.chooser.answers = { tree };
    m.chooser.recurseAnswer = true;
    m.w().action(Cmd::OpenDirectory)->trigger();
    // The request carries false, the choice of the last case above, because it is recorded before
    // the new answer is given. The true answered here is what the settings file must then hold.
    QVERIFY(!m.chooser.asked.last().recurse);
    m.w().close();
    QVERIFY(readAll(m.dir.file(QStringLiteral("qdl.ini"))).contains("Recursesubdir=1"));
}

void FormatOptionsTest::brokenStoredFormatIsLeftOutAndReportedOnce()
{
    // FF1 has no separator between its tokens and is the one broken format. FF2 is also the format
    // in use, so it must stay selected although its row changes from 2 to 1 when FF1 is left out.
    const QByteArray ini = "[CustomFormat]\nFFlistcount=3\nFF0=<Artist> - <Title>\nFF1=<Artist><Title>\n"
                           "FF2=<Track>. <Title>\nFilenameFormat=<Track>. <Title>\n"
                           "DFlistcount=2\nDF0=\nDF1=<Current Folder>/<Artist>/\n";
    {
        Window m(ini);
        m.w().start();
        QCOMPARE(m.prompter.messages.size(), 1);
        QVERIFY(m.prompter.messages[0].contains(QStringLiteral("FF1=<Artist><Title>")));
        QVERIFY(m.prompter.messages[0].contains(QStringLiteral("A Null(empty) Separator has been used")));
        // An empty line (the sheet keeps one when the last directory format
        // is deleted) is left out without a word.
        QVERIFY(!m.prompter.messages[0].contains(QStringLiteral("DF0")));
        QCOMPARE(m.boxLines(m.w().formatGroup()->fileFormats()),
            (QStringList { QStringLiteral("<Artist> - <Title>"), QStringLiteral("<Track>. <Title>") }));
        QCOMPARE(m.w().formatGroup()->fileFormats()->currentText(), QStringLiteral("<Track>. <Title>"));
        m.w().close();
        // The next start has nothing to report.
        const QByteArray saved = readAll(m.dir.file(QStringLiteral("qdl.ini")));
        // The count is written anew, 3 lines less the broken one, so FF1 of the next start is a
        // valid format.
        QVERIFY(saved.contains("FFlistcount=2"));
        // The first window has to be gone before a second one opens the same settings file.
        m.window.reset();
        // Set up by hand because another Window would bring a new temporary folder, and with it no
        // saved settings.
        StartOptions o;
        o.settingsFile = m.dir.file(QStringLiteral("qdl.ini"));
        o.services.prompter = &m.prompter;
        o.services.folderChooser = &m.chooser;
        // The prompter is shared by both windows, so the first one's report has to be removed
        // before the second can be shown to be silent.
        m.prompter.messages.clear();
        MainWindow again(o);
        again.start();
        QVERIFY(m.prompter.messages.isEmpty());
        again.close();
    }
}

void FormatOptionsTest::realDialogsCarryTheRecurseChoice()
{
    TempDir dir;
    dir.write(QStringLiteral("x/y/one.mp3"), mpegStream({}, 2));
    const QString x = dir.file(QStringLiteral("x"));
    Mp3FolderChooser chooser;

    // "Directory": the box starts as the setting says; its tick comes back
    // with the folder.
    FolderPick pick;
    pick.folder = x;
    // Queued before pickFolder(), which blocks in the dialog's event loop until Open is pressed.
    // `x` is copied into the lambda.
    QTimer::singleShot(0, [x] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("recurseSubdirectories"));
        QVERIFY(box && box->isVisible() && !box->isChecked());
        click(box);
        // Here one Open is enough: the selected folder is accepted and not walked into, unlike in
        // the working directory picker.
        dialog->selectFile(x + QStringLiteral("/y"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    QVERIFY(chooser.pickFolder(nullptr, pick));
    QCOMPARE(pick.folder, x + QStringLiteral("/y"));
    QVERIFY(pick.recurse);

    // "Use Folder": the working-directory picker with the box hidden; the
    // recurse flag stays as it was.
    FolderPick working;
    working.style = FolderPick::Style::WorkingDirectory;
    working.folder = x + QStringLiteral("/y");
    working.hideRecurse = true;
    QTimer::singleShot(0, [] {
        auto* picker = qobject_cast<FolderPickerDialog*>(QApplication::activeModalWidget());
        QVERIFY(picker);
        QVERIFY(!picker->recurseBox()->isVisible());
        // Walking up keeps the name field, so Open stays available.
        auto* up = picker->findChild<QToolButton*>(QStringLiteral("toParentButton"));
        QVERIFY(up);
        // Goes from x/y up to x. The path box has to follow, since the folder it shows is the one
        // that is returned.
        click(up);
        QCOMPARE(picker->pathEdit()->text(), picker->directory().absolutePath());
        picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open)->click();
    });
    QVERIFY(chooser.pickFolder(nullptr, working));
    QCOMPARE(working.folder, x);
    QVERIFY(!working.recurse);

    // Cancel leaves the values alone.
    FolderPick cancelled = working;
    // Closing a dialog counts as rejecting it, so pickFolder() returns false just as it would for
    // the Cancel button.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    QVERIFY(!chooser.pickFolder(nullptr, cancelled));
    QCOMPARE(cancelled.folder, working.folder);
}

// Makes the QApplication that the widgets need before it runs the slots. The moc output is
// included after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(FormatOptionsTest)
#include "tst_formatoptions.moc"
