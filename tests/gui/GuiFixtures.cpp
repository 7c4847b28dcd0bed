/*
 * Starts the main window for tests and writes the demo MP3 files it can load. startWindow fills in
 * harmless services, shows the window and then opens the folder; WindowHarness adds its own
 * settings file and dialog replacements before calling it. writeDemoFolder turns each row of
 * demoSongs into tag blocks and a generated MP3 file, drawing a cover where the row asks for one.
 */
#include "GuiFixtures.h"

#include "MainWindow.h"
#include "WindowFrontEnd.h"

#include "support/Id3v2Builder.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace zr::test {

// The list is built once and lives until the program ends, so the reference stays valid. The rows
// cover songs with both tags, with only one of the two, and with none ("Unknown Track 01.mp3").
const QList<DemoSong>& demoSongs()
{
    static const QList<DemoSong> songs = {
        { "Aurora Lane - Northern Lights.mp3", "Northern Lights", "Aurora Lane", "Polar Nights", "2019", 1, 24, true,
            true, true, true, 192 },
        { "Aurora Lane - Glass Harbour.mp3", "Glass Harbour", "Aurora Lane", "Polar Nights", "2019", 2, 24, true, true,
            false, true, 192 },
        { "Aurora Lane - Snowline.mp3", "Snowline", "Aurora Lane", "Polar Nights", "2019", 10, 24, true, true, false,
            false, 192 },
        { "Milo Verde - Terracotta.mp3", "Terracotta", "Milo Verde", "Sun Rooms", "2021", 3, 8, true, true, false,
            false, 256 },
        { "Milo Verde - Lemon Grove.mp3", "Lemon Grove", "Milo Verde", "Sun Rooms", "2021", 4, 8, false, true, false,
            false, 256 },
        { "The Quiet Harbours - Tidewater.mp3", "Tidewater", "The Quiet Harbours", "Low Water", "2008", 1, 17, true,
            false, false, false, 128 },
        { "The Quiet Harbours - Driftwood.mp3", "Driftwood", "The Quiet Harbours", "Low Water", "2008", 2, 17, true,
            true, true, false, 128 },
        { "Unknown Track 01.mp3", "", "", "", "", 0, 12, false, false, false, false, 128 },
        { "Kestrel & Finch - Open Country.mp3", "Open Country", "Kestrel & Finch", "Field Notes", "1999", 7, 2, true,
            true, false, false, 160 },
        { "Kestrel & Finch - Paper Maps.mp3", "Paper Maps", "Kestrel & Finch", "Field Notes", "1999", 9, 2, true, true,
            false, false, 160 },
        { "Neon Orchard - Afterglow.mp3", "Afterglow", "Neon Orchard", "Static Bloom", "2023", 5, 52, true, true, false,
            true, 320 },
        { "Neon Orchard - Circuit Rain.mp3", "Circuit Rain", "Neon Orchard", "Static Bloom", "2023", 6, 52, false, true,
            false, false, 320 },
    };
    return songs;
}

