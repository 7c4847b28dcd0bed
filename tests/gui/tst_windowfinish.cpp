// The window as a user meets it on a real desktop: what a file manager
// hands it, a size that fits the screen, no clipped text, tips on every
// command, failures of outside programs told, a stopped load that leaves
// no percentage behind, a delete question that names the file, and rows
// that stay readable under a dark palette.
#include "GuiDoubles.h"
#include "CommandTips.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FolderChooser.h"
#include "GuiFixtures.h"
#include "ListPanel.h"
#include "LoadedState.h"
#include "MainWindow.h"
#include "MpegInfoPanel.h"
#include "WindowFrontEnd.h"
#include "WindowSize.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QScreen>
#include <QScopeGuard>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;

namespace {

// Questions are declined here, so nothing is deleted or overwritten.
RecordingPrompter quietPrompter()
{
    RecordingPrompter p;
    p.answer = false;
    return p;
}

struct Window {
    TempDir dir;
    RecordingPrompter prompter = quietPrompter();
    bool opens = true;
    QList<QUrl> opened;
    std::unique_ptr<MainWindow> window;

    explicit Window(const QStringList& paths = {})
    {
        StartOptions o;
        o.settingsFile = dir.file(QStringLiteral("qdl.ini"));
        o.services.prompter = &prompter;
        o.paths = paths;
        o.services.opener = [this](const QUrl& url) {
            opened << url;
            return opens;
        };
        o.services.starter = [](const ProcessCall&) { return false; };
        window = std::make_unique<MainWindow>(o);
    }
    MainWindow& w() { return *window; }
    FileList& list() { return window->workspace().list(ListKind::V1); }
};

// Labels and buttons whose text does not fit the room they were given.
QStringList clippedTexts(QWidget* top)
{
    QStringList clipped;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->width() <= 0)
            continue;
        QString text;
        int room = 0;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->wordWrap() && label->pixmap().isNull()) {
            text = label->text();
            room = label->contentsRect().width() - 2 * label->margin() - (label->indent() > 0 ? label->indent() : 0);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            // A button needs its text, its frame and, for a check box, the box.
            room = button->width()
                - (button->sizeHint().width()
                    - button->fontMetrics().horizontalAdvance(QString(text).remove(QLatin1Char('&'))));
        }
        text.remove(QLatin1Char('&'));
        if (text.isEmpty() || text.contains(QLatin1Char('<')))
            continue;
        const int needed = w->fontMetrics().horizontalAdvance(text);
        if (needed > room)
            clipped << QStringLiteral("%1 \"%2\": %3 of %4 pixels")
                           .arg(QString::fromLatin1(w->metaObject()->className()), text)
                           .arg(room)
                           .arg(needed);
    }
    return clipped;
}

} // namespace

class WindowFinishTest : public QObject {
    Q_OBJECT
private slots:
    void startSizeFitsTheScreen_data();
    void startSizeFitsTheScreen();
    void savedPlacementIsKeptOnScreen();
    void nothingIsClippedAtTheMinimumSize();
    void nothingIsClippedWithAFileShown_data();
    void nothingIsClippedWithAFileShown();
    void severalPathsLoadAsOneListWithTheFilesSelected();
    void droppedFilesAndFoldersLoadTogether();
    void stoppedLoadClearsThePercentage();
    void failuresOfOutsideProgramsAreTold();
    void deleteQuestionNamesTheFile();
    void everyCommandIsEnabledWithATip();
    void defaultRowColoursFollowTheBackground();
    void withNothingLoadedTheWindowSaysHowToStart();
    void titleNamesTheFolder_data();
    void titleNamesTheFolder();
    void directoryDialogOpensTheFolderShown();
};

void WindowFinishTest::startSizeFitsTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::newRow("1920x1080") << QSize(1920, 1050);
    QTest::newRow("1366x768") << QSize(1366, 738);
    QTest::newRow("1600x1000 at 1.5") << QSize(1066, 646);
    QTest::newRow("1366x768 at 2") << QSize(683, 369);
    QTest::newRow("1024x600") << QSize(1024, 576);
}

