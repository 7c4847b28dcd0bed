// The field editors and Write Tags from the window: typing, ticking, the
// ID3v1.1 limits, the write into every selected file, the write when the
// selection leaves a changed editor, the custom-format hold, and files that
// went bad since the load.
#include "GuiDoubles.h"
#include "CustomFormatGroup.h"
#include "FileListView.h"
#include "FolderChooser.h"
#include "GuiFixtures.h"
#include "ListPanel.h"
#include "MainWindow.h"
#include "TagEditorFields.h"
#include "TagEditorPage.h"
#include "WindowFrontEnd.h"
#include "formats/FormatParse.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;
using Field = zr::settings::TagField;

namespace {

// Drives a real main window with key presses, mouse clicks and menu actions, then checks the files
// on disk, the list rows, the editor and the status line. Harness lays out the settings and a demo
// folder and opens the window over them; its helpers act on one tab's list and editor, and v1()
// and v2() read the tags back from disk. A few tests need no window and check the rules underneath
// it. In a window test the order of steps matters: moving to a row loads its tag into the fields
// and may write the row just left, so a test selects first, then ticks, then types.
const QString kNorthern = QStringLiteral("Aurora Lane - Northern Lights.mp3");
const QString kGlass = QStringLiteral("Aurora Lane - Glass Harbour.mp3");
const QString kSnowline = QStringLiteral("Aurora Lane - Snowline.mp3");
const QString kLemon = QStringLiteral("Milo Verde - Lemon Grove.mp3"); // no ID3v1 block
const QString kTerracotta = QStringLiteral("Milo Verde - Terracotta.mp3");
const QString kAfterglow = QStringLiteral("Neon Orchard - Afterglow.mp3");

// One window over a demo folder and its own settings file.
struct Harness : WindowHarness {
    // The settings file and the demo files have to exist before start(), because the window takes
    // its ticks, tab and formats from them as it opens. With an empty ini nothing is written and
    // the window starts on its defaults. Extra files land in the same folder and so appear in the
    // same lists.
    explicit Harness(const QByteArray& ini = {}, const QStringList& extraFiles = {})
    {
        if (!ini.isEmpty())
            writeAll(settingsFile(), ini);
        writeDemoFolder(folder, 4, false);
        for (const QString& name : extraFiles)
            writeAll(path(name), mpegStream({}, 4));
        start(options(), QSize(1000, 900));
    }
    TagEditorPage* editor(ListKind k) { return w().fieldsPage(k); }
    // The row is looked up by path for each use instead of being kept, so a test does not depend
    // on the order in which a list sorts the files.
    int rowOf(ListKind k, const QString& name) { return list(k).FindRowByPath(path(name)); }
    QString status(ListKind k, const QString& name) { return list(k).cellText(rowOf(k, name), statusColumn(k)); }

