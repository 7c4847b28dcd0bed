// The lyrics and picture pages in the window: typing lyrics and writing
// them to several files, loading a picture and attaching it, removing one
// picture type, the Picture tab by Ctrl+4, and pictures that are refused.
// What the window writes is read back by the core and by mutagen.
#include "GuiDoubles.h"
#include "FileListModel.h"
#include "FileListView.h"
#include "FolderChooser.h"
#include "ListPanel.h"
#include "LyricsPage.h"
#include "GuiFixtures.h"
#include "MainWindow.h"
#include "PictureFileChooser.h"
#include "PicturePage.h"
#include "PictureView.h"
#include "WindowFrontEnd.h"
#include "support/Id3v2Builder.h"
#include "support/ImageBytes.h"
#include "support/Mp3Fixtures.h"
#include "support/TempDir.h"
#include "tags/Pictures.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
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

namespace {

// The "Lyrics" and "Picture" columns of the ID3v2.x list.
constexpr int kLyricsColumn = 22;
// Counted from 0, as a model index column; cell() passes it straight to the V2 list's model.
constexpr int kPictureColumn = 23;

// Answers in place of the file dialogs, so no dialog blocks a test. A test sets open or save
// before it clicks the button, because the answer is returned during the click.
class FixedPictureChooser : public PictureFileChooser {
public:
    // Stays without a value until a test sets it; chooseOpen then answers with no path, the same
    // as a dialog that was cancelled.
    std::optional<QString> open;
    std::optional<QString> save;
    QString openFolder;
    // What the page proposed in the last chooseSave call, kept so a test can check the suggested
    // name and the filter afterwards.
    QString suggested;
    QString filter;
    std::optional<QString> chooseOpen(QWidget*, const QString& folder) override
    {
        openFolder = folder;
        return open;
    }
    std::optional<QString> chooseSave(QWidget*, const QString& suggestedPath, const QString& saveFilter) override
    {
        suggested = suggestedPath;
        filter = saveFilter;
        return save;
    }
};

// Types text as key presses, any character (QTest::keyClicks takes ASCII
// only).
void typeText(QWidget* widget, const QString& text)
{
    // Works on UTF-16 units, so a character above U+FFFF would arrive as two presses holding half
    // a surrogate pair each. The texts passed in stay below that; a text with such emoji is set
    // with setPlainText instead.
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        // The text of the event carries the character, since there is no key code for it.
        // sendEvent delivers at once, so the order of the characters is kept.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A cyan picture with its top-left quarter in yellow, encoded by Qt's writer for the given format.
// At the default 40 x 20 the yellow part is 20 x 10.
QByteArray encodedImage(const char* format, QSize size = QSize(40, 20))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is saved below.
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 2), Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QBuffer writes directly into bytes, which therefore holds the whole encoded file once save()
    // returns.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// MPEG frames without a tag. Used alone it makes a file that has no ID3v2 tag yet; appended to
// tagOf() it makes a tagged one.
QByteArray audio()
{
    return mpegStream(MpegFrameLayout(), 4);
}

// Builds the tag alone; callers append audio() to get a whole file. The 128 bytes of padding leave
// room for small edits, while longer lyrics or a picture need a bigger tag.
QByteArray tagOf(const QList<FrameLayout>& frames)
{
    Id3v2Layout spec;
    spec.frames = frames;
    spec.padding = 128;
    return id3v2Tag(spec);
}

// mutagen's view of a file's lyrics and pictures, or an empty object when
// mutagen is not there.
QJsonObject mutagenView(const QString& path)
{
    // The system interpreter is tried first and the one on the PATH second, because mutagen is
    // usually installed for the former.
    QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Callers look for the "ok" key before they compare anything, so an empty object makes them
    // skip the mutagen checks instead of failing.
    if (python.isEmpty())
        return {};
    QProcess py;
    // The path goes in as an argument of its own, not through a shell, so no character in it needs
    // quoting. Picture bytes come back as hex because JSON cannot carry raw bytes.
    py.start(python,
        { QStringLiteral("-c"), QStringLiteral(R"(
import json, sys
try:
    from mutagen.id3 import ID3
except ImportError:
    print("{}")
    sys.exit(0)
t = ID3(sys.argv[1])
print(json.dumps({
    "ok": True,
    "lyrics": [{"lang": f.lang, "desc": f.desc, "text": f.text} for f in t.getall("USLT")],
    "pictures": [{"type": int(f.type), "mime": f.mime, "desc": f.desc, "data": f.data.hex()} for f in t.getall("APIC")],
}))
)"),
            path });
    py.waitForFinished(60000);
    // Output that is not complete JSON gives a null document, whose object() is empty and so has
    // no "ok" key.
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

// A window running on a temporary folder of files, with doubles in place of the dialogs and the
// opener. Members are destroyed in reverse order, so the window, declared after the directory and
// the doubles it has pointers to, goes before them. Keep that order when adding members.
struct Harness {
    TempDir dir;
    RecordingPrompter prompter;
    NoFolderChooser folderChooser;
    FixedPictureChooser pictures;
    // Addresses the window asked to open, in order; nothing is really launched.
    QList<QUrl> opened;
    std::unique_ptr<MainWindow> window;
    QString folder;

    explicit Harness(const QList<QPair<QString, QByteArray>>& files)
    {
        // Everything a test writes elsewhere under dir, such as pics/ or drop/, lies outside this
        // folder and so does not become a row in the lists.
        folder = dir.path() + QStringLiteral("/music");
        for (const auto& [name, bytes] : files)
            dir.write(QStringLiteral("music/") + name, bytes);
        // The files are written before this point because startWindow is handed the folder to
        // show.
        StartOptions o;
        // Keeps the settings inside the temporary directory, away from the user's own, where a
        // test can also read them back.
        o.settingsFile = dir.file(QStringLiteral("qdl.ini"));
        o.services.prompter = &prompter;
        o.services.folderChooser = &folderChooser;
        o.services.pictureChooser = &pictures;
        // Captures this, so a harness must stay where it was constructed. Returning true reports
        // to the page that opening succeeded.
        o.services.opener = [this](const QUrl& url) {
            opened << url;
            return true;
        };
        window = startWindow(o, folder);
    }
    MainWindow& w() { return *window; }
    QString path(const QString& name) const { return folder + QLatin1Char('/') + name; }
    FileList& list(ListKind k) { return w().workspace().list(k); }
    // Looks the row up by path on each call, so tests do not depend on how the list is sorted.
    int rowOf(ListKind k, const QString& name) { return list(k).FindRowByPath(path(name)); }
    // Sends a real mouse click, so selection, current row and page change as they do for a user.
    // Without a modifier the click selects this row alone; with Ctrl it adds the row to the
    // selection.
    void clickRow(ListKind k, const QString& name, Qt::KeyboardModifiers mods = {})
    {
        FileListView* view = w().listPanel(k)->view();
        const QModelIndex index = view->model()->index(rowOf(k, name), 0);
        // visualRect gives viewport coordinates, so a row scrolled out of sight would put the
        // click outside the viewport.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, view->visualRect(index).center());
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Reads the display text from the model, so it tells what the list shows and not what the file
    // holds. Tests check both.
    QString cell(ListKind k, const QString& name, int column)
    {
        return w().listPanel(k)->model()->index(rowOf(k, name), column).data().toString();
    }
    void chooseType(const QString& text)
    {
        QComboBox* box = w().picturePage()->typeBox();
        box->setFocus();
        // The text must match an entry exactly: findText returns -1 otherwise, and the box would
        // end up with no entry chosen.
        box->setCurrentIndex(box->findText(text));
    }
};

} // namespace

// Qt Test runs each private slot as a test and uses a slot ending in _data to supply the rows of
// the one it is named after. The tests build their own files and windows, so they can run alone or
// in any order.
class LyricsPictureTest : public QObject {
    Q_OBJECT
private slots:
    void lyricsTypedAndWrittenToSelectedFiles();
    void longUnicodeLyricsSurviveARoundTrip();
    void lyricsTypedAreKeptWhenAnotherRowIsChosen();
    void pictureLoadedAndWrittenToSelectedFiles_data();
    void pictureLoadedAndWrittenToSelectedFiles();
    void removePictureOfOneTypeKeepsTheOthers();
    void pictureTabByCtrl4KeepsTheFocusedFile();
    void badPicturesAreRefused();
    void droppedPastedOpenedAndSavedPictures();
    void damagedPictureFrameShowsThePlaceholder();
    void largeCoversPassedOverByTheLoadAreShown();
    void pictureViewKeepsProportions();
};

// a.mp3 has a tag without lyrics, b.mp3 has lyrics and c.mp3 has no tag. Lyrics go to a and c,
// which covers adding to a tag and creating one, while b stays unselected to show it is left
// alone.
void LyricsPictureTest::lyricsTypedAndWrittenToSelectedFiles()
{
    Harness h({ { QStringLiteral("a.mp3"), tagOf({ { "TIT2", textBody(QStringLiteral("A")) } }) + audio() },
        { QStringLiteral("b.mp3"), tagOf({ { "USLT", lyricsBody(QStringLiteral("old words")) } }) + audio() },
        { QStringLiteral("c.mp3"), audio() } });
    QTest::keyClick(&h.w(), Qt::Key_3, Qt::ControlModifier);
    // Tab indexes count from 0, so Ctrl+3 leads to index 2.
    QCOMPARE(h.w().currentTab(), 2);
    LyricsPage* page = h.w().lyricsPage();

    // The current file's lyrics are shown.
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"));
    QCOMPARE(page->text()->toPlainText(), QStringLiteral("old words"));
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    // The text of b.mp3 must be cleared, not left standing, when the next file has no lyrics.
    QCOMPARE(page->text()->toPlainText(), QString());
    // The plain click on a.mp3 dropped b.mp3 from the selection, so a and c are now the selected
    // files.
    h.clickRow(ListKind::V2, QStringLiteral("c.mp3"), Qt::ControlModifier);

    // Typed with Enter between the lines, written to both selected files.
    page->text()->setFocus();
    typeText(page->text(), QString::fromUtf8("Première ligne"));
    QTest::keyClick(page->text(), Qt::Key_Return);
    typeText(page->text(), QString::fromUtf8("second line ♪   "));
    h.click(h.w().button(Cmd::WriteTags));
    // The three blanks typed after the note sign are missing here: blanks at the end are dropped
    // on writing. Enter is stored as a single line feed.
    const QString expected = QString::fromUtf8("Première ligne\nsecond line ♪");
    QCOMPARE(readLyrics(h.path(QStringLiteral("a.mp3"))), expected);
    QCOMPARE(readLyrics(h.path(QStringLiteral("c.mp3"))), expected);
    QCOMPARE(readLyrics(h.path(QStringLiteral("b.mp3"))), QStringLiteral("old words"));
    QVERIFY(h.w().statusGroup()->title().contains(QStringLiteral("Tagged Lyrics 2 of 2 Files")));
    QCOMPARE(h.cell(ListKind::V2, QStringLiteral("c.mp3"), kLyricsColumn), QStringLiteral("Yes"));
    // The file without a tag got one; its title and the other file's title stay.
    QCOMPARE(h.cell(ListKind::V2, QStringLiteral("a.mp3"), col::Title), QStringLiteral("A"));
    // Checked on the file that had no tag, so a tag built from nothing is also read by another
    // library.
    const QJsonObject seen = mutagenView(h.path(QStringLiteral("c.mp3")));
    if (seen.contains(QStringLiteral("ok"))) {
        const QJsonArray lyrics = seen.value(QStringLiteral("lyrics")).toArray();
        QCOMPARE(lyrics.size(), 1);
        QCOMPARE(lyrics[0].toObject().value(QStringLiteral("text")).toString(), expected);
        // A USLT frame has a language field of exactly three characters; which language it names
        // does not matter here.
        QCOMPARE(lyrics[0].toObject().value(QStringLiteral("lang")).toString().size(), 3);
    }

    // Remove Tags on this page takes the lyrics out of the selected files.
    QTest::keyClick(&h.w(), Qt::Key_Delete, Qt::ControlModifier);
    // Compares equal for an empty as well as a null string, so this says that no lyrics text is
    // left, not how its absence is reported.
    QCOMPARE(readLyrics(h.path(QStringLiteral("a.mp3"))), QString());
    QCOMPARE(readLyrics(h.path(QStringLiteral("c.mp3"))), QString());
    QVERIFY(h.w().statusGroup()->title().contains(QStringLiteral("Removed All Lyrics 2 of 2 Files")));
    QCOMPARE(h.cell(ListKind::V2, QStringLiteral("c.mp3"), kLyricsColumn), QStringLiteral("No"));
    QCOMPARE(h.cell(ListKind::V2, QStringLiteral("a.mp3"), col::Title), QStringLiteral("A"));
}

// One file without a tag and one with a small tag get lyrics of about 100 KB. That is far more
// than the 128 bytes of padding tagOf() leaves, so the tag in b.mp3 has to grow and the audio has
// to move.
void LyricsPictureTest::longUnicodeLyricsSurviveARoundTrip()
{
    Harness h({ { QStringLiteral("a.mp3"), audio() },
        { QStringLiteral("b.mp3"), tagOf({ { "TIT2", textBody(QStringLiteral("B")) } }) + audio() } });
    h.w().selectTab(2);
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"), Qt::ControlModifier);
    // About 100 KB of text from several scripts, lines and blank lines.
    const QString verse = QString::fromUtf8("Ωδή στη χαρά — 歌词 — песня — 🎵 émoji\n\nLa la la, ça va?\n");
    QString text;
    // Measured in UTF-8 bytes, not characters: whole verses are added until the text reaches
    // 102400 bytes, so it may run over by part of a verse.
    while (text.toUtf8().size() < 100 * 1024)
        text += verse;
    // Each verse ends in a line feed. Writing drops blanks at the end, so without this the text
    // read back would be shorter than the one compared with it.
    text = text.trimmed();
    LyricsPage* page = h.w().lyricsPage();
    // Set in one go, because typeText would split the emoji above U+FFFF and would take long for
    // this much text.
    page->text()->setPlainText(text);
    // F3 has to write the tags just as the button does; both files are read back right after it,
    // with no other step in between.
    QTest::keyClick(&h.w(), Qt::Key_F3);
    for (const char* name : { "a.mp3", "b.mp3" }) {
        const QString path = h.path(QString::fromLatin1(name));
        QCOMPARE(readLyrics(path), text);
        const QJsonObject seen = mutagenView(path);
        if (seen.contains(QStringLiteral("ok")))
            QCOMPARE(seen.value(QStringLiteral("lyrics"))
                         .toArray()
                         .at(0)
                         .toObject()
                         .value(QStringLiteral("text"))
                         .toString(),
                text);
    }
    // Shown again from the file, unchanged.
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    QCOMPARE(page->text()->toPlainText(), text);
}

// Nothing here presses Write Tags. Typed lyrics are saved by leaving them: by choosing another
// row, going to another tab or closing the window. Leaving without typing must not touch the file.
void LyricsPictureTest::lyricsTypedAreKeptWhenAnotherRowIsChosen()
{
    Harness h({ { QStringLiteral("a.mp3"), tagOf({ { "TIT2", textBody(QStringLiteral("A")) } }) + audio() },
        { QStringLiteral("b.mp3"), tagOf({ { "USLT", lyricsBody(QStringLiteral("bee")) } }) + audio() } });
    h.w().selectTab(2);
    LyricsPage* page = h.w().lyricsPage();
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    page->text()->setFocus();
    QTest::keyClicks(page->text(), QStringLiteral("typed here"));
    // Moving on writes them to the file they were typed for.
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"));
    // The page has to save the old text before it loads the new file's, or "typed here" would be
    // lost or end up in b.mp3.
    QCOMPARE(page->text()->toPlainText(), QStringLiteral("bee"));
    QCOMPARE(readLyrics(h.path(QStringLiteral("a.mp3"))), QStringLiteral("typed here"));
    QCOMPARE(h.cell(ListKind::V2, QStringLiteral("a.mp3"), kLyricsColumn), QStringLiteral("Yes"));
    QCOMPARE(readLyrics(h.path(QStringLiteral("b.mp3"))), QStringLiteral("bee"));
    // Only blanks left: the lyrics go.
    page->text()->selectAll();
    // The keys replace the selected "bee", and clicking the other row then saves the blanks, which
    // count as no lyrics.
    QTest::keyClicks(page->text(), QStringLiteral("   "));
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    QCOMPARE(readLyrics(h.path(QStringLiteral("b.mp3"))), QString());
    QCOMPARE(h.cell(ListKind::V2, QStringLiteral("b.mp3"), kLyricsColumn), QStringLiteral("No"));
    // Rows looked at without typing are not written.
    QByteArray before = readAll(h.path(QStringLiteral("a.mp3")));
    // The first click leaves a.mp3 and the second comes back to it. The whole file is compared, so
    // a needless rewrite that changed the layout of the tag would show even with the same lyrics.
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"));
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    QCOMPARE(readAll(h.path(QStringLiteral("a.mp3"))), before);
    // Lyrics typed and then left for another tab, or at exit, are written.
    page->text()->setFocus();
    page->text()->selectAll();
    QTest::keyClicks(page->text(), QStringLiteral("before the tab"));
    // Changing the tab counts as leaving the text, just like choosing another row.
    QTest::keyClick(&h.w(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(readLyrics(h.path(QStringLiteral("a.mp3"))), QStringLiteral("before the tab"));
    QTest::keyClick(&h.w(), Qt::Key_3, Qt::ControlModifier);
    QCOMPARE(page->text()->toPlainText(), QStringLiteral("before the tab"));
    // Moves behind the loaded text, so the keys are appended to "before the tab" and not put in
    // front of it.
    page->text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(page->text(), QStringLiteral(", at exit"));
    // Closing saves the pending text but does not destroy the window, which the harness still owns
    // and shows again below.
    h.w().close();
    QCOMPARE(readLyrics(h.path(QStringLiteral("a.mp3"))), QStringLiteral("before the tab, at exit"));
    h.w().show();
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    // The close has already saved the text, so leaving the row now must find nothing pending and
    // not write again.
    const QByteArray written = readAll(h.path(QStringLiteral("a.mp3")));
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"));
    QCOMPARE(readAll(h.path(QStringLiteral("a.mp3"))), written);
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));

    // A file that cannot be written keeps its bytes and shows why.
    page->text()->setFocus();
    QTest::keyClicks(page->text(), QStringLiteral("more"));
    before = readAll(h.path(QStringLiteral("a.mp3")));
    // Taking write access from both the folder and the file blocks writing in place as well as
    // putting a new file beside it and renaming.
    QFile::setPermissions(h.folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(h.path(QStringLiteral("a.mp3")), QFileDevice::ReadOwner);
    // Leaving the row is what triggers the write that is meant to fail.
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"));
    // Given back before the checks, so the temporary directory can be cleaned up even if one of
    // them fails.
    QFile::setPermissions(h.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Some users, root for one, may write in spite of the permissions. The added "more" then
    // changes the bytes and no error is expected, so the status is checked just when the file
    // stayed as it was.
    if (readAll(h.path(QStringLiteral("a.mp3"))) == before)
        QVERIFY(h.cell(ListKind::V2, QStringLiteral("a.mp3"), statusColumn(ListKind::V2))
                    .startsWith(QStringLiteral("ERROR: ")));
}

// format is the name handed to Qt's image writer, fileName the name on disk and mime the type the
// page and the tag must report.
void LyricsPictureTest::pictureLoadedAndWrittenToSelectedFiles_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("mime");
    QTest::newRow("png") << QByteArray("PNG") << QStringLiteral("cover.png") << QStringLiteral("image/png");
    QTest::newRow("jpeg") << QByteArray("JPG") << QStringLiteral("cover.jpeg") << QStringLiteral("image/jpeg");
    // The type comes from the content, not from the name.
    QTest::newRow("png named .jpg") << QByteArray("PNG") << QStringLiteral("cover.jpg") << QStringLiteral("image/png");
}

// Follows one picture from the file through the page into two files and out again. a.mp3 starts
// with a back cover (type 4) and gets a front cover (type 3) beside it, b.mp3 gets its first tag,
// and c.mp3 is not selected.
void LyricsPictureTest::pictureLoadedAndWrittenToSelectedFiles()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, fileName);
    QFETCH(QString, mime);
    const QByteArray back = encodedImage("PNG", QSize(8, 8));
    Harness h({ { QStringLiteral("a.mp3"),
                    tagOf({ { "APIC", pictureBody(back, "image/png", 4, QStringLiteral("back")) } }) + audio() },
        { QStringLiteral("b.mp3"), audio() }, { QStringLiteral("c.mp3"), audio() } });
    // Twice as wide as high, which the check on the drawn proportions below relies on.
    const QByteArray image = encodedImage(format.constData(), QSize(300, 150));
    const QString imagePath = h.dir.write(QStringLiteral("pics/") + fileName, image);
    QTest::keyClick(&h.w(), Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(h.w().currentTab(), 3);
    PicturePage* page = h.w().picturePage();
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"), Qt::ControlModifier);

    // Must be set before the click, because the page asks the chooser while handling it.
    h.pictures.open = imagePath;
    h.click(page->loadButton());
    // Any refusal would be a message here; joining them puts the reason into the test output.
    QVERIFY2(h.prompter.messages.isEmpty(), qPrintable(h.prompter.messages.join(QLatin1Char('\n'))));
    QVERIFY(page->view()->hasPicture());
    QCOMPARE(page->view()->image().size(), QSize(300, 150));
    QVERIFY(page->infoLabel()->text().contains(QStringLiteral("300 x 150 pixels")));
    // The size of the encoded file, not of the decoded pixels.
    QVERIFY(page->infoLabel()->text().contains(QStringLiteral("%1 bytes").arg(image.size())));
    QVERIFY(page->infoLabel()->text().contains(mime));
    // Shrunk to fit the view, proportions kept.
    const QRect drawn = page->view()->pictureRect();
    QVERIFY(drawn.width() <= page->view()->contentsRect().width());
    // For a 2:1 picture the width less twice the height is 0. Rounding to whole pixels may shift
    // it a little: 171 x 85 gives 1.
    QVERIFY(qAbs(drawn.width() - 2 * drawn.height()) <= 2);
    // The folder is remembered for the next load and in the settings.
    QCOMPARE(page->pictureFolder(), h.dir.file(QStringLiteral("pics")));

    // Type and description chosen after loading keep the loaded picture.
    h.chooseType(QStringLiteral("Cover (front)"));
    // Choosing a type normally shows the file's stored picture of that type. A loaded picture that
    // is not written yet must not be replaced by it.
    QVERIFY(page->holdsLoadedPicture());
    page->description()->setFocus();
    typeText(page->description(), QString::fromUtf8("Front cover ☕ é"));
    h.click(h.w().button(Cmd::WriteTags));
    QVERIFY(h.w().statusGroup()->title().contains(QStringLiteral("Tagged Picture 2 of 2 Files")));

    for (const char* name : { "a.mp3", "b.mp3" }) {
        const QString path = h.path(QString::fromLatin1(name));
        // Pictures are looked up by their type number; 3 is the "Cover (front)" chosen above.
        const auto stored = readPicture(path, 3);
        QVERIFY2(stored.has_value(), name);
        // The bytes of the picture file are stored as they were, not decoded and encoded again.
        QCOMPARE(stored->data, image);
        QCOMPARE(stored->mimeType, mime);
        QCOMPARE(stored->description, QString::fromUtf8("Front cover ☕ é"));
        QCOMPARE(h.cell(ListKind::V2, QString::fromLatin1(name), kPictureColumn), QStringLiteral("Yes"));
        const QJsonObject seen = mutagenView(path);
        if (!seen.contains(QStringLiteral("ok")))
            continue;
        bool found = false;
        // a.mp3 holds two pictures by now, so the front cover is searched for by type. The found
        // flag makes the test fail if the loop never meets one.
        for (const QJsonValue& v : seen.value(QStringLiteral("pictures")).toArray()) {
            const QJsonObject p = v.toObject();
            if (p.value(QStringLiteral("type")).toInt() != 3)
                continue;
            found = true;
            QCOMPARE(QByteArray::fromHex(p.value(QStringLiteral("data")).toString().toLatin1()), image);
            QCOMPARE(p.value(QStringLiteral("mime")).toString(), mime);
            QCOMPARE(p.value(QStringLiteral("desc")).toString(), QString::fromUtf8("Front cover ☕ é"));
        }
        QVERIFY2(found, name);
    }
    // The other type stays; the unselected file is untouched.
    QCOMPARE(readPicture(h.path(QStringLiteral("a.mp3")), 4)->data, back);
    QVERIFY(!readPicture(h.path(QStringLiteral("c.mp3")), 3).has_value());

    // The page now shows what the current file holds.
    QVERIFY(!page->holdsLoadedPicture());
    QCOMPARE(page->view()->image().size(), QSize(300, 150));

    // Remove Tags on this page takes every picture out of the selected files.
    h.click(h.w().button(Cmd::RemoveTags));
    QVERIFY(h.w().statusGroup()->title().contains(QStringLiteral("Removed All Pictures 2 of 2 Files")));
    // The back cover was in a.mp3 from the start and its type was not the one chosen, yet it goes
    // too: this command takes out pictures of every type.
    QVERIFY(!readPicture(h.path(QStringLiteral("a.mp3")), 4).has_value());
    QVERIFY(!readPicture(h.path(QStringLiteral("b.mp3")), 3).has_value());
    QVERIFY(!page->view()->hasPicture());
}

void LyricsPictureTest::removePictureOfOneTypeKeepsTheOthers()
{
    // The two covers differ in format and size, so the checks can tell which one the page shows.
    const QByteArray front = encodedImage("PNG", QSize(10, 10));
    const QByteArray back = encodedImage("JPG", QSize(12, 6));
    // Builds the same content for all three files: both covers and a title, so that what is
    // removed and what stays can be compared between them.
    const auto both = [&] {
        return tagOf({ { "APIC", pictureBody(front, "image/png", 3) }, { "APIC", pictureBody(back, "image/jpeg", 4) },
                   { "TIT2", textBody(QStringLiteral("Kept")) } })
            + audio();
    };
    Harness h({ { QStringLiteral("a.mp3"), both() }, { QStringLiteral("b.mp3"), both() },
        { QStringLiteral("c.mp3"), both() } });
    h.w().selectTab(3);
    PicturePage* page = h.w().picturePage();
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"), Qt::ControlModifier);
    // The file opens on its first picture type: the front cover; the back
    // cover when chosen.
    QCOMPARE(page->typeBox()->currentText(), QStringLiteral("Cover (front)"));
    QVERIFY(page->view()->hasPicture());
    h.chooseType(QStringLiteral("Cover (back)"));
    QCOMPARE(page->pictureType(), 4);
    QVERIFY(page->view()->hasPicture());
    // 12 x 6 is the back cover; the front cover would be 10 x 10.
    QCOMPARE(page->view()->image().size(), QSize(12, 6));
    QVERIFY(page->infoLabel()->text().contains(QStringLiteral("image/jpeg")));

    // Takes out the chosen type from the selected files, unlike Remove Tags on this page, which
    // takes out all pictures.
    h.click(page->removeButton());
    for (const char* name : { "a.mp3", "b.mp3" }) {
        const QString path = h.path(QString::fromLatin1(name));
        QVERIFY2(!readPicture(path, 4).has_value(), name);
        QCOMPARE(readPicture(path, 3)->data, front);
        QCOMPARE(h.cell(ListKind::V2, QString::fromLatin1(name), col::Title), QStringLiteral("Kept"));
    }
    QVERIFY(readPicture(h.path(QStringLiteral("c.mp3")), 4).has_value());
    // The page starts over at "Other".
    QCOMPARE(page->typeBox()->currentText(), QStringLiteral("Other"));
    QCOMPARE(page->pictureType(), 0);
    // a.mp3 still has its front cover, but the page now stands at type 0, for which the file has
    // no picture.
    QVERIFY(!page->view()->hasPicture());

    // With nothing selected, it says so and changes nothing.
    h.w().listPanel(ListKind::V2)->focusRow(-1);
    const QByteArray before = readAll(h.path(QStringLiteral("c.mp3")));
    h.click(page->removeButton());
    // value(0) gives an empty string when there is no message, so a missing one fails the
    // comparison instead of reading past the end of the list.
    QCOMPARE(h.prompter.messages.value(0), QStringLiteral("No items were selected!\n"));
    QCOMPARE(readAll(h.path(QStringLiteral("c.mp3"))), before);
}

// The file chosen in the ID3v1 list must stay the current one when the user moves to the tabs that
// use the ID3v2 list, and back again.
void LyricsPictureTest::pictureTabByCtrl4KeepsTheFocusedFile()
{
    const QByteArray cover = encodedImage("PNG", QSize(30, 30));
    Harness h({ { QStringLiteral("a.mp3"), audio() },
        { QStringLiteral("b.mp3"),
            tagOf({ { "APIC", pictureBody(cover, "image/png", 0, QStringLiteral("misc")) } }) + audio() },
        { QStringLiteral("c.mp3"), audio() } });
    QCOMPARE(h.w().tabs()->tabText(3), QStringLiteral("Picture"));
    // In a menu, Qt shows the part after the tab character as the shortcut text; the ampersand
    // marks the access key.
    QCOMPARE(h.w().action(Cmd::ShowTabPicture)->text(), QStringLiteral("&Picture\tCtrl+4"));
    // The second shortcut is the 4 on the keypad, which Qt tells apart by its modifier. value(1)
    // gives an empty sequence if there is none.
    QCOMPARE(h.w().action(Cmd::ShowTabPicture)->shortcuts().value(1),
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_4)));
    // The middle one of three files, so a list that fell back to its first or last row would be
    // noticed.
    const QString b = h.path(QStringLiteral("b.mp3"));
    h.w().selectTab(0);
    h.clickRow(ListKind::V1, QStringLiteral("b.mp3"));

