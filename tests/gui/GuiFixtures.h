#pragma once

#include "GuiDoubles.h"
#include "MainWindow.h"
#include "support/TempDir.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>

namespace zr::gui {
class MainWindow;
struct StartOptions;
} // namespace zr::gui

// Folders of generated MP3 files for the window's tests and screenshots,
// and the main window as the tests start it.
namespace zr::test {

// A main window as a user meets it: built from `options` (the test's
// settings file and replacements for the dialogs), shown at `size` (an
// invalid size: its own), exposed and active, the status line written at
// once, and `folder` loaded when one is given. Opening files or web
// addresses and starting the player succeed without doing anything unless
// `options` says otherwise, so no test starts a real program.
std::unique_ptr<gui::MainWindow> startWindow(gui::StartOptions options, const QString& folder = {}, QSize size = {});

// A main window over a settings file of its own in a temporary folder, its
// questions recorded (and answered yes) and its folder dialog cancelled:
// what the window tests build their harness on.
struct WindowHarness {
    TempDir dir;
    gui::doubles::RecordingPrompter prompter;
    gui::doubles::NoFolderChooser chooser;
    std::unique_ptr<gui::MainWindow> window;
    QString folder = dir.path() + QStringLiteral("/music"); // the test's music

    QString settingsFile() const { return dir.file(QStringLiteral("qdl.ini")); }
    // The settings file, the prompter and the chooser; a test adds to them.
    gui::StartOptions options();
    // The window started as startWindow starts it, with `folder` loaded.
    void start(const gui::StartOptions& options, QSize size = {});
    gui::MainWindow& w() { return *window; }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    FileList& list(ListKind kind) { return w().workspace().list(kind); }
    gui::ListPanel* panel(ListKind kind) { return w().listPanel(kind); }
};

struct DemoSong {
    const char* file;
    const char* title;
    const char* artist;
    const char* album;
    const char* year;
    int track;
    int genre; // ID3v1 genre index
    bool v1;   // has an ID3v1.1 block
    bool v2;   // has an ID3v2.3 tag
    bool lyrics;
    bool picture;
    int bitrate; // kbps
};

// The songs of the demo folder, in the order they are written.
const QList<DemoSong>& demoSongs();

// Writes the demo songs into `folder` (created when missing) with `frames`
// MPEG frames each, plus "broken.mp3" (50 bytes) when `withBroken`.
// Returns the paths written.
QStringList writeDemoFolder(const QString& folder, int frames = 40, bool withBroken = true);

} // namespace zr::test