namespace {

// A small square cover: a gradient from the song's colour, with rings.
QByteArray demoCover(int seed)
{
    QImage image(240, 240, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 240);
    // The remainder keeps the hue within 0 to 359, the range fromHsv accepts: seed 1 gives 67, and
    // seed 10 gives 670 - 360 = 310.
    const QColor base = QColor::fromHsv((seed * 67) % 360, 150, 200);
    sky.setColorAt(0, base.lighter(140));
    sky.setColorAt(1, base.darker(220));
    p.fillRect(image.rect(), sky);
    p.setPen(QPen(QColor(255, 255, 255, 170), 3));
    for (int r = 20; r <= 100; r += 20)
        p.drawEllipse(QPoint(120, 150), r, r / 2);
    p.setBrush(QColor(255, 236, 170));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(170, 60), 24, 24);
    // Painting has to be finished before the image is saved.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

std::unique_ptr<gui::MainWindow> startWindow(gui::StartOptions options, const QString& folder, QSize size)
{
    // Only empty services are filled in, so a test can pass its own. The options are a copy, and
    // the caller's stay unchanged.
    if (!options.services.opener)
        options.services.opener = [](const QUrl&) { return true; };
    if (!options.services.starter)
        options.services.starter = [](const ProcessCall&) { return true; };
    auto window = std::make_unique<gui::MainWindow>(options);
    if (size.isValid())
        window->resize(size);
    window->show();
    // A timeout only gives a warning; the start goes on.
    if (!QTest::qWaitForWindowExposed(window.get()))
        qWarning("the main window was not exposed");
    window->activateWindow();
    // activateWindow merely asks the window system, which may not comply, so Qt is also told
    // directly which window is active.
    QApplication::setActiveWindow(window.get());
    // Set before the folder is opened, so that loading already runs with it.
    window->frontEnd().setInterval(0);
    if (!folder.isEmpty())
        window->openFolder(folder);
    return window;
}

gui::StartOptions WindowHarness::options()
{
    gui::StartOptions o;
    o.settingsFile = settingsFile();
    // The window is handed pointers to members of the harness. It is declared after them and
    // therefore destroyed first.
    o.services.prompter = &prompter;
    o.services.folderChooser = &chooser;
    return o;
}

void WindowHarness::start(const gui::StartOptions& options, QSize size)
{
    // On a second start the new window is complete before the assignment destroys the old one.
    window = startWindow(options, folder, size);
}

QStringList writeDemoFolder(const QString& folder, int frames, bool withBroken)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (const DemoSong& s : demoSongs()) {
        Mp3Layout spec;
        spec.frames = frames;
        spec.bitrateKbps = s.bitrate;
        if (s.v2) {
            Id3v2Layout tag;
            // Version 3 means ID3v2.3, which is why the year goes into TYER; ID3v2.4 uses TDRC
            // instead.
            tag.version = 3;
            tag.frames << FrameLayout { "TIT2", textBody(QString::fromUtf8(s.title)) }
                       << FrameLayout { "TPE1", textBody(QString::fromUtf8(s.artist)) }
                       << FrameLayout { "TALB", textBody(QString::fromUtf8(s.album)) }
                       << FrameLayout { "TYER", textBody(QString::fromUtf8(s.year)) }
                       << FrameLayout { "TRCK", textBody(QString::number(s.track)) }
                       << FrameLayout { "COMM", commentBody(QStringLiteral("demo")) };
            // Lyrics and picture exist only as ID3v2 frames, so these flags have no effect on a
            // row without v2.
            if (s.lyrics)
                tag.frames << FrameLayout { "USLT",
                    lyricsBody(
                        QStringLiteral("Over the ridge the northern lights\nare drawing roads across the night,\n"
                                       "and every road leads home.\n\nLa la la, la la la,\nevery road leads home.")) };
            // The number of paths so far equals the song's index, so each picture gets its own
            // colour, the same on every run. Picture type 3 is the front cover.
            if (s.picture)
                tag.frames << FrameLayout { "APIC",
                    pictureBody(demoCover(int(paths.size())), "image/png", 3, QStringLiteral("Front cover")) };
            tag.padding = 64;
            spec.leading = id3v2Tag(tag);
        }
        if (s.v1) {
            Id3v1Layout v1;
            v1.title = QByteArray(s.title);
            v1.artist = QByteArray(s.artist);
            v1.album = QByteArray(s.album);
            v1.year = QByteArray(s.year);
            v1.comment = "demo";
            v1.track = s.track;
            // The genre is stored only here; the ID3v2 tag above gets no genre frame.
            v1.genre = s.genre;
            spec.id3v1 = id3v1Block(v1);
        }
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(s.file);
        writeAll(path, mp3File(spec));
        paths << path;
    }
    if (withBroken) {
        const QString path = folder + QStringLiteral("/broken.mp3");
        // Fifty letters contain no MPEG frame sync, which starts with the byte 0xFF, and are too
        // short for the 128 bytes of an ID3v1 block. The path comes last in the result, after the
        // 12 songs.
        writeAll(path, QByteArray(50, 'x'));
        paths << path;
    }
    return paths;
}

} // namespace zr::test
