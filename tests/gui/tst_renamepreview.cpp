// The preview before names change: its rows and marks, a plan of 100,000
// files, and the main window's Rename Files going on only past "Rename".
#include "GuiDoubles.h"
#include "CustomFormatGroup.h"
#include "FolderChooser.h"
#include "FileListView.h"
#include "ListPanel.h"
#include "MainWindow.h"
#include "RenamePreviewDialog.h"
#include "UndoCommand.h"
#include "WindowFrontEnd.h"
#include "commands/NamingPlans.h"
#include "formats/FormatParse.h"
#include "platform/FileSystem.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"

#include <QAction>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;

namespace {

QByteArray song(const char* artist, const char* title)
{
    Id3v1Spec v1;
    v1.artist = artist;
    v1.title = title;
    return mpegStream({}, 4) + id3v1Block(v1);
}

// A folder whose plan under "<Artist> - <Title>" has one row of each mark.
struct Folder {
    TempDir dir;
    QString music = dir.path() + QStringLiteral("/music");
    Folder()
    {
        dir.write(QStringLiteral("music/a.mp3"), song("Aurora", "Glass"));          // renamed
        dir.write(QStringLiteral("music/Boreal - Still.mp3"), song("Boreal", "Still")); // unchanged
        dir.write(QStringLiteral("music/c1.mp3"), song("Twin", "Same"));             // renamed
        dir.write(QStringLiteral("music/c2.mp3"), song("Twin", "Same"));             // collision
        dir.write(QStringLiteral("music/d.mp3"), song("Taken", "Name"));             // collision with a file
        dir.write(QStringLiteral("music/Taken - Name.mp3"), song("Other", "Held"));  // renamed
    }
    QStringList tree() const
    {
        QStringList out;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next() + QLatin1Char(' ') + QString::number(QFileInfo(it.filePath()).size());
        out.sort();
        return out;
    }
};



// Opens the real dialog and presses one of its buttons as a user would.
class ClickingPreviewer : public RenamePreviewer {
public:
    bool pressRename = false;
    bool untick = false;
    int shown = 0;
    int rows = -1;
    bool confirm(QWidget* parent, const QList<PlannedMove>& plan, bool& keepShowing) override
    {
        ++shown;
        RenamePreviewDialog dialog(plan, parent);
        dialog.show();
        rows = dialog.model()->rowCount();
        if (untick)
            QTest::mouseClick(dialog.showBox(), Qt::LeftButton, {}, QPoint(4, dialog.showBox()->height() / 2));
        QTest::mouseClick(pressRename ? dialog.renameButton() : dialog.cancelButton(), Qt::LeftButton);
        keepShowing = dialog.keepShowing();
        return dialog.result() == QDialog::Accepted;
    }
};

struct Window {
    TempDir state;
    Folder folder;
    RecordingPrompter prompter;
    NoFolderChooser chooser;
    ClickingPreviewer previewer;
    std::unique_ptr<MainWindow> window;
    Window()
    {
        writeAll(folder.dir.file(QStringLiteral("qdl.ini")), "[CustomFormat]\nCFChk=1\n");
        // The window's undo journal lives in this test's folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        StartOptions o;
        o.settingsFile = folder.dir.file(QStringLiteral("qdl.ini"));
        o.prompter = &prompter;
        o.folderChooser = &chooser;
        o.renamePreviewer = &previewer;
        o.opener = [](const QUrl&) { return true; };
        window = std::make_unique<MainWindow>(o);
        window->show();
        window->openFolder(folder.music);
        window->workspace().list(ListKind::V1).SelectAllItems();
        window->listPanel(ListKind::V1)->setFocus();
    }
};

} // namespace

class RenamePreviewTest : public QObject {
    Q_OBJECT
private slots:
    void rowsShowOldAndNewPathsWithTheirMarks();
    void aPlanOf100000FilesOpensAtOnce();
    void cancelLeavesEveryFileAlone();
    void renameGoesOnAndTheBoxTurnsThePreviewOff();
    void undoOfTheEditMenuPutsTheNamesBack();
};

void RenamePreviewTest::rowsShowOldAndNewPathsWithTheirMarks()
{
    Folder f;
    RecordingFrontEnd fe;
    Workspace ws(fe);
    ws.setLoaderThreads(0);
    ws.OpenFolder(f.music);
    ws.list(ListKind::V1).SelectAllItems();
    RenameRequest request;
    request.useFileFormat = true;
    CFormatParse parse(QStringLiteral("<Artist> - <Title>"));
    QCOMPARE(parse.Parse(), 1);
    request.fileFormat = parse.result();
    QList<PlannedMove> plan = PlanRenameFiles(ws, request);
    QCOMPARE(plan.size(), 6);
    // A name that cannot be built.
    PlannedMove bad;
    bad.oldPath = f.music + QStringLiteral("/untagged.mp3");
    bad.newPath = bad.oldPath;
    bad.failure = CErrorStatus(0, int(FileCause::BadPath));
    plan.append(bad);

    RenamePreviewDialog dialog(plan);
    dialog.show();
    RenamePreviewModel* model = dialog.model();
    QCOMPARE(dialog.view()->model(), model);
    QCOMPARE(model->rowCount(), 7);
    QMap<QString, PreviewMark> marks;
    QMap<QString, QString> newPaths;
    for (int r = 0; r < model->rowCount(); ++r) {
        const QString old = nameOf(model->index(r, RenamePreviewModel::OldPath).data().toString());
        marks.insert(old, PreviewMark(model->index(r, 0).data(Qt::UserRole).toInt()));
        newPaths.insert(old, nameOf(model->index(r, RenamePreviewModel::NewPath).data().toString()));
    }
    QCOMPARE(marks.value(QStringLiteral("a.mp3")), PreviewMark::Renamed);
    QCOMPARE(newPaths.value(QStringLiteral("a.mp3")), QStringLiteral("Aurora - Glass.mp3"));
    QCOMPARE(marks.value(QStringLiteral("Boreal - Still.mp3")), PreviewMark::Unchanged);
    QCOMPARE(marks.value(QStringLiteral("c1.mp3")), PreviewMark::Renamed);
    QCOMPARE(marks.value(QStringLiteral("c2.mp3")), PreviewMark::Collision);
    QCOMPARE(marks.value(QStringLiteral("d.mp3")), PreviewMark::Collision);
    QCOMPARE(marks.value(QStringLiteral("untagged.mp3")), PreviewMark::Fails);
    QVERIFY(model->index(6, RenamePreviewModel::Note).data().toString().startsWith(QStringLiteral("cannot be renamed: ERROR: ")));
    QCOMPARE(model->index(6, RenamePreviewModel::NewPath).data().toString(), QString());
    const int c2 = int(std::find_if(plan.begin(), plan.end(), [](const PlannedMove& m) { return m.oldPath.endsWith(QStringLiteral("/c2.mp3")); }) - plan.begin());
    QVERIFY(model->index(c2, RenamePreviewModel::Note).data().toString().startsWith(QStringLiteral("collision")));
    QVERIFY(dialog.summary()->text().startsWith(QStringLiteral("7 file(s): ")));
    QVERIFY(dialog.summary()->text().endsWith(QStringLiteral("1 stay as they are, 3 cannot be renamed")));
    QVERIFY(dialog.showBox()->isChecked());
    QCOMPARE(dialog.renameButton()->text(), QStringLiteral("Rename"));
    QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
}