    QTest::keyClick(&h.w(), Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(h.w().currentTab(), 3);
    QCOMPARE(h.w().tabs()->currentIndex(), 3);
    // The two lists keep a current item each, so the one from V1 has to be carried over to V2 when
    // the tab changes.
    FileList& v2 = h.list(ListKind::V2);
    QCOMPARE(v2.GetItemPath(v2.currentItem()), b);
    QVERIFY(h.w().listPanel(ListKind::V2)->isVisible());
    QCOMPARE(h.w().picturePage()->shownFile(), b);
    // The page picked type 0 by itself, since that is the one picture b.mp3 has, and took its
    // description along.
    QVERIFY(h.w().picturePage()->view()->hasPicture());
    QCOMPARE(h.w().picturePage()->description()->text(), QStringLiteral("misc"));

    // F4 goes to the description and back to the list.
    QTest::keyClick(&h.w(), Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), h.w().picturePage()->description());
    QTest::keyClick(&h.w(), Qt::Key_F4);
    QCOMPARE(QApplication::focusWidget(), h.w().listPanel(ListKind::V2)->view());

    // Through the other tabs and back: the same file stays focused.
    h.w().tabs()->setCurrentIndex(2);
    QCOMPARE(v2.GetItemPath(v2.currentItem()), b);
    // Tabs are changed by key as well as through the tab widget, so both ways must carry the file
    // along.
    QTest::keyClick(&h.w(), Qt::Key_1, Qt::ControlModifier);
    FileList& v1 = h.list(ListKind::V1);
    QCOMPARE(v1.GetItemPath(v1.currentItem()), b);
    h.w().tabs()->setCurrentIndex(3);
    QCOMPARE(h.w().currentTab(), 3);
    QCOMPARE(v2.GetItemPath(v2.currentItem()), b);
    QCOMPARE(h.w().picturePage()->shownFile(), b);

