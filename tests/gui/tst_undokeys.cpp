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
#include "support/TempDir.h"

#include <QAction>
#include <QApplication>
#include <QFile>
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

struct Harness {
    TempDir dir;
    TempDir state;
    RecordingPrompter prompter;
    NoFolderChooser chooser;
    std::unique_ptr<MainWindow> window;
    QString folder;

    Harness()
    {
        // The window's undo journal lives in this test's folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        folder = dir.path() + QStringLiteral("/music");
        writeDemoFolder(folder, 4, false);
        StartOptions o;
        o.settingsFile = dir.file(QStringLiteral("qdl.ini"));
        o.prompter = &prompter;
        o.folderChooser = &chooser;
        o.opener = [](const QUrl&) { return true; };
        o.starter = [](const ProcessCall&) { return true; };
        window = std::make_unique<MainWindow>(o);
        window->resize(1000, 900);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("window not exposed");
        window->frontEnd().setInterval(0);
        window->openFolder(folder);
    }
    MainWindow& w() { return *window; }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    FileList& list(ListKind k) { return w().workspace().list(k); }
    ListPanel* panel(ListKind k) { return w().listPanel(k); }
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
    void pressUndo()
    {
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    }
};

} // namespace

class UndoKeysTest : public QObject {
    Q_OBJECT
private slots:
    void ctrlZUndoesTheWriteWhenTheSelectionLeaves();
    void ctrlZUndoesTheRenameInPlace();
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
    QCOMPARE(undo->text(), QStringLiteral("&Undo Edited Tags\tCtrl+Z"));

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
    QTRY_COMPARE(h.w().undoCommand()->action()->text(), QStringLiteral("&Undo Renamed File\tCtrl+Z"));

    h.pressUndo();
    QTRY_VERIFY(QFile::exists(h.path(kGlass)));
    QVERIFY(!QFile::exists(renamed));
    QCOMPARE(readAll(h.path(kGlass)), glass);
    QVERIFY(h.list(ListKind::V1).FindRowByPath(h.path(kGlass)) >= 0);
}

QTEST_MAIN(UndoKeysTest)
#include "tst_undokeys.moc"