void WindowFinishTest::startSizeFitsTheScreen()
{
    QFETCH(QSize, available);
    const QSize design(767, 576);
    const StartSize s = startSize(available, design);
    const QSize frame(16, 48);
    // With its frame the window fits the screen, and it is never below its
    // own minimum.
    QVERIFY2(
        s.size.width() + frame.width() <= available.width() && s.size.height() + frame.height() <= available.height(),
        qPrintable(QStringLiteral("%1x%2").arg(s.size.width()).arg(s.size.height())));
    QVERIFY(s.size.width() >= s.minimum.width() && s.size.height() >= s.minimum.height());
    QVERIFY(s.minimum.width() <= design.width() && s.minimum.height() <= design.height());
    // Where the design fits, the minimum is the design's, and the window
    // starts bigger than it: a good part of the screen.
    if (available.width() >= design.width() + 200 && available.height() >= design.height() + frame.height() + 100) {
        QCOMPARE(s.minimum, design);
        QVERIFY(s.size.width() >= std::min(available.width() * 3 / 4, 1400));
        QVERIFY(s.size.height() > design.height());
    }
}

void WindowFinishTest::savedPlacementIsKeptOnScreen()
{
    const QRect screen(0, 0, 1066, 646);
    // Too tall and partly off-screen: moved and shrunk inside.
    const QRect r = fitInside(QRect(300, 200, 900, 1044), screen);
    QVERIFY(r.width() + 16 <= screen.width() && r.height() + 48 <= screen.height());
    QVERIFY(screen.contains(r));
    // A window that fits stays where it was.
    QCOMPARE(fitInside(QRect(10, 20, 800, 500), screen), QRect(10, 20, 800, 500));
}

void WindowFinishTest::nothingIsClippedAtTheMinimumSize()
{
    // Run also with QT_SCALE_FACTOR 1.5 and 2 (see CMakeLists.txt).
    Window h;
    h.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.w()));
    h.w().resize(h.w().minimumSize());
    for (int tab = 0; tab < h.w().tabs()->count(); ++tab) {
        h.w().tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        const QStringList clipped = clippedTexts(&h.w());
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QLatin1Char('\n'))));
    }
}

void WindowFinishTest::nothingIsClippedWithAFileShown_data()
{
    // The desktop's font as it comes (the fonts the test machine really
    // has), and the same a point larger, as users with a larger desktop
    // font have it.
    QTest::addColumn<int>("larger");
    QTest::newRow("desktop font") << 0;
    QTest::newRow("1 pt larger") << 1;
}

void WindowFinishTest::nothingIsClippedWithAFileShown()
{
    QFETCH(int, larger);
    const QFont desktop = QApplication::font();
    const auto restore = qScopeGuard([desktop] { QApplication::setFont(desktop); });
    QFont font = desktop;
    font.setPointSizeF(desktop.pointSizeF() + larger);
    QApplication::setFont(font);
    // As a user starts it: the start size the screen gives, a folder
    // loaded, its first file shown (the MPEG panel's values filled in).
    TempDir music;
    music.write(QStringLiteral("one.mp3"), mpegStream({}, 4));
    Window h({ music.path() });
    h.w().start();
    h.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.w()));
    QCOMPARE(h.list().rowCount(), 1);
    h.w().listPanel(ListKind::V1)->focusRow(0);
    // What the window needs: its design size, or more where the fonts make
    // the texts wider. On a screen that holds that (the laptop screen this
    // test runs on at scale 1, see CMakeLists.txt), the window starts at
    // its start size and cannot be made smaller than that need; the
    // virtual screen at scale 1.5 and 2 is smaller, the window starts
    // shrunk to fit, and only the needed size is checked.
    const QSize needed = QSize(767, 576).expandedTo(h.w().minimumSizeHint());
    const QSize available = h.w().screen()->availableGeometry().size();
    const bool fits = startSize(available, needed).minimum == needed;
    if (fits)
        QCOMPARE(h.w().minimumSize(), needed);
    for (const bool smallest : { false, true }) {
        if (!smallest && !fits)
            continue;
        if (smallest)
            h.w().resize(needed);
        for (int tab = 0; tab < h.w().tabs()->count(); ++tab) {
            h.w().tabs()->setCurrentIndex(tab);
            QApplication::processEvents();
            const QStringList clipped = clippedTexts(&h.w());
            QVERIFY2(clipped.isEmpty(),
                qPrintable(QStringLiteral("at %1x%2:\n").arg(h.w().width()).arg(h.w().height())
                    + clipped.join(QLatin1Char('\n'))));
        }
    }
}