    void click(ListKind k, const QString& name, Qt::KeyboardModifiers mods = {})
    {
        // visualRect() gives viewport coordinates for the current scroll position, so the row is
        // scrolled into view first. Without that, the click on a row further down could land
        // outside the viewport and select nothing.
        FileListView* view = panel(k)->view();
        const QModelIndex index = view->model()->index(rowOf(k, name), 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(index).center());
    }
    void select(ListKind k, const QStringList& names)
    {
        // The first click has no modifier and so replaces the old selection; the others hold Ctrl
        // and add to it. That first click also moves the current row, which can trigger the write
        // of a changed editor.
        for (int i = 0; i < names.size(); ++i)
            click(k, names[i], i == 0 ? Qt::KeyboardModifiers() : Qt::ControlModifier);
    }
    // Replaces a line field's text by typing, as a user does (characters
    // beyond ASCII arrive as key events with their text).
    void type(ListKind k, Field f, const QString& text)
    {
        // The old text is deleted before the typing starts, so an empty text leaves the field
        // empty. The field must be ticked beforehand, since an unticked box disables its field and
        // Qt gives no key events to a disabled widget.
        QLineEdit* edit = editor(k)->field(f);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        // Characters go in one at a time, so a field's limits act on each key as they would for a
        // user. The loop runs over UTF-16 units; a character that needs two of them would arrive
        // as two halves, and the texts typed in these tests avoid that.
        for (const QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClicks(edit, QString(c));
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    void clickCheck(ListKind k, Field f)
    {
        // The click goes near the left edge, at half height, where the indicator sits. The middle
        // of a wide box can lie beyond its label, where a click has no effect. Each call toggles
        // the box, so the result depends on its state before.
        QCheckBox* box = editor(k)->check(f);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void clickButton(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Unticks every field, then ticks the given ones.
    void tickOnly(ListKind k, std::initializer_list<Field> fields)
    {
        // clickCheck() toggles, so all boxes are cleared first to give it a known start. A field
        // listed twice would end up unticked again.
        clickButton(editor(k)->button(TagEditorPage::NoneButton));
        for (Field f : fields)
            clickCheck(k, f);
    }
    // Reads the file from disk instead of asking the list or the editor, so a test sees what was
    // really written.
    structID3v11 v1(const QString& name) { return zaroda3viv::ReadID3v1(path(name)); }
    structID3v2x v2(const QString& name)
    {
        structID3v2x r;
        ReadID3v2(path(name), r);
        return r;
    }
};

// Returns the interpreter to use, or an empty string when there is none or when it cannot import
// mutagen; the caller skips its test on an empty string. The import is tried in a separate process
// and judged by its exit code.
QString python3WithMutagen()
{
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return {};
    QProcess probe;
    probe.start(python, { QStringLiteral("-c"), QStringLiteral("import mutagen") });
    probe.waitForFinished();
    return probe.exitCode() == 0 ? python : QString();
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// supplies the rows for the test of the same name. The window tests each build their own Harness
// with a fresh folder, so no test relies on what another one left behind.
class TagEditorTest : public QObject {
    Q_OBJECT
private slots:
    void v1LimitsCountBytesInTheCodePage_data();
    void v1LimitsCountBytesInTheCodePage();
    void v1ValuesAreTakenInOrderUntilOneIsBad();
    void changeCheckAndFormatFields();
    void writeTagsFromTheButtonIntoEverySelectedFile();
    void f3EnterAndTheContextMenuWriteTheV2Tab();
    void typingStopsAtTheLimitsAndBadTrackIsRefused();
    void caseEmptyAndTheFieldButtons();
    void leavingAChangedRowWritesItOnce();
    void formatHoldFollowsTheBoxesAndTheTab();
    void taggedFromTheFileName();
    void otherProgramsReadWhatTheEditorShowed();
    void filesGoneBadSinceTheLoadFailAloneInTheBatch();
    void tabWalksListEditorAndButtons();
    void ticksAreSavedAndRestored();
};

void TagEditorTest::v1LimitsCountBytesInTheCodePage_data()
{
    // The field travels as an int and is cast back in the test. QFETCH must name the same types as
    // these columns.
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::newRow("title 30") << int(settings::FieldTitle) << QString(30, u'a') << true;
    QTest::newRow("title 31") << int(settings::FieldTitle) << QString(31, u'a') << false;
    // Thirty accented letters would take 60 bytes in UTF-8 and miss the limit; with one byte each
    // they fill the 30 bytes exactly.
    QTest::newRow("accents are one byte") << int(settings::FieldArtist) << QString(30, u'é') << true;
    // The comment stops at 28 because ID3v1.1 takes the last two of its 30 bytes for a zero byte
    // and the track number.
    QTest::newRow("comment 28") << int(settings::FieldComment) << QString(28, u'c') << true;
    QTest::newRow("comment 29") << int(settings::FieldComment) << QString(29, u'c') << false;
    QTest::newRow("year 4 digits") << int(settings::FieldYear) << QStringLiteral("2024") << true;
    QTest::newRow("year 5 digits") << int(settings::FieldYear) << QStringLiteral("20245") << false;
    // Four characters long, so the length is fine; the letter alone makes it fail.
    QTest::newRow("year letters") << int(settings::FieldYear) << QStringLiteral("20a4") << false;
    QTest::newRow("track 255") << int(settings::FieldTrack) << QStringLiteral("255") << true;
    QTest::newRow("track 256") << int(settings::FieldTrack) << QStringLiteral("256") << false;
    // An empty track is accepted although it is no number, while "256" is out of range for the
    // single byte that holds it and "7a" is not a number.
    QTest::newRow("track empty") << int(settings::FieldTrack) << QString() << true;
    QTest::newRow("track letters") << int(settings::FieldTrack) << QStringLiteral("7a") << false;
}

void TagEditorTest::v1LimitsCountBytesInTheCodePage()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QCOMPARE(fitsV1Field(Field(field), text), fits);
}

void TagEditorTest::v1ValuesAreTakenInOrderUntilOneIsBad()
{
    // Two values are bad from the start, the 31-letter title and track 300, to show that the walk
    // stops at the first one it meets and does not collect the others.
    FieldTexts texts;
    texts[settings::FieldAlbum] = QStringLiteral("Album");
    texts[settings::FieldArtist] = QStringLiteral("Artist");
    texts[settings::FieldComment] = QStringLiteral("Comment");
    texts[settings::FieldTitle] = QString(31, u't');
    texts[settings::FieldYear] = QStringLiteral("1999");
    texts[settings::FieldTrack] = QStringLiteral("300");
    texts[settings::FieldGenre] = QStringLiteral("Jazz");
    // The two maps use different enums: the texts are keyed by the settings fields, the values by
    // zr::TagField.
    V1EditorValues values;
    // A marker that differs from the new "1999", so that a year the walk did not reach can be told
    // from one it took.
    values[zr::TagField::Year] = QStringLiteral("old");
    // The result names the field that stopped the walk. Album and comment come before the title
    // and are already taken; the year comes after it and still reads "old". A caller therefore has
    // to expect partly filled values when a field is returned.
    QCOMPARE(takeV1Values(texts, values), std::optional<Field>(settings::FieldTitle));
    QCOMPARE(values[zr::TagField::Album], QStringLiteral("Album"));
    QCOMPARE(values[zr::TagField::Comment], QStringLiteral("Comment"));
    QCOMPARE(values[zr::TagField::Year], QStringLiteral("old"));

    texts[settings::FieldTitle] = QStringLiteral("Title");
    // With the title down to five letters the walk gets further and stops at 300, the next bad
    // value.
    QCOMPARE(takeV1Values(texts, values), std::optional<Field>(settings::FieldTrack));
    QVERIFY(v1LimitMessage(settings::FieldTrack).contains(QStringLiteral("255")));

    texts[settings::FieldTrack] = QStringLiteral("12");
    // No field returned means that all seven values were taken, the genre after the track
    // included.
    QCOMPARE(takeV1Values(texts, values), std::nullopt);
    QCOMPARE(values[zr::TagField::Track], QStringLiteral("12"));
    QCOMPARE(values[zr::TagField::Genre], QStringLiteral("Jazz"));
}

void TagEditorTest::changeCheckAndFormatFields()
{
    // The first check after start or Write Tags reports nothing.
    ChangeCheck check;
    // The argument tells whether the fields differ from the shown row. The first call swallows a
    // true; the second call with the same argument reports it.
    QVERIFY(!check.check(true));
    QVERIFY(check.check(true));
    QVERIFY(!check.check(false));
    // A genre mark counts as a change by itself, even when the fields are reported as equal.
    check.markGenre();
    QVERIFY(check.check(false));
    check.markGenre();
    // Showing a row drops the mark, so a genre chosen for one row does not make the next row look
    // changed.
    check.rowShown();
    QVERIFY(!check.check(false));
    // The ignored first check outranks both signs of a change: the genre is marked and the fields
    // differ, yet the answer is false.
    check.setFirstCheck();
    check.markGenre();
    QVERIFY(!check.check(true));

    const auto fileFields = [](const char* format) {
        CFormatParse parse(QString::fromLatin1(format));
        // QVERIFY returns without a value and so cannot be used in a lambda that returns flags; a
        // format that does not parse ends the program instead.
        if (!parse.Parse())
            qFatal("format did not parse");
        return fieldsFilledBy(parse.result());
    };
    // The braces set all flags to false, so the comparison also fails when a format claims a field
    // it does not fill.
    FieldFlags expected {};
    expected[settings::FieldArtist] = expected[settings::FieldTitle] = true;
    QCOMPARE(fileFields("<Artist> - <Title>"), expected);
    // <Ignore> takes up a part of the name but fills no field, which leaves the title alone.
    expected[settings::FieldArtist] = false;
    QCOMPARE(fileFields("<Ignore> - <Title>"), expected);

    // <Current Folder> likewise fills nothing, so four parts in the path give three fields.
    CDirFormatParse dir(QStringLiteral("<Current Folder>/<Genre>/<Artist>/<Album>/"));
    QVERIFY(dir.Parse());
    FieldFlags dirExpected {};
    dirExpected[settings::FieldGenre] = dirExpected[settings::FieldArtist] = dirExpected[settings::FieldAlbum] = true;
    QCOMPARE(fieldsFilledBy(dir.result()), dirExpected);
}

void TagEditorTest::writeTagsFromTheButtonIntoEverySelectedFile()
{
    Harness h;
    // Taken before the write, to measure below how much the file grows.
    const qint64 lemonSize = QFileInfo(h.path(kLemon)).size();
    h.select(ListKind::V1, { kNorthern, kGlass, kSnowline, kLemon });
    QCOMPARE(h.list(ListKind::V1).selection().count(), 4);
    // One ticked field for four files: the others must keep the values each file had.
    h.tickOnly(ListKind::V1, { settings::FieldArtist });
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("New Band"));
    h.type(ListKind::V1, settings::FieldTitle, QStringLiteral("Not Ticked"));
    h.clickButton(h.w().button(Cmd::WriteTags));

    QCOMPARE(h.prompter.messages, QStringList());
    for (const QString& name : { kNorthern, kGlass, kSnowline }) {
        QCOMPARE(h.v1(name).artist, QStringLiteral("New Band"));
        QCOMPARE(h.status(ListKind::V1, name), QStringLiteral("OK"));
    }
    // The titles differ from file to file, so finding them intact shows that the write merges the
    // ticked field into each file's own tag instead of copying the whole editor.
    QCOMPARE(h.v1(kNorthern).title, QStringLiteral("Northern Lights"));
    QCOMPARE(h.v1(kGlass).album, QStringLiteral("Polar Nights"));
    // A file without a block gets an empty one with the artist.
    const structID3v11 lemon = h.v1(kLemon);
    // The file had no block before; noTag at 0 means that one is now found.
    QCOMPARE(lemon.noTag, 0);
    QCOMPARE(lemon.artist, QStringLiteral("New Band"));
    QCOMPARE(lemon.title, QString());
    QCOMPARE(lemon.track, QStringLiteral("0"));
    QCOMPARE(lemon.genre, QStringLiteral("Other"));
    // An ID3v1 block is 128 bytes at the end of the file, so a file that had none grows by exactly
    // that much.
    QCOMPARE(QFileInfo(h.path(kLemon)).size(), lemonSize + 128);
    // Unticked files of the folder keep their tags; both lists show the change.
    QCOMPARE(h.v1(kTerracotta).artist, QStringLiteral("Milo Verde"));
    QCOMPARE(h.list(ListKind::V1).cellText(h.rowOf(ListKind::V1, kLemon), col::Artist), QStringLiteral("New Band"));
    QCOMPARE(h.w().statusGroup()->title(), QStringLiteral("Status: Mass Tagged 4 of 4 Files"));
    // The list has the focus again and the files stay selected.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h.panel(ListKind::V1)->view()));
    QCOMPARE(h.list(ListKind::V1).selection().count(), 4);
}

void TagEditorTest::f3EnterAndTheContextMenuWriteTheV2Tab()
{
    Harness h;
    // The shortcuts count the tabs from 1 and currentTab() from 0, so Ctrl+2 gives index 1.
    QTest::keyClick(&h.w(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(h.w().currentTab(), 1);

    // Enter in a field.
    h.click(ListKind::V2, kNorthern);
    h.type(ListKind::V2, settings::FieldTitle, QStringLiteral("Typed Title"));
    // No box was unticked, so the whole editor takes part in this write; the artist stays the same
    // because the field still shows the file's own value.
    QTest::keyClick(h.editor(ListKind::V2)->field(settings::FieldTitle), Qt::Key_Return);
    QCOMPARE(h.v2(kNorthern).title, QStringLiteral("Typed Title"));
    QCOMPARE(h.v2(kNorthern).artist, QStringLiteral("Aurora Lane"));

    // F3 over two files; the track is kept as typed.
    h.select(ListKind::V2, { kGlass, kSnowline });
    h.tickOnly(ListKind::V2, { settings::FieldTrack });
    h.type(ListKind::V2, settings::FieldTrack, QStringLiteral("3/12"));
    // The key goes to the window and not to a field, so the write does not depend on where the
    // focus is.
    QTest::keyClick(&h.w(), Qt::Key_F3);
    // The text after the slash survives here, whereas the ID3v1.1 editor takes a plain number up
    // to 255.
    QCOMPARE(h.v2(kGlass).track, QStringLiteral("3/12"));
    QCOMPARE(h.v2(kSnowline).track, QStringLiteral("3/12"));
    QCOMPARE(h.v2(kSnowline).title, QStringLiteral("Snowline"));

    // Enter in the multi-line comment starts a new line; F3 writes.
    h.click(ListKind::V2, kAfterglow);
    h.tickOnly(ListKind::V2, { settings::FieldComment });
    QPlainTextEdit* comment = h.editor(ListKind::V2)->commentText();
    comment->setFocus();
    comment->selectAll();
    QTest::keyClicks(comment, QStringLiteral("first"));
    QTest::keyClick(comment, Qt::Key_Return);
    QTest::keyClicks(comment, QStringLiteral("second"));
    // Still the old comment: unlike in a line field, Return wrote nothing here.
    QCOMPARE(h.v2(kAfterglow).comment, QStringLiteral("demo"));
    QTest::keyClick(&h.w(), Qt::Key_F3);
    QCOMPARE(h.v2(kAfterglow).comment, QStringLiteral("first\nsecond"));

    // The list's context menu item.
    h.click(ListKind::V2, kTerracotta);
    h.tickOnly(ListKind::V2, { settings::FieldAlbum });
    h.type(ListKind::V2, settings::FieldAlbum, QStringLiteral("From The Menu"));
    // The menu is built without being opened, so no event loop blocks the test. The caller owns it
    // and deletes it after use.
    QMenu* menu = h.w().buildContextMenu();
    // The item is found by its text. If it were renamed, nothing would be triggered and the album
    // check below would fail.
    for (QAction* a : menu->actions())
        if (a->text() == QStringLiteral("Write Tags"))
            a->trigger();
    delete menu;
    QCOMPARE(h.v2(kTerracotta).album, QStringLiteral("From The Menu"));
    // The ID3v1.1 block was left alone.
    QCOMPARE(h.v1(kTerracotta).album, QStringLiteral("Sun Rooms"));
}

void TagEditorTest::typingStopsAtTheLimitsAndBadTrackIsRefused()
{
    Harness h;
    h.click(ListKind::V1, kGlass);
    TagEditorPage* e = h.editor(ListKind::V1);
    h.type(ListKind::V1, settings::FieldTitle, QString(35, u'x'));
    // Of the 35 letters typed the first 30 stay; the field drops the rest as they arrive.
    QCOMPARE(e->field(settings::FieldTitle)->text(), QString(30, u'x'));
    h.type(ListKind::V1, settings::FieldComment, QString(35, u'c'));
    QCOMPARE(e->field(settings::FieldComment)->text().size(), 28);
    // The letter is refused by itself and the digits after it still go in, so "20a19" ends as
    // "2019".
    h.type(ListKind::V1, settings::FieldYear, QStringLiteral("20a19"));
    QCOMPARE(e->field(settings::FieldYear)->text(), QStringLiteral("2019"));
    // The ID3v2.x editor has no limits.
    h.w().selectTab(1);
    h.type(ListKind::V2, settings::FieldTitle, QString(40, u'y'));
    QCOMPARE(h.editor(ListKind::V2)->field(settings::FieldTitle)->text().size(), 40);
    h.w().selectTab(0);

    // 300 can be typed; writing it is refused with the message and the
    // focus on the track, and nothing is written.
    h.click(ListKind::V1, kGlass);
    // Read just before the typing, so the comparison below covers this refused write and nothing
    // earlier.
    const QByteArray before = readAll(h.path(kGlass));
    h.type(ListKind::V1, settings::FieldTitle, QStringLiteral("Changed"));
    h.type(ListKind::V1, settings::FieldTrack, QStringLiteral("300"));
    QCOMPARE(e->field(settings::FieldTrack)->text(), QStringLiteral("300"));
    h.clickButton(h.w().button(Cmd::WriteTags));
    // The prompter of the harness records the message instead of showing it, which lets the test
    // compare its text.
    QCOMPARE(h.prompter.messages, QStringList { QStringLiteral("Please enter an integer between 0 and 255.") });
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->field(settings::FieldTrack)));
    // The changed title is valid and ticked, yet the file is the same to the byte: one bad value
    // stops the whole write.
    QCOMPARE(readAll(h.path(kGlass)), before);

    // An unticked track takes no part and is not checked.
    h.clickCheck(ListKind::V1, settings::FieldTrack);
    h.clickButton(h.w().button(Cmd::WriteTags));
    QCOMPARE(h.prompter.messages.size(), 1);
    QCOMPARE(h.v1(kGlass).title, QStringLiteral("Changed"));
    QCOMPARE(h.v1(kGlass).track, QStringLiteral("2"));
}

void TagEditorTest::caseEmptyAndTheFieldButtons()
{
    Harness h;
    h.click(ListKind::V1, kGlass);
    TagEditorPage* e = h.editor(ListKind::V1);
    h.type(ListKind::V1, settings::FieldTitle, QStringLiteral("the glass harbour"));
    h.type(ListKind::V1, settings::FieldYear, QStringLiteral("1999"));
    // The button changes the case of the title and leaves the digits of the year as they are.
    QTest::mouseClick(e->button(TagEditorPage::CaseButton), Qt::LeftButton);
    QCOMPARE(e->field(settings::FieldTitle)->text(), QStringLiteral("The Glass Harbour"));
    QCOMPARE(e->field(settings::FieldYear)->text(), QStringLiteral("1999"));

    // The Edit menu reaches the editor of the active tab.
    h.w().action(Cmd::EditorEmpty)->trigger();
    QCOMPARE(e->field(settings::FieldTitle)->text(), QString());
    // In this editor an emptied track reads "0" and an emptied genre "Other", the same values that
    // an empty ID3v1.1 block gives when it is read back.
    QCOMPARE(e->field(settings::FieldTrack)->text(), QStringLiteral("0"));
    QCOMPARE(e->genreBox()->currentText(), QStringLiteral("Other"));

    // None, then Invert ticks every box again; a ticked box enables its field.
    h.w().action(Cmd::EditorNoFields)->trigger();
    for (const EditorFieldDef& def : editorFields()) {
        QVERIFY(!e->check(def.field)->isChecked());
        QVERIFY(!e->control(def.field)->isEnabled());
    }
    QTest::mouseClick(e->button(TagEditorPage::InvertButton), Qt::LeftButton);
    for (const EditorFieldDef& def : editorFields())
        QVERIFY(e->control(def.field)->isEnabled() && e->check(def.field)->isChecked());
    // With the album as the one unticked box, Invert leaves it as the one ticked box, which is why
    // the title is off afterwards.
    h.clickCheck(ListKind::V1, settings::FieldAlbum);
    QVERIFY(!e->control(settings::FieldAlbum)->isEnabled());
    h.w().action(Cmd::EditorInvertFields)->trigger();
    QVERIFY(e->control(settings::FieldAlbum)->isEnabled());
    QVERIFY(!e->check(settings::FieldTitle)->isChecked());
    // The write on leaving a row takes the ticked fields, so all boxes have to be on again for the
    // emptied values to reach the file below.
    h.w().action(Cmd::EditorAllFields)->trigger();
    QVERIFY(e->check(settings::FieldTitle)->isChecked());

    // Emptied fields go into the shown file when the selection moves.
    h.click(ListKind::V1, kNorthern);
    const structID3v11 glass = h.v1(kGlass);
    QCOMPARE(glass.title, QString());
    QCOMPARE(glass.artist, QString());
    QCOMPARE(glass.album, QString());
    QCOMPARE(glass.track, QStringLiteral("0"));
    QCOMPARE(glass.genre, QStringLiteral("Other"));
    QCOMPARE(h.v1(kNorthern).title, QStringLiteral("Northern Lights"));
}

void TagEditorTest::leavingAChangedRowWritesItOnce()
{
    Harness h;
    // Typed before the first check (the first row shown): nothing written.
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("Leave Artist"));
    // The whole file is compared and not just the artist, so a rewrite with other changes would
    // show up too.
    const QByteArray northern = readAll(h.path(kNorthern));
    h.click(ListKind::V1, kNorthern);
    h.click(ListKind::V1, kGlass);
    QCOMPARE(readAll(h.path(kNorthern)), northern);

    // A change goes into the file that was shown, and only into it.
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("Leave Artist"));
    h.click(ListKind::V1, kSnowline);
    QCOMPARE(h.v1(kGlass).artist, QStringLiteral("Leave Artist"));
    QCOMPARE(h.v1(kGlass).title, QStringLiteral("Glass Harbour"));
    QCOMPARE(h.v1(kSnowline).artist, QStringLiteral("Aurora Lane"));
    QCOMPARE(h.list(ListKind::V1).cellText(h.rowOf(ListKind::V1, kGlass), col::Artist), QStringLiteral("Leave Artist"));
    // The ID3v2.x list keeps the old artist, because the write on leaving goes into the tag of the
    // active tab.
    QCOMPARE(h.list(ListKind::V2).cellText(h.rowOf(ListKind::V2, kGlass), col::Artist), QStringLiteral("Aurora Lane"));

    // Moving on without typing writes nothing.
    const QByteArray snowline = readAll(h.path(kSnowline));
    h.click(ListKind::V1, kTerracotta);
    QCOMPARE(readAll(h.path(kSnowline)), snowline);

    // After Write Tags, the move does not write the shown file again, even
    // with fields typed before the write and ticked after it.
    h.tickOnly(ListKind::V1, { settings::FieldTitle });
    h.type(ListKind::V1, settings::FieldTitle, QStringLiteral("Only Title"));
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("Not Written"));
    h.clickButton(h.w().button(Cmd::WriteTags));
    QCOMPARE(h.v1(kTerracotta).title, QStringLiteral("Only Title"));
    // Ticking the artist now makes the editor differ from the file, but Write Tags has set the
    // check back to its first state, so the next move passes without a write.
    h.clickCheck(ListKind::V1, settings::FieldArtist);
    h.click(ListKind::V1, kAfterglow);
    QCOMPARE(h.v1(kTerracotta).artist, QStringLiteral("Milo Verde"));