    // The tab and the picture folder are kept in the settings.
    h.pictures.open = h.dir.write(QStringLiteral("elsewhere/x.png"), cover);
    // A successful load is what changes the remembered folder.
    h.click(h.w().picturePage()->loadButton());
    h.w().saveAllSettings();
    const QByteArray ini = readAll(h.dir.file(QStringLiteral("qdl.ini")));
    // The tab is saved by its index from 0, so the Picture tab is 3.
    QVERIFY(ini.contains("nTab=3"));
    // The folder is saved, without the name of the picture file.
    QVERIFY(ini.contains("InitialPicPath=" + QFile::encodeName(h.dir.file(QStringLiteral("elsewhere")))));
}

// A refused file must give exactly one message, leave the page without a picture and leave the
// song as it was.
void LyricsPictureTest::badPicturesAreRefused()
{
    const QByteArray png = encodedImage("PNG");
    const QByteArray jpeg = encodedImage("JPG");
    Harness h({ { QStringLiteral("a.mp3"), audio() } });
    h.w().selectTab(3);
    PicturePage* page = h.w().picturePage();
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    // Serves twice: as the state the song must keep, and as the content of song.jpg, an MP3 stream
    // under a picture's name.
    const QByteArray before = readAll(h.path(QStringLiteral("a.mp3")));

    // words is a part of the message that shows which reason was given.
    struct Bad {
        QString name;
        QByteArray bytes;
        QString words;
    };
    // The cut files have a valid beginning, so looking at the first bytes is not enough to refuse
    // them. In huge.jpg the filler alone is as long as the limit, so whatever structuralJpeg puts
    // round it takes the file over.
    const QList<Bad> bad = {
        { QStringLiteral("notes.png"), "these are not pixels", QStringLiteral("not a picture") },
        { QStringLiteral("song.jpg"), before, QStringLiteral("not a picture") },
        { QStringLiteral("cut.png"), png.left(png.size() / 2), QStringLiteral("cut short") },
        { QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() - 20), QStringLiteral("cut short") },
        { QStringLiteral("empty.jpg"), QByteArray(), QStringLiteral("empty") },
        { QStringLiteral("huge.jpg"), structuralJpeg(QByteArray(int(kMaxLoadedPictureBytes), 'z')),
            QStringLiteral("16 MiB") },
    };
    for (const Bad& b : bad) {
        // Cleared for each case, so the count of 1 below covers this file alone.
        h.prompter.messages.clear();
        h.pictures.open = h.dir.write(QStringLiteral("pics/") + b.name, b.bytes);
        h.click(page->loadButton());
        QCOMPARE(h.prompter.messages.size(), 1);
        QVERIFY2(h.prompter.messages[0].contains(b.words), qPrintable(h.prompter.messages[0]));
        QVERIFY(!page->view()->hasPicture());
        QCOMPARE(page->values().size, 0);
    }
    // Unreadable: gone, or a folder.
    h.prompter.messages.clear();
    h.pictures.open = h.dir.file(QStringLiteral("pics/missing.png"));
    h.click(page->loadButton());
    QVERIFY(h.prompter.messages.value(0).contains(QStringLiteral("No such file")));
    h.pictures.open = h.dir.file(QStringLiteral("pics"));
    h.click(page->loadButton());
    // The messages were cleared once before both attempts, so the missing file and the folder gave
    // one each.
    QCOMPARE(h.prompter.messages.size(), 2);

    // Write Tags with nothing held writes nothing.
    h.click(h.w().button(Cmd::WriteTags));
    QCOMPARE(readAll(h.path(QStringLiteral("a.mp3"))), before);

    // A good picture, then a bad one: the good one stays held.
    h.pictures.open = h.dir.write(QStringLiteral("pics/good.png"), png);
    h.click(page->loadButton());
    // notes.png is still on disk from the loop above.
    h.pictures.open = h.dir.file(QStringLiteral("pics/notes.png"));
    h.click(page->loadButton());
    // A new file has to be checked in full before it replaces the held picture; otherwise this
    // would be empty.
    QCOMPARE(page->values().data, png);
}