void WindowFinishTest::severalPathsLoadAsOneListWithTheFilesSelected()
{
    TempDir music;
    const QString a = music.write(QStringLiteral("a/one.mp3"), mpegStream({}, 4));
    music.write(QStringLiteral("a/two.mp3"), mpegStream({}, 4));
    const QString b = music.write(QStringLiteral("b/three.mp3"), mpegStream({}, 4));
    music.write(QStringLiteral("c/four.mp3"), mpegStream({}, 4));
    music.write(QStringLiteral("c/notes.txt"), "x");

    // Two files of two folders and a third folder, as a file manager
    // hands them over: the three folders load as one list.
    Window h({ a, b, music.file(QStringLiteral("c")), music.file(QStringLiteral("c/notes.txt")) });
    h.w().start();
    QCOMPARE(h.list().rowCount(), 4);
    QCOMPARE(h.w().workspace().openedFolders().size(), 3);
    QVERIFY(h.list().selection().isSelected(h.list().FindRowByPath(a)));
    QVERIFY(h.list().selection().isSelected(h.list().FindRowByPath(b)));
    QVERIFY(!h.list().selection().isSelected(h.list().FindRowByPath(music.file(QStringLiteral("a/two.mp3")))));
    QCOMPARE(h.list().currentItem(), h.list().FindRowByPath(a));
    QCOMPARE(h.w().statusGroup()->title(), QStringLiteral("Status: 4 Files"));

    // Refresh reads the same folders again.
    music.write(QStringLiteral("b/five.mp3"), mpegStream({}, 4));
    h.w().refreshList();
    QCOMPARE(h.list().rowCount(), 5);

    // One file opened from the file manager: its folder, that file selected.
    Window one({ b });
    one.w().start();
    QCOMPARE(one.list().rowCount(), 2);
    QCOMPARE(one.w().workspace().currentFolder(), music.file(QStringLiteral("b")));
    QCOMPARE(one.list().currentItem(), one.list().FindRowByPath(b));
}

void WindowFinishTest::droppedFilesAndFoldersLoadTogether()
{
    TempDir music;
    music.write(QStringLiteral("x/one.mp3"), mpegStream({}, 4));
    const QString two = music.write(QStringLiteral("y/two.mp3"), mpegStream({}, 4));
    Window h;
    h.w().show();
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(music.file(QStringLiteral("x"))), QUrl::fromLocalFile(two),
        QUrl(QStringLiteral("https://example.org/")) });
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&h.w(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(&h.w(), &drop);
    QCOMPARE(h.list().rowCount(), 2);

    // Nothing loadable: the drop is refused.
    QMimeData web;
    web.setUrls({ QUrl(QStringLiteral("https://example.org/")) });
    QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, {});
    QApplication::sendEvent(&h.w(), &refused);
    QVERIFY(!refused.isAccepted());
}

void WindowFinishTest::stoppedLoadClearsThePercentage()
{
    TempDir music;
    writeDemoFolder(music.path(), 4);
    Window h;
    h.w().show();
    h.w().frontEnd().setInterval(0);
    bool pressed = false;
    connect(&h.w().frontEnd(), &WindowFrontEnd::shown, this, [&] {
        if (!pressed && h.w().statusGroup()->title().startsWith(QStringLiteral("Status: Reading 3 of"))) {
            pressed = true;
            QVERIFY(h.w().percentLabel()->text().endsWith(QLatin1Char('%')));
            QTest::keyClick(&h.w(), Qt::Key_Escape);
        }
    });
    h.w().openFolder(music.path());
    QVERIFY(pressed);
    QCOMPARE(h.w().percentLabel()->text(), QString());
    QCOMPARE(h.w().progressBar()->value(), 0);
}