    // A click on empty space leaves the row: the change is not lost.
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("Kept"));
    FileListView* view = h.panel(ListKind::V1)->view();
    // Three pixels above the lower edge lies below the last row, provided the window is tall
    // enough for its files; the harness opens it 900 pixels high.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, view->viewport()->height() - 3));
    // -1 means that no row is current.
    QCOMPARE(h.list(ListKind::V1).currentItem(), -1);
    QCOMPARE(h.v1(kAfterglow).artist, QStringLiteral("Kept"));

    // By keyboard: Down leaves the row; list and view agree on the new one.
    h.click(ListKind::V1, kNorthern);
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("By Keys"));
    view->setFocus();
    // Down goes from Northern Lights to Snowline, the next row in the sorted list.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(h.v1(kNorthern).artist, QStringLiteral("By Keys"));
    QCOMPARE(h.list(ListKind::V1).currentItem(), h.rowOf(ListKind::V1, kSnowline));
    // The list and its view each keep a current row. They could drift apart when a write happens
    // in the middle of the move, so both are compared.
    QCOMPARE(view->currentIndex().row(), h.list(ListKind::V1).currentItem());
    QCOMPARE(h.editor(ListKind::V1)->field(settings::FieldTitle)->text(), QStringLiteral("Snowline"));

    // ID3v2.x: a typed genre alone is no change; a genre chosen is.
    h.w().selectTab(1);
    h.click(ListKind::V2, kNorthern);
    h.click(ListKind::V2, kGlass);
    QComboBox* genre = h.editor(ListKind::V2)->genreBox();
    genre->lineEdit()->setFocus();
    genre->lineEdit()->selectAll();
    QTest::keyClicks(genre->lineEdit(), QStringLiteral("Dream Folk"));
    h.click(ListKind::V2, kSnowline);
    // The file had no genre and still has none: text typed into the box does not count as a change
    // when the row is left.
    QCOMPARE(h.v2(kGlass).genre, QString());
    genre->lineEdit()->selectAll();
    QTest::keyClicks(genre->lineEdit(), QStringLiteral("Dream Folk"));
    // The same typed genre does go into the file when the write is asked for.
    QTest::keyClick(&h.w(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(h.v2(kSnowline).genre, QStringLiteral("Dream Folk"));
    h.click(ListKind::V2, kNorthern);
    const int jazz = genre->findText(QStringLiteral("Jazz"));
    genre->setFocus();
    genre->setCurrentIndex(jazz);
    // Setting the index in code does not send activated(), the signal Qt keeps for a choice made
    // by the user, so the test sends it.
    emit genre->activated(jazz);
    h.click(ListKind::V2, kTerracotta);
    QCOMPARE(h.v2(kNorthern).genre, QStringLiteral("Jazz"));
}

void TagEditorTest::formatHoldFollowsTheBoxesAndTheTab()
{
    Harness h;
    TagEditorPage* e1 = h.editor(ListKind::V1);
    TagEditorPage* e2 = h.editor(ListKind::V2);
    CustomFormatGroup* g = h.w().formatGroup();
    // The format list can be used once its box is ticked.
    QVERIFY(!g->fileFormats()->isEnabled());
    QTest::mouseClick(g->useFileFormat(), Qt::LeftButton, {}, QPoint(6, g->useFileFormat()->height() / 2));
    QVERIFY(g->fileFormats()->isEnabled());
    QCOMPARE(g->fileFormats()->currentText(), QStringLiteral("<Artist> - <Title>"));
    for (Field f : { settings::FieldArtist, settings::FieldTitle }) {
        // A held field loses its control and its box as well, so a user cannot tick it while the
        // format supplies it.
        QVERIFY(!e1->control(f)->isEnabled());
        QVERIFY(!e1->check(f)->isEnabled());
    }
    // Taking up a format clears all ticks, also those of fields that the format does not name.
    for (const EditorFieldDef& def : editorFields())
        QVERIFY(!e1->check(def.field)->isChecked());
    // All leaves the held fields alone.
    QTest::mouseClick(e1->button(TagEditorPage::AllButton), Qt::LeftButton);
    QVERIFY(!e1->check(settings::FieldArtist)->isChecked());
    QVERIFY(e1->check(settings::FieldAlbum)->isChecked());

    // The hold moves with the tab; the old editor is released.
    h.w().selectTab(1);
    QVERIFY(e1->control(settings::FieldArtist)->isEnabled());
    // Releasing the editor ticks its boxes again.
    QVERIFY(e1->check(settings::FieldTitle)->isChecked());
    QVERIFY(!e2->control(settings::FieldTitle)->isEnabled());
    QVERIFY(!e2->check(settings::FieldYear)->isChecked());
    // The Lyrics tab has no fields to hold: both editors are free.
    h.w().selectTab(2);
    QVERIFY(e2->control(settings::FieldTitle)->isEnabled());
    h.w().selectTab(1);

    // The directory box (from its menu item) adds its fields; unticking the
    // filename box keeps the directory's and ticks nothing.
    h.w().action(Cmd::UseDirFormat)->trigger();
    QVERIFY(g->useDirFormat()->isChecked());
    QVERIFY(!e2->control(settings::FieldAlbum)->isEnabled());
    h.w().action(Cmd::UseFileFormat)->trigger();
    QVERIFY(!g->useFileFormat()->isChecked());
    QVERIFY(e2->check(settings::FieldTitle)->isEnabled());
    QVERIFY(!e2->check(settings::FieldTitle)->isChecked());
    // The directory format names the artist too, so that field stays held after the filename
    // format lets go of it. The title was held by the filename format alone and becomes free.
    QVERIFY(!e2->check(settings::FieldArtist)->isEnabled());
    QVERIFY(!e2->control(settings::FieldArtist)->isEnabled());
    // Both off: everything enabled and ticked.
    QTest::mouseClick(g->useDirFormat(), Qt::LeftButton, {}, QPoint(6, g->useDirFormat()->height() / 2));
    for (const EditorFieldDef& def : editorFields())
        QVERIFY(e2->control(def.field)->isEnabled() && e2->check(def.field)->isChecked());

    // reloadFromSettings refills the boxes and holds what is chosen now.
    settings::CustomFormatSettings& formats = h.w().settings().formats;
    formats.file.stored = QStringList { QStringLiteral("<Artist> - <Title>"), QStringLiteral("<Track> - <Title>") };
    formats.file.current = QStringLiteral("<Track> - <Title>");
    formats.file.use = true;
    g->reloadFromSettings();
    QCOMPARE(g->fileFormats()->count(), 2);
    QCOMPARE(g->fileFormats()->currentText(), QStringLiteral("<Track> - <Title>"));
    // <Track> and <Title> are held now and the artist is free, the reverse of the first format for
    // these two fields.
    QVERIFY(!e2->check(settings::FieldTrack)->isEnabled());
    QVERIFY(e2->check(settings::FieldArtist)->isEnabled());
    // Choosing the other line moves the hold.
    g->fileFormats()->setCurrentIndex(0);
    QVERIFY(e2->check(settings::FieldTrack)->isEnabled());
    QVERIFY(!e2->check(settings::FieldArtist)->isEnabled());
}

void TagEditorTest::taggedFromTheFileName()
{
    Harness h({}, { QStringLiteral("Band - Song.mp3") });
    const QString name = QStringLiteral("Band - Song.mp3");
    h.w().selectTab(1);
    CustomFormatGroup* g = h.w().formatGroup();
    QTest::mouseClick(g->useFileFormat(), Qt::LeftButton, {}, QPoint(6, g->useFileFormat()->height() / 2));
    h.select(ListKind::V2, { name, kTerracotta });
    // A ticked field from the editor is written too; the name wins where
    // both set a field.
    h.clickCheck(ListKind::V2, settings::FieldAlbum);
    h.type(ListKind::V2, settings::FieldAlbum, QStringLiteral("Editor Album"));
    h.clickButton(h.w().button(Cmd::WriteTags));
    const structID3v2x song = h.v2(name);
    // Artist and title come from each file's own name, while the album typed in the editor is the
    // same for both.
    QCOMPARE(song.artist, QStringLiteral("Band"));
    QCOMPARE(song.title, QStringLiteral("Song"));
    QCOMPARE(song.album, QStringLiteral("Editor Album"));
    QCOMPARE(h.v2(kTerracotta).artist, QStringLiteral("Milo Verde"));
    QCOMPARE(h.v2(kTerracotta).title, QStringLiteral("Terracotta"));
    QCOMPARE(h.w().statusGroup()->title(), QStringLiteral("Status: Tagged using Filename Format 2 of 2 Files"));

    // Both boxes: the status line shows one ampersand.
    h.w().action(Cmd::UseDirFormat)->trigger();
    h.select(ListKind::V2, { kAfterglow });
    h.select(ListKind::V2, { name });
    h.clickButton(h.w().button(Cmd::WriteTags));
    // The group box doubles "&" so that it shows one, not a mnemonic.
    QCOMPARE(
        h.w().statusGroup()->title(), QStringLiteral("Status: Tagged using Filename && Directory Format 1 of 1 Files"));
    // The folders come after the name: the file's folder is the album.
    QCOMPARE(h.v2(name).title, QStringLiteral("Song"));
    // The album was "Editor Album" after the first write. It now takes the name of the folder,
    // while the title still comes from the file name.
    QCOMPARE(h.v2(name).album, QStringLiteral("music"));
}

void TagEditorTest::otherProgramsReadWhatTheEditorShowed()
{
    const QString python = python3WithMutagen();
    if (python.isEmpty())
        QSKIP("python3 with mutagen is not installed");
    Harness h;
    h.w().selectTab(1);
    h.click(ListKind::V2, kGlass);
    const QString title = QString::fromUtf8("Café del Mar");
    // These characters lie outside Latin-1, so the tag must store them in a Unicode encoding to
    // bring them back intact.
    const QString artist = QString::fromUtf8("Ünïcode ☕ 東京");
    h.type(ListKind::V2, settings::FieldTitle, title);
    h.type(ListKind::V2, settings::FieldArtist, artist);
    h.clickButton(h.w().button(Cmd::WriteTags));
    TagEditorPage* e = h.editor(ListKind::V2);
    // The editor has to show the typed text unchanged after the write, before another program's
    // reading is compared with it.
    QCOMPARE(e->text(settings::FieldTitle), title);
    QCOMPARE(e->text(settings::FieldArtist), artist);
    QProcess py;
    // The path goes in as an argument and not inside the script, so it needs no quoting. The
    // script writes UTF-8 bytes directly, which keeps the locale's encoding out of the comparison.
    py.start(python,
        { QStringLiteral("-c"), QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
sys.stdout.buffer.write((t['TIT2'].text[0] + '\n' + t['TPE1'].text[0] + '\n' + t['TALB'].text[0] + '\n').encode('utf-8'))
)"),
            h.path(kGlass) });
    py.waitForFinished();
    // A missing frame raises an error in the script and gives a non-zero exit code, so it is
    // noticed here before the lines are compared.
    QCOMPARE(py.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), title);
    QCOMPARE(lines.value(1), artist);
    // The album was not typed; it shows that a value loaded from the file comes through the write
    // unchanged.
    QCOMPARE(lines.value(2), e->text(settings::FieldAlbum));
}

