// The preview before names change: its rows and marks, a plan of 100,000
// files, and the main window's Rename Files going on only past "Rename".
#include "GuiDoubles.h"
#include "CustomFormatGroup.h"
#include "FolderChooser.h"
#include "FileListView.h"
#include "ListPanel.h"
#include "GuiFixtures.h"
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
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <QTreeView>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;

namespace {

// The tag block goes after the audio, because ID3v1 readers look for it in the last 128 bytes of a
// file.
QByteArray song(const char* artist, const char* title)
{
    Id3v1Layout v1;
    v1.artist = artist;
    v1.title = title;
    return mpegStream({}, 4) + id3v1Block(v1);
}

// A folder whose plan under "<Artist> - <Title>" has one row of each mark.
struct Folder {
    TempDir dir;
    // Built from dir.path(), so `dir` has to be declared before it: members are initialised in the
    // order of their declaration.
    QString music = dir.path() + QStringLiteral("/music");
    Folder()
    {
        dir.write(QStringLiteral("music/a.mp3"), song("Aurora", "Glass"));              // renamed
        dir.write(QStringLiteral("music/Boreal - Still.mp3"), song("Boreal", "Still")); // unchanged
        dir.write(QStringLiteral("music/c1.mp3"), song("Twin", "Same"));                // renamed
        dir.write(QStringLiteral("music/c2.mp3"), song("Twin", "Same"));                // collision
        // Its new name, "Taken - Name.mp3", is held by the next file when the plan is made. It
        // counts as a collision although that file is itself about to become "Other - Held.mp3".
        dir.write(QStringLiteral("music/d.mp3"), song("Taken", "Name"));                // collision with a file
        dir.write(QStringLiteral("music/Taken - Name.mp3"), song("Other", "Held"));     // renamed
    }
    // The music folder's files and sizes (the settings file beside it is
    // not music).
    QStringList tree() const
    {
        QStringList out;
        QDirIterator it(music, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out << path + QLatin1Char(' ') + QString::number(QFileInfo(path).size());
        }
        // QDirIterator gives no fixed order, so without sorting two equal folders could compare as
        // different.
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
    // Shows the dialog without a modal loop, so the clicks run straight away and the result can be
    // read on the next lines. The state of the check box goes back through `state` on Cancel as
    // well as on Rename, before the dialog is destroyed.
    bool confirm(QWidget* parent, const QList<PlannedMove>& plan, PreviewState& state) override
    {
        ++shown;
        RenamePreviewDialog dialog(plan, parent, state.size);
        dialog.show();
        rows = dialog.model()->rowCount();
        // Aims at the tick box near the left edge. The middle of a wide check box can lie beyond
        // its text, where a click has no effect.
        if (untick)
            QTest::mouseClick(dialog.showBox(), Qt::LeftButton, {}, QPoint(4, dialog.showBox()->height() / 2));
        QTest::mouseClick(pressRename ? dialog.renameButton() : dialog.cancelButton(), Qt::LeftButton);
        state.keepShowing = dialog.keepShowing();
        return dialog.result() == QDialog::Accepted;
    }
};

// The window over the folder; `realDialog`: the preview is the modal
// dialog itself, answered by answerRealPreview.
struct Window {
    TempDir state;
    Folder folder;
    RecordingPrompter prompter;
    NoFolderChooser chooser;
    ClickingPreviewer previewer;
    bool realDialog = false;
    std::unique_ptr<MainWindow> window;
    explicit Window(const QByteArray& settings = {}, bool realDialog = false)
        : realDialog(realDialog)
    {
        // `settings` is appended as it stands, so text that belongs to another section has to
        // bring its own heading; without one its keys would land in [CustomFormat]. The file must
        // be written before start() reads it.
        writeAll(folder.dir.file(QStringLiteral("qdl.ini")), "[CustomFormat]\nCFChk=1\n" + settings);
        // The window's undo journal lives in this test's folder.
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        start();
    }
    void start()
    {
        StartOptions o;
        o.settingsFile = folder.dir.file(QStringLiteral("qdl.ini"));
        o.services.prompter = &prompter;
        o.services.folderChooser = &chooser;
        // A null previewer leaves the window to show its own modal dialog, which then has to be
        // answered from inside its event loop.
        o.services.renamePreviewer = realDialog ? nullptr : &previewer;
        window = startWindow(o, folder.music);
        window->workspace().list(ListKind::V1).SelectAllItems();
        window->listPanel(ListKind::V1)->setFocus();
    }
    // Closes the window as the user does (the settings are saved) and
    // starts the program again with the same settings file.
    void restart()
    {
        QVERIFY(window->close());
        // The old window goes before start() makes the new one. Assigning over it in start() would
        // have both alive for a moment, on the same settings file.
        window.reset();
        start();
    }
};

// Runs `cmd` and answers the real preview as a user would: notes the size
// it opened at, drags it to `resizeTo` (when valid) and presses Cancel.
// An invalid size comes back when no preview showed.
QSize answerRealPreview(MainWindow& window, Cmd cmd, QSize resizeTo = {})
{
    auto opened = std::make_shared<QSize>();
    // trigger() does not return while a modal preview is open, so the answer has to be queued
    // beforehand. The zero timer fires once the dialog's event loop runs, and pressing Cancel ends
    // that loop. The size is noted before the resize, since it is the opening size that the caller
    // compares.
    QTimer::singleShot(0, [opened, resizeTo] {
        auto* dialog = qobject_cast<RenamePreviewDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *opened = dialog->size();
        if (resizeTo.isValid())
            dialog->resize(resizeTo);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    window.action(cmd)->trigger();
    // When no preview came up, the timer is still waiting. It is run off here, finds no dialog and
    // leaves the size invalid; otherwise it could fire later and cancel another test's preview.
    QCoreApplication::processEvents();
    return *opened;
}

} // namespace

class RenamePreviewTest : public QObject {
    Q_OBJECT
private slots:
    void rowsShowOldAndNewPathsWithTheirMarks();
    void aPlanOf100000FilesOpensAtOnce();
    void cancelLeavesEveryFileAlone();
    void renameGoesOnAndTheBoxTurnsThePreviewOff();
    void undoOfTheEditMenuPutsTheNamesBack();
    void theDialogKeepsItsSizeAcrossRuns();
    void aBadStoredSizeOpensAtTheDialogsOwn_data();
    void aBadStoredSizeOpensAtTheDialogsOwn();
};

void RenamePreviewTest::rowsShowOldAndNewPathsWithTheirMarks()
{
    Folder f;
    RecordingFrontEnd fe;
    Workspace ws(fe);
    // The list is used as soon as OpenFolder() returns, so no reading may be left to other
    // threads.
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
    // With the new path equal to the old one this row looks like an unchanged name; the failure
    // set below has to win and mark it as Fails.
    bad.newPath = bad.oldPath;
    bad.failure = CErrorStatus(0, int(FileCause::BadPath));
    plan.append(bad);

    RenamePreviewDialog dialog(plan);
    dialog.show();
    RenamePreviewModel* model = dialog.model();
    QCOMPARE(dialog.view()->model(), model);
    QCOMPARE(model->rowCount(), 7);
    // The checks go by file name, so they do not depend on the order in which the folder was
    // listed.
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
    QVERIFY(model->index(6, RenamePreviewModel::Note)
                .data()
                .toString()
                .startsWith(QStringLiteral("cannot be renamed: ERROR: ")));
    QCOMPARE(model->index(6, RenamePreviewModel::NewPath).data().toString(), QString());
    // The model keeps the order of the plan, so the position found here is also the row of c2.mp3
    // in the view.
    const int c2 = int(std::find_if(plan.begin(), plan.end(), [](const PlannedMove& m) {
        return m.oldPath.endsWith(QStringLiteral("/c2.mp3"));
    }) - plan.begin());
    QVERIFY(model->index(c2, RenamePreviewModel::Note).data().toString().startsWith(QStringLiteral("collision")));
    QVERIFY(dialog.summary()->text().startsWith(QStringLiteral("7 file(s): ")));
    // The three are c2.mp3, d.mp3 and the row added by hand, and the one that stays is "Boreal -
    // Still.mp3". That leaves three of the seven to be renamed.
    QVERIFY(dialog.summary()->text().endsWith(QStringLiteral("1 stay as they are, 3 cannot be renamed")));
    QVERIFY(dialog.showBox()->isChecked());
    QCOMPARE(dialog.renameButton()->text(), QStringLiteral("Rename"));
    QCOMPARE(dialog.cancelButton()->text(), QStringLiteral("Cancel"));
}

void RenamePreviewTest::aPlanOf100000FilesOpensAtOnce()
{
    QList<PlannedMove> plan;
    plan.reserve(100000);
    // A hundred files share each folder, so the last file, 99999, lies in folder 99999 / 100 =
    // 999, which is the path checked at the end.
    for (int i = 0; i < 100000; ++i) {
        PlannedMove m;
        m.row = i;
        m.oldPath = QStringLiteral("/music/folder %1/track %2.mp3").arg(i / 100).arg(i);
        m.newPath = QStringLiteral("/music/Artist %1/Title %2.mp3").arg(i / 100).arg(i);
        plan.append(m);
    }
    QElapsedTimer timer;
    // Started after the plan is built, so the time covers the dialog alone. It is reported and not
    // checked, because it depends on the machine.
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
    // A collision does not stop the batch: c2.mp3 keeps its name while the other files are
    // renamed.
    QVERIFY(QFile::exists(w.folder.music + QStringLiteral("/c2.mp3")));
    // The unticked box travels from the previewer through state.keepShowing into the settings.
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
    // value(0) gives a null pointer for an empty menu, so the comparison fails cleanly where at(0)
    // would stop the program.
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
    // Besides the files on disk, the list itself has to show the old path again.
    QVERIFY(w.window->workspace().list(ListKind::V1).FindRowByPath(w.folder.music + QStringLiteral("/a.mp3")) >= 0);
    // The undo is not a batch to undo: Redo offers the rename again.
    QVERIFY(!undo->isEnabled());
    QAction* redo = w.window->undoCommand()->redoAction();
    QCOMPARE(edit->actions().value(1), redo);
    QVERIFY(redo->text().startsWith(QStringLiteral("&Redo Renamed")));
}

void RenamePreviewTest::theDialogKeepsItsSizeAcrossRuns()
{
    Window w({}, true);
    const QStringList before = w.folder.tree();
    // With no stored size the dialog opens at its own 900 by 480 and is left at 620 by 350. The
    // next call expects that size and leaves 700 by 400, so each step checks the one before it,
    // and Cancel has to keep the size too.
    const QSize own = answerRealPreview(*w.window, Cmd::RenameFiles, QSize(620, 350));
    QCOMPARE(own, QSize(900, 480));
    // The next preview of the same run, and of the next run, opens at the
    // size the user left.
    QCOMPARE(answerRealPreview(*w.window, Cmd::CleanFilenames, QSize(700, 400)), QSize(620, 350));
    w.restart();
    // A new window can know this size from the settings file alone, where closing the old one put
    // it.
    QCOMPARE(answerRealPreview(*w.window, Cmd::RenameFiles), QSize(700, 400));
    const QByteArray ini = readAll(w.folder.dir.file(QStringLiteral("qdl.ini")));
    QVERIFY2(ini.contains("[RenamePreview]\nWidth=700\nHeight=400\n"), ini.constData());
    // Cancel every time: no name changed.
    QCOMPARE(w.folder.tree(), before);
}

void RenamePreviewTest::aBadStoredSizeOpensAtTheDialogsOwn_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QSize>("opens");
    QTest::newRow("none") << QByteArray() << QSize(900, 480);
    QTest::newRow("words") << QByteArray("Width=wide\nHeight=tall\n") << QSize(900, 480);
    QTest::newRow("negative") << QByteArray("Width=-300\nHeight=-200\n") << QSize(900, 480);
    QTest::newRow("too small to use") << QByteArray("Width=12\nHeight=8\n") << QSize(900, 480);
    // A width without a height is not combined with the default height; the dialog opens at its
    // own size in both directions.
    QTest::newRow("one half missing") << QByteArray("Width=640\n") << QSize(900, 480);
    QTest::newRow("usable") << QByteArray("Width=640\nHeight=300\n") << QSize(640, 300);
    // Larger than the screen (1366 by 768, see CMakeLists.txt): made to
    // fit it with its frame.
    QTest::newRow("huge") << QByteArray("Width=2147483647\nHeight=99999\n") << QSize(1350, 720);
}

void RenamePreviewTest::aBadStoredSizeOpensAtTheDialogsOwn()
{
    QFETCH(QByteArray, stored);
    QFETCH(QSize, opens);
    // The heading is added here, so the table rows hold bare keys. For the row "none" this leaves
    // an empty section, which must act like no stored size.
    Window w("[RenamePreview]\n" + stored, true);
    QCOMPARE(answerRealPreview(*w.window, Cmd::RenameFiles), opens);
}

QTEST_MAIN(RenamePreviewTest)
#include "tst_renamepreview.moc"