void RenamePreviewTest::aPlanOf100000FilesOpensAtOnce()
{
    QList<PlannedMove> plan;
    plan.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        PlannedMove m;
        m.row = i;
        m.oldPath = QStringLiteral("/music/folder %1/track %2.mp3").arg(i / 100).arg(i);
        m.newPath = QStringLiteral("/music/Artist %1/Title %2.mp3").arg(i / 100).arg(i);
        plan.append(m);
    }
    QElapsedTimer timer;
    timer.start();
    RenamePreviewDialog dialog(plan);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.view()->scrollToBottom();
    QCoreApplication::processEvents();
    qInfo("100,000 rows: dialog shown and scrolled to the end in %lld ms", qint64(timer.elapsed()));
    QCOMPARE(dialog.model()->rowCount(), 100000);
    const QModelIndex last = dialog.model()->index(99999, RenamePreviewModel::NewPath);
    QVERIFY(dialog.view()->visualRect(last).isValid());
    QCOMPARE(last.data().toString(), QStringLiteral("/music/Artist 999/Title 99999.mp3"));
}

void RenamePreviewTest::cancelLeavesEveryFileAlone()
{
    Window w;
    const QStringList before = w.folder.tree();
    w.window->action(Cmd::RenameFiles)->trigger();
    QCOMPARE(w.previewer.shown, 1);
    QCOMPARE(w.previewer.rows, 6);
    QCOMPARE(w.folder.tree(), before);
    // Clean Filenames and Create Directory ask first too.
    w.window->action(Cmd::CleanFilenames)->trigger();
    QCOMPARE(w.previewer.shown, 2);
    QCOMPARE(w.folder.tree(), before);
    QVERIFY(w.window->workspace().readyFlag().isSet());
}

void RenamePreviewTest::renameGoesOnAndTheBoxTurnsThePreviewOff()
{
    Window w;
    w.previewer.pressRename = true;
    w.previewer.untick = true;
    w.window->action(Cmd::RenameFiles)->trigger();
    QCOMPARE(w.previewer.shown, 1);
    QVERIFY(QFile::exists(w.folder.music + QStringLiteral("/Aurora - Glass.mp3")));
    QVERIFY(QFile::exists(w.folder.music + QStringLiteral("/c2.mp3")));
    QVERIFY(!w.window->settings().prefs.previewRename);
    // Off: the next rename runs without the preview.
    w.window->workspace().list(ListKind::V1).SelectAllItems();
    w.window->action(Cmd::CleanFilenames)->trigger();
    QCOMPARE(w.previewer.shown, 1);
}

void RenamePreviewTest::undoOfTheEditMenuPutsTheNamesBack()
{
    Window w;
    QAction* undo = w.window->undoCommand()->action();
    QCOMPARE(undo->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QMenu* edit = nullptr;
    for (QAction* a : w.window->menuBar()->actions())
        if (a->text() == QStringLiteral("&Edit"))
            edit = a->menu();
    QVERIFY(edit);
    QCOMPARE(edit->actions().value(0), undo);
    const QStringList before = w.folder.tree();
    w.previewer.pressRename = true;
    w.window->action(Cmd::RenameFiles)->trigger();
    QVERIFY(w.folder.tree() != before);
    QVERIFY(undo->isEnabled());
    QVERIFY(undo->text().startsWith(QStringLiteral("&Undo Renamed")));
    // The Edit menu's item, as a click on it runs it.
    undo->trigger();
    QCOMPARE(w.folder.tree(), before);
    QVERIFY(w.window->workspace().list(ListKind::V1).FindRowByPath(w.folder.music + QStringLiteral("/a.mp3")) >= 0);
    // The undo is not a batch to undo: Redo offers the rename again.
    QVERIFY(!undo->isEnabled());
    QAction* redo = w.window->undoCommand()->redoAction();
    QCOMPARE(edit->actions().value(1), redo);
    QVERIFY(redo->text().startsWith(QStringLiteral("&Redo Renamed")));
}

QTEST_MAIN(RenamePreviewTest)
#include "tst_renamepreview.moc"