void TagEditorTest::filesGoneBadSinceTheLoadFailAloneInTheBatch()
{
    Harness h;
    // The files are selected while they are still good, so the batch starts with rows whose files
    // have changed underneath.
    h.select(ListKind::V1, { kNorthern, kGlass, kSnowline, kTerracotta });
    QVERIFY(QFile::remove(h.path(kNorthern)));
    QVERIFY(QFile::remove(h.path(kGlass)));
    // The path exists again but is now a folder, a different failure from the missing file.
    QVERIFY(QDir().mkdir(h.path(kGlass)));
    // A read-only file is made writable for its owner and written.
    QFile::setPermissions(h.path(kSnowline), QFile::ReadOwner | QFile::ReadGroup);
    h.tickOnly(ListKind::V1, { settings::FieldAlbum });
    h.type(ListKind::V1, settings::FieldAlbum, QStringLiteral("Still Written"));
    h.clickButton(h.w().button(Cmd::WriteTags));
    QVERIFY(h.status(ListKind::V1, kNorthern).startsWith(QStringLiteral("ERROR: ")));
    QVERIFY(h.status(ListKind::V1, kGlass).startsWith(QStringLiteral("ERROR: ")));
    // A failure belongs to the file, so the row in the other list shows the same text.
    QCOMPARE(h.status(ListKind::V2, kGlass), h.status(ListKind::V1, kGlass));
    QCOMPARE(h.v1(kSnowline).album, QStringLiteral("Still Written"));
    QCOMPARE(h.v1(kTerracotta).album, QStringLiteral("Still Written"));
    QCOMPARE(h.status(ListKind::V1, kTerracotta), QStringLiteral("OK"));
    // The failed write left the folder in place and did not replace it with a file.
    QVERIFY(QFileInfo(h.path(kGlass)).isDir());

    // The write when leaving a row reports its failure in the row too.
    h.click(ListKind::V1, kTerracotta);
    // Write Tags makes the next move pass without a write. Going from Terracotta to Northern
    // Lights uses that up, so leaving Northern Lights after the typing does try to write.
    h.click(ListKind::V1, kNorthern);
    h.type(ListKind::V1, settings::FieldAlbum, QStringLiteral("Gone"));
    h.click(ListKind::V1, kTerracotta);
    QVERIFY(h.status(ListKind::V1, kNorthern).startsWith(QStringLiteral("ERROR: ")));
    // A failed write must not bring the deleted file back.
    QVERIFY(!QFile::exists(h.path(kNorthern)));
}