void WindowFinishTest::failuresOfOutsideProgramsAreTold()
{
    TempDir music;
    const QString one = music.write(QStringLiteral("one.mp3"), mpegStream({}, 4));
    Window h({ one });
    h.w().start();
    h.opens = false;
    h.w().action(Cmd::Play)->trigger();
    h.w().action(Cmd::OpenLocation)->trigger();
    QCOMPARE(h.opened.size(), 2);
    QCOMPARE(h.prompter.messages.size(), 2);
    QCOMPARE(h.prompter.messages[0], QStringLiteral("No program could open the file:\n") + one);
    QVERIFY(h.prompter.messages[1].startsWith(QStringLiteral("No program could open the folder:\n") + music.path()));
    // When the desktop opens them, nothing is said.
    h.opens = true;
    h.prompter.messages.clear();
    h.w().action(Cmd::Play)->trigger();
    QVERIFY(h.prompter.messages.isEmpty());
}

void WindowFinishTest::deleteQuestionNamesTheFile()
{
    TempDir music;
    const QString one = music.write(QStringLiteral("Only Song.mp3"), mpegStream({}, 4));
    const QString two = music.write(QStringLiteral("Other.mp3"), mpegStream({}, 4));
    Window h({ one });
    h.w().start();
    h.w().action(Cmd::DeleteFile)->trigger();
    QCOMPARE(h.prompter.messages, QStringList({ QStringLiteral("Move \"Only Song.mp3\" to the trash?") }));
    QVERIFY(QFile::exists(one));

    // Several files: the count.
    h.prompter.messages.clear();
    h.w().action(Cmd::SelectAllFiles)->trigger();
    h.w().action(Cmd::DeleteFile)->trigger();
    QCOMPARE(h.prompter.messages, QStringList({ QStringLiteral("Move 2 file(s) to the trash?") }));
    QVERIFY(QFile::exists(two));
}

void WindowFinishTest::everyCommandIsEnabledWithATip()
{
    TempDir music;
    writeDemoFolder(music.path(), 4);
    Window h;
    h.w().openFolder(music.path());
    for (const CommandDef& def : commandTable()) {
        QAction* a = h.w().action(def.cmd);
        QVERIFY2(!a->statusTip().isEmpty(), def.menuText);
        QVERIFY2(a->toolTip() == a->statusTip(), def.menuText);
        QVERIFY2(a->isEnabled(), def.menuText);
    }
    for (const CommandDef& def : commandTable()) {
        QPushButton* b = h.w().button(def.cmd);
        if (!b)
            continue;
        QVERIFY2(!b->toolTip().isEmpty() || !b->statusTip().isEmpty(), qPrintable(b->text()));
        QVERIFY2(b->isEnabled(), qPrintable(b->text()));
    }
}

void WindowFinishTest::defaultRowColoursFollowTheBackground()
{
    TempDir music;
    writeDemoFolder(music.path(), 4);
    Window h;
    h.w().openFolder(music.path());
    for (ListKind kind : { ListKind::V1, ListKind::V2 }) {
        QAbstractItemModel* m = h.w().listPanel(kind)->model();
        QVERIFY(m->rowCount() > 3);
        for (int r = 0; r < m->rowCount(); ++r) {
            const QVariant bg = m->index(r, 1).data(Qt::BackgroundRole);
            const QVariant fg = m->index(r, 1).data(Qt::ForegroundRole);
            if (!bg.isValid()) {
                // A plain row: the palette's colours, whatever the theme.
                QVERIFY(!fg.isValid());
                continue;
            }
            const int contrast = std::abs(bg.value<QColor>().lightness() - fg.value<QColor>().lightness());
            QVERIFY2(contrast >= 96,
                qPrintable(QStringLiteral("row %1: %2 on %3")
                               .arg(r)
                               .arg(fg.value<QColor>().name(), bg.value<QColor>().name())));
        }
    }
    // Untagged rows draw the text colour the Colors page shows.
    QAbstractItemModel* m = h.w().listPanel(ListKind::V1)->model();
    bool untaggedSeen = false;
    for (int r = 0; r < m->rowCount(); ++r) {
        if (!m->index(r, col::TagInfo).data().toString().startsWith(QLatin1String("No")))
            continue;
        untaggedSeen = true;
        QCOMPARE(m->index(r, 1).data(Qt::ForegroundRole).value<QColor>(),
            toQColor(h.w().settings().prefs.id3v1Colours.untaggedText));
    }
    QVERIFY(untaggedSeen);
    QCOMPARE(readableTextOn(QColor(0x20, 0x20, 0x30)), QColor(Qt::white));
    QCOMPARE(readableTextOn(QColor(0xe7, 0xf5, 0xff)), QColor(Qt::black));
}

