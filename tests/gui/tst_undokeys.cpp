// Ctrl+Z in the window undoes the single-file changes that do not run as a
// menu command: the write when the selection leaves a changed editor, and
// the rename of one row in place. Each is one batch of the undo journal; the
// file comes back byte for byte.
#include "GuiDoubles.h"
#include "FileListView.h"
#include "GuiFixtures.h"
#include "ListPanel.h"
#include "MainWindow.h"
#include "TagEditorPage.h"
#include "UndoCommand.h"
#include "WindowFrontEnd.h"
#include "support/CliRunner.h"
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <memory>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;

namespace {

const QString kNorthern = QStringLiteral("Aurora Lane - Northern Lights.mp3");
const QString kGlass = QStringLiteral("Aurora Lane - Glass Harbour.mp3");

struct Harness : WindowHarness {
    TempDir state;

    Harness()
    {
        // The window's undo journal lives in this test's folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        writeDemoFolder(folder, 4, false);
        start(options(), QSize(1000, 900));
    }
    void click(ListKind k, const QString& name)
    {
        FileListView* view = panel(k)->view();
        const QModelIndex index = view->model()->index(list(k).FindRowByPath(path(name)), 0);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }
    void type(ListKind k, settings::TagField f, const QString& text)
    {
        QLineEdit* edit = w().fieldsPage(k)->field(f);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Ctrl+Z as the user presses it: on the active window.
    void pressUndo() { press(Qt::Key_Z, Qt::ControlModifier); }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), key, modifiers);
    }
};

} // namespace

class UndoKeysTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlZUndoesTheWriteWhenTheSelectionLeaves();
    void ctrlZUndoesTheRenameInPlace();
    void undoAndRedoStepThroughThisWindowsBatches();
};

void UndoKeysTest::ctrlZUndoesTheWriteWhenTheSelectionLeaves()
{
    Harness h;
    const QByteArray glass = readAll(h.path(kGlass));
    h.click(ListKind::V1, kNorthern);
    h.click(ListKind::V1, kGlass);
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("Left Behind"));
    h.click(ListKind::V1, kNorthern); // leaves the changed row: written
    QVERIFY(readAll(h.path(kGlass)) != glass);
    QAction* undo = h.w().undoCommand()->action();
    QVERIFY(undo->isEnabled());
    QCOMPARE(undo->text(), QStringLiteral("&Undo Edited Tags (1 file in %1)\tCtrl+Z").arg(h.folder));

    h.pressUndo();
    QTRY_COMPARE(readAll(h.path(kGlass)), glass);
    // The lists show the file as it is again.
    const int row = h.list(ListKind::V1).FindRowByPath(h.path(kGlass));
    QVERIFY(row >= 0);
    QCOMPARE(h.list(ListKind::V1).fileAt(row).v1.artist, QStringLiteral("Aurora Lane"));
}

void UndoKeysTest::ctrlZUndoesTheRenameInPlace()
{
    Harness h;
    const QByteArray glass = readAll(h.path(kGlass));
    h.click(ListKind::V1, kGlass);
    QTest::keyClick(&h.w(), Qt::Key_F2);
    FileListView* view = h.panel(ListKind::V1)->view();
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Renamed.mp3"));
    QTest::keyClick(editor, Qt::Key_Return);
    const QString renamed = h.path(QStringLiteral("Renamed.mp3"));
    QTRY_VERIFY(QFile::exists(renamed));
    QVERIFY(!QFile::exists(h.path(kGlass)));
    QTRY_COMPARE(h.w().undoCommand()->action()->text(),
        QStringLiteral("&Undo Renamed File (1 file in %1)\tCtrl+Z").arg(h.folder));

    h.pressUndo();
    QTRY_VERIFY(QFile::exists(h.path(kGlass)));
    QVERIFY(!QFile::exists(renamed));
    QCOMPARE(readAll(h.path(kGlass)), glass);
    QVERIFY(h.list(ListKind::V1).FindRowByPath(h.path(kGlass)) >= 0);
}

// Two batches in the window and one of the command line over other files:
// Ctrl+Z steps back through the window's two, newest first, and leaves the
// command line's alone; Ctrl+Shift+Z and Ctrl+Y step forward again. The
// menu names the operation, the file count and the folder.
void UndoKeysTest::undoAndRedoStepThroughThisWindowsBatches()
{
    Harness h;
    const QByteArray glass = readAll(h.path(kGlass));
    const QByteArray northern = readAll(h.path(kNorthern));
    h.click(ListKind::V1, kNorthern);
    h.click(ListKind::V1, kGlass);
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("First"));
    h.click(ListKind::V1, kNorthern); // the first batch: Glass Harbour
    h.type(ListKind::V1, settings::FieldArtist, QStringLiteral("Second"));
    h.click(ListKind::V1, kGlass); // the second: Northern Lights
    const QByteArray glassEdited = readAll(h.path(kGlass));
    const QByteArray northernEdited = readAll(h.path(kNorthern));
    QVERIFY(glassEdited != glass && northernEdited != northern);

    // The command line writes another folder, through the same journal.
    const QString other = h.dir.path() + QStringLiteral("/other");
    writeDemoFolder(other, 4, false);
    zr::test::CliCall call;
    call.env.insert(QStringLiteral("XDG_STATE_HOME"), h.state.path());
    const zr::test::CliRun cli = zr::test::runCliWith(h.dir.file(QStringLiteral("cli.ini")),
        { QStringLiteral("write"), QStringLiteral("--artist"), QStringLiteral("Command Line"), other }, call);
    QCOMPARE(cli.exitCode, 0);
    QMap<QString, QByteArray> otherFiles;
    for (const QString& name : QDir(other).entryList(QDir::Files))
        otherFiles.insert(name, readAll(other + QLatin1Char('/') + name));

    QAction* undo = h.w().undoCommand()->action();
    QAction* redo = h.w().undoCommand()->redoAction();
    h.w().undoCommand()->refresh();
    const QString where = QStringLiteral(" (1 file in %1)").arg(h.folder);
    QCOMPARE(undo->text(), QStringLiteral("&Undo Edited Tags") + where + QStringLiteral("\tCtrl+Z"));
    QVERIFY(!redo->isEnabled());

    h.pressUndo();
    QTRY_COMPARE(readAll(h.path(kNorthern)), northern);
    QCOMPARE(readAll(h.path(kGlass)), glassEdited);
    h.pressUndo();
    QTRY_COMPARE(readAll(h.path(kGlass)), glass);
    QCOMPARE(undo->text(), QStringLiteral("&Undo\tCtrl+Z"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(redo->text(), QStringLiteral("&Redo Edited Tags") + where + QStringLiteral("\tCtrl+Shift+Z"));
    for (auto it = otherFiles.cbegin(); it != otherFiles.cend(); ++it)
        QCOMPARE(readAll(other + QLatin1Char('/') + it.key()), it.value());

    h.press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_COMPARE(readAll(h.path(kGlass)), glassEdited);
    QCOMPARE(readAll(h.path(kNorthern)), northern);
    h.press(Qt::Key_Y, Qt::ControlModifier);
    QTRY_COMPARE(readAll(h.path(kNorthern)), northernEdited);
    QVERIFY(!redo->isEnabled());
    QVERIFY(undo->isEnabled());
}

QTEST_MAIN(UndoKeysTest)
#include "tst_undokeys.moc"