void TagEditorTest::tabWalksListEditorAndButtons()
{
    Harness h;
    h.click(ListKind::V1, kGlass);
    QWidget* view = h.panel(ListKind::V1)->view();
    TagEditorPage* e = h.editor(ListKind::V1);
    view->setFocus();
    // Tab leaves the list and reaches the title field in a few steps.
    QList<QWidget*> walked;
    // The count of six keeps the loop from running forever if Tab never reaches the title; the
    // check after it then fails.
    for (int i = 0; i < 6 && QApplication::focusWidget() != e->firstField(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked << QApplication::focusWidget();
    }
    QCOMPARE(QApplication::focusWidget(), e->firstField());
    // The list of the hidden tab must not be a stop on the way.
    QVERIFY(!walked.contains(h.panel(ListKind::V2)->view()));
    // Then the other fields, the boxes and the buttons, in order.
    QList<QWidget*> expected;
    // The title is left out because the focus is already on it. The order comes from
    // editorFields(), so the expected walk follows that table when it changes.
    for (const EditorFieldDef& def : editorFields())
        if (def.field != settings::FieldTitle)
            expected << e->control(def.field);
    for (const EditorFieldDef& def : editorFields())
        expected << e->check(def.field);
    for (int b = 0; b < TagEditorPage::ButtonCount; ++b)
        expected << e->button(TagEditorPage::Button(b));
    for (QWidget* w : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // For a compound control the focus may sit on a child, such as the line edit inside a
        // combo box, so a child of the expected widget is accepted as well.
        QWidget* f = QApplication::focusWidget();
        // The genre box of the ID3v1.1 editor is itself the focus widget.
        QVERIFY2(f == w || w->isAncestorOf(f), qPrintable(f->objectName() + f->metaObject()->className()));
    }
    // Further on: the format group, then the buttons along the bottom.
    for (int i = 0; i < 12 && QApplication::focusWidget() != h.w().formatGroup()->useFileFormat(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(h.w().formatGroup()->useFileFormat()));
    // Shift+Tab walks back into the editor.
    for (int i = 0; i < 12 && QApplication::focusWidget() != e->button(TagEditorPage::InvertButton); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->button(TagEditorPage::InvertButton)));
    // F4 from the Artist box goes to the list, and again back to it.
    QTest::keyClick(&h.w(), Qt::Key_F4);
    // Artist is not the first field, so coming back to it shows that the window remembers where
    // the focus was and does not simply go to the title.
    e->field(settings::FieldArtist)->setFocus();
    QTest::keyClick(&h.w(), Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), view);
    QTest::keyClick(&h.w(), Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e->field(settings::FieldArtist)));
}