void WindowFinishTest::withNothingLoadedTheWindowSaysHowToStart()
{
    Window h;
    h.w().show();
    QVERIFY(QTest::qWaitForWindowExposed(&h.w()));
    QCOMPARE(h.w().windowTitle(), QStringLiteral("Orvane ZurErudiz"));
    QCOMPARE(h.w().percentLabel()->text(), QString());
    auto* view = h.w().listPanel(ListKind::V1)->view();
    QCOMPARE(view->emptyHint(), QStringLiteral("Open a folder with Ctrl+O or drop one here"));
    QVERIFY(!h.w().tabs()->currentWidget()->isEnabled());
    for (Cmd cmd : { Cmd::WriteTags, Cmd::RenameFiles, Cmd::RemoveTags, Cmd::CleanFilenames, Cmd::CreateDirectory })
        QVERIFY2(!h.w().button(cmd)->isEnabled(), qPrintable(h.w().button(cmd)->text()));
    for (Cmd cmd : { Cmd::Refresh, Cmd::OpenDirectory, Cmd::Exit })
        QVERIFY(h.w().button(cmd)->isEnabled());

    // A folder: its name in the title, the editors and buttons at work.
    TempDir music;
    const QString jazz = music.file(QStringLiteral("Jazz"));
    writeDemoFolder(jazz, 4, false);
    h.w().openFolder(jazz);
    QCOMPARE(h.w().windowTitle(), QString::fromUtf8("Jazz \u2014 Orvane ZurErudiz"));
    QVERIFY(h.w().tabs()->currentWidget()->isEnabled());
    QVERIFY(h.w().button(Cmd::WriteTags)->isEnabled());
    QCOMPARE(h.w().percentLabel()->text(), QString());
    // An empty folder says so.
    const QString empty = music.file(QStringLiteral("Empty"));
    QDir().mkpath(empty);
    h.w().openFolder(empty);
    QVERIFY(view->emptyHint().startsWith(QStringLiteral("No MP3 files in")));
    QVERIFY(!h.w().button(Cmd::WriteTags)->isEnabled());
}

void WindowFinishTest::directoryDialogOpensTheFolderShown()
{
    // The real "Directory" dialog: Open with no file name chosen loads the
    // folder shown.
    TempDir music;
    writeDemoFolder(music.path(), 4, false);
    Mp3FolderChooser chooser;
    FolderPick pick;
    pick.folder = music.path();
    bool openEnabled = false;
    bool answered = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || answered)
            return;
        auto* box = dialog->findChild<QDialogButtonBox*>();
        QPushButton* open = box ? box->button(QDialogButtonBox::Open) : nullptr;
        if (!open)
            return;
        answered = true;
        QApplication::processEvents();
        openEnabled = open->isEnabled();
        if (openEnabled)
            QTest::mouseClick(open, Qt::LeftButton);
        else
            dialog->reject();
    });
    timer.start();
    const bool chosen = chooser.pickFolder(nullptr, pick);
    timer.stop();
    QVERIFY(answered);
    QVERIFY(openEnabled);
    QVERIFY(chosen);
    QCOMPARE(QDir(pick.folder).canonicalPath(), QDir(music.path()).canonicalPath());
}

void WindowFinishTest::titleNamesTheFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("title");
    const QString program = QStringLiteral("Orvane ZurErudiz");
    QTest::newRow("nothing loaded") << QString() << program;
    QTest::newRow("a folder") << QStringLiteral("/music/Jazz") << QString::fromUtf8("Jazz \u2014 Orvane ZurErudiz");
    QTest::newRow("trailing slash") << QStringLiteral("/music/Jazz/")
                                    << QString::fromUtf8("Jazz \u2014 Orvane ZurErudiz");
    QTest::newRow("the root") << QStringLiteral("/") << program;
}

void WindowFinishTest::titleNamesTheFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, title);
    QCOMPARE(windowTitleFor(folder), title);
    // An empty list never shows an empty hint.
    QVERIFY(!emptyListHint(folder).isEmpty());
}

QTEST_MAIN(WindowFinishTest)
#include "tst_windowfinish.moc"