// The ways a picture gets in and out besides the Load button. One from a file keeps its bytes and
// path, while one from the clipboard has neither and must be encoded by the page.
void LyricsPictureTest::droppedPastedOpenedAndSavedPictures()
{
    Harness h({ { QStringLiteral("a.mp3"), audio() } });
    h.w().selectTab(3);
    PicturePage* page = h.w().picturePage();
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));

    // A dropped image file.
    const QByteArray jpeg = encodedImage("JPG", QSize(16, 32));
    const QString dropped = h.dir.write(QStringLiteral("drop/pic.jpg"), jpeg);
    // The events below keep a pointer to this object and do not own it, so it must outlive them.
    QMimeData mime;
    mime.setUrls({ QUrl::fromLocalFile(dropped) });
    // In a real drag Qt delivers the drop only if the enter event was accepted, hence the check
    // before the drop is sent.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(page, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(page, &drop);
    QCOMPARE(page->values().data, jpeg);
    QCOMPARE(page->values().format, QStringLiteral("image/jpeg"));

    // "Open Picture" opens the loaded file itself.
    h.click(page->openButton());
    QCOMPARE(h.opened.value(0), QUrl::fromLocalFile(dropped));

    // A pasted image (Ctrl+V on the page) is held as PNG.
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::red);
    QApplication::clipboard()->setImage(image);
    // A line edit such as the description would take Ctrl+V for pasting text into itself, so the
    // key is sent to the type box.
    page->typeBox()->setFocus();
    QTest::keyClick(page->typeBox(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(page->values().format, QStringLiteral("image/png"));
    // 20 x 10 shows that the pasted image replaced the dropped one, which was 16 x 32.
    QCOMPARE(page->view()->image().size(), QSize(20, 10));
    // Not from a file: opened through a private temporary file of its bytes.
    h.click(page->openButton());
    QCOMPARE(h.opened.size(), 2);
    const QString temp = h.opened[1].toLocalFile();
    QVERIFY(temp.endsWith(QStringLiteral("tmppicfile.png")));
    // The temporary file must outlast the click, since the program that opens it reads it later.
    QCOMPARE(readAll(temp), page->values().data);

    // "Save Picture As..." writes the bytes as they are.
    h.pictures.save = h.dir.file(QStringLiteral("saved.png"));
    h.click(page->saveButton());
    QCOMPARE(readAll(*h.pictures.save), page->values().data);
    // The suggested name and the first filter follow the format of the held picture, here PNG.
    QVERIFY(h.pictures.suggested.endsWith(QStringLiteral(".png")));
    QVERIFY(h.pictures.filter.startsWith(QStringLiteral("PNG image (*.png)")));
    // A place that cannot be written: a message, nothing else.
    h.pictures.save = h.dir.file(QStringLiteral("no/such/folder/x.png"));
    h.click(page->saveButton());
    // The successful steps before gave no message, so the one counted here comes from the failed
    // save.
    QCOMPARE(h.prompter.messages.size(), 1);
}

// Three ways a stored picture cannot be shown: a frame that breaks off after one byte, a complete
// frame whose data is no image, and a file that is gone.
void LyricsPictureTest::damagedPictureFrameShowsThePlaceholder()
{
    Harness h({ { QStringLiteral("a.mp3"),
                    tagOf({ { "APIC", QByteArray("\x00", 1) }, { "TIT2", textBody(QStringLiteral("T")) } }) + audio() },
        { QStringLiteral("b.mp3"),
            tagOf({ { "APIC", pictureBody("not an image at all", "image/jpeg", 0) } }) + audio() } });
    h.w().selectTab(3);
    PicturePage* page = h.w().picturePage();
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    QVERIFY(!page->view()->hasPicture());
    // Bytes that decode to nothing: the placeholder, and the page says so.
    h.clickRow(ListKind::V2, QStringLiteral("b.mp3"));
    QVERIFY(!page->view()->hasPicture());
    // Here the frame itself can be read, so the page can tell that there is a picture and that it
    // does not decode.
    QVERIFY(page->infoLabel()->text().contains(QStringLiteral("cannot be shown")));
    // A file that vanished: its error on the page, no crash.
    QFile::remove(h.path(QStringLiteral("a.mp3")));
    // The row is still in the list, as the file was removed after loading, so it can be clicked
    // and the page meets the missing file itself.
    h.clickRow(ListKind::V2, QStringLiteral("a.mp3"));
    QVERIFY(page->infoLabel()->text().startsWith(QStringLiteral("ERROR: ")));
    QVERIFY(!page->view()->hasPicture());
}

// In a.mp3 the cover comes before the texts; in b.mp3 a large GEOB object comes first and the
// cover last. The texts must be found behind a large frame in both.
void LyricsPictureTest::largeCoversPassedOverByTheLoadAreShown()
{
    // Covers of about 2 MB, before and after the texts: the load reads only
    // the texts and whether there is a picture; the tab reads the picture.
    const QByteArray cover = encodedImage("BMP", QSize(800, 800));
    // Makes sure the cover really is large. BMP is not compressed: 800 x 800 pixels at 3 bytes
    // each are 1,920,000 bytes plus a short header, whereas a PNG of two flat colours would be
    // tiny.
    QVERIFY(cover.size() > 1024 * 1024);
    const QList<FrameLayout> texts { { "TIT2", textBody(QStringLiteral("Title")) },
        { "TPE1", textBody(QStringLiteral("Artist")) } };
    const FrameLayout front { "APIC", pictureBody(cover, "image/bmp", 3, QStringLiteral("front")) };
    // The length is given because the header contains zero bytes that would end a C string: 1 for
    // the encoding, 25 for the type, 6 for the file name and 2 for the description make 34. Then
    // come 512 KB of filler.
    const FrameLayout data { "GEOB",
        QByteArray("\0application/octet-stream\0f.bin\0d\0", 34) + QByteArray(512 * 1024, 'x') };
    Harness h({ { QStringLiteral("a.mp3"), tagOf(QList<FrameLayout> { front } + texts) + audio() },
        { QStringLiteral("b.mp3"),
            tagOf(QList<FrameLayout> { data } + texts + QList<FrameLayout> { front }) + audio() } });
    h.w().selectTab(3);
    PicturePage* page = h.w().picturePage();
    for (const char* name : { "a.mp3", "b.mp3" }) {
        const QString file = QString::fromLatin1(name);
        // Read before the row is clicked, so the title and the "Yes" come from loading the folder,
        // not from the page reading the picture.
        QCOMPARE(h.cell(ListKind::V2, file, 1), QStringLiteral("Title"));
        QCOMPARE(h.cell(ListKind::V2, file, kPictureColumn), QStringLiteral("Yes"));
        h.clickRow(ListKind::V2, file);
        QCOMPARE(page->shownFile(), h.path(file));
        QVERIFY(page->view()->hasPicture());
        QCOMPARE(page->description()->text(), QStringLiteral("front"));
    }
}

// Tests the view alone, without a window or files, so the expected rectangles depend on its size
// and nothing else.
void LyricsPictureTest::pictureViewKeepsProportions()
{
    PictureView view;
    // Without a frame the whole 170 x 150 is available for the picture; a frame would take off
    // some pixels and change the numbers below.
    view.setFrameStyle(QFrame::NoFrame);
    view.resize(170, 150);
    view.show();
    QVERIFY(!view.hasPicture());
    QCOMPARE(view.pictureRect(), QRect());
    // The smaller of the two ratios decides. For 340 x 100 they are 0.5 and 1.5, giving 170 x 50;
    // for 60 x 600 they are about 2.83 and 0.25, giving 15 x 150. For 100 x 100 both are above 1,
    // so the picture keeps its size.
    struct Case {
        QSize picture;
        QRect drawn;
    };
    // Larger pictures shrink to fit, keeping their shape; smaller ones are
    // drawn at their size; both from the top-left corner.
    for (const Case& c : { Case { { 500, 500 }, { 0, 0, 150, 150 } }, Case { { 100, 100 }, { 0, 0, 100, 100 } },
             Case { { 340, 100 }, { 0, 0, 170, 50 } }, Case { { 60, 600 }, { 0, 0, 15, 150 } } }) {
        QImage image(c.picture, QImage::Format_RGB32);
        image.fill(Qt::blue);
        view.setPicture(image);
        QCOMPARE(view.pictureRect(), c.drawn);
    }
    // Bytes that are no picture: the placeholder.
    QVERIFY(!view.setPictureData("not a picture"));
    // The last picture of the loop is dropped when the bytes do not decode; it does not stay in
    // view.
    QVERIFY(!view.hasPicture());
    QVERIFY(view.setPictureData(encodedImage("PNG")));
    QCOMPARE(view.image().size(), QSize(40, 20));
}

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(LyricsPictureTest)
#include "tst_lyricspicture.moc"