void TagEditorTest::ticksAreSavedAndRestored()
{
    // The digit at the end of a key names the editor: 1 for ID3v1.1, 2 for ID3v2.x. A key that is
    // not there counts as ticked, as the ID3v1.1 comment shows.
    QByteArray ini = "[TagBoxes]\nArtist1=0\nComment2=0\n";
    Harness h(ini);
    QVERIFY(!h.editor(ListKind::V1)->check(settings::FieldArtist)->isChecked());
    QVERIFY(!h.editor(ListKind::V1)->control(settings::FieldArtist)->isEnabled());
    QVERIFY(h.editor(ListKind::V1)->check(settings::FieldComment)->isChecked());
    QVERIFY(!h.editor(ListKind::V2)->commentText()->isEnabled());
    // These clicks toggle: the artist goes from off to on, the year from on to off.
    h.clickCheck(ListKind::V1, settings::FieldArtist);
    h.clickCheck(ListKind::V1, settings::FieldYear);
    // Closing the window writes the settings, so the file is read after it.
    h.w().close();
    const QByteArray saved = readAll(h.dir.file(QStringLiteral("qdl.ini")));
    QVERIFY(saved.contains("Artist1=1"));
    QVERIFY(saved.contains("Year1=0"));
    // This box was not touched and keeps the value it was loaded with.
    QVERIFY(saved.contains("Comment2=0"));

    // A format ticked at start holds its fields on the saved tab.
    Harness held("[CustomFormat]\nCFChk=1\n[CurrentTab]\nnTab=1\n");
    // Index 1 is the ID3v2.x tab, so the hold has to land there and leave the ID3v1.1 editor free.
    // The album is unticked although the format does not name it.
    QCOMPARE(held.w().currentTab(), 1);
    QVERIFY(!held.editor(ListKind::V2)->check(settings::FieldArtist)->isEnabled());
    QVERIFY(!held.editor(ListKind::V2)->check(settings::FieldAlbum)->isChecked());
    QVERIFY(held.editor(ListKind::V1)->check(settings::FieldArtist)->isEnabled());
}

QTEST_MAIN(TagEditorTest)
#include "tst_tageditor.moc"
