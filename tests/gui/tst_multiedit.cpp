// Editing several files at once: a field whose files differ shows
// "<different values>" and is written only when the user changes it; Write
// Tags and the write when the selection moves on change only what the user
// changed, in every file the editor showed; the lyrics and picture tabs
// follow the same rule.
#include "GuiDoubles.h"
#include "FileListView.h"
#include "ListPanel.h"
#include "LyricsPage.h"
#include "GuiFixtures.h"
#include "MainWindow.h"
#include "PicturePage.h"
#include "TagEditorFields.h"
#include "TagEditorPage.h"
#include "WindowFrontEnd.h"
#include "support/Id3v2Builder.h"
#include "support/ImageBytes.h"
#include "support/Mp3Fixtures.h"
#include "support/Mutagen.h"
#include "support/TempDir.h"
#include "tags/Id3v1.h"
#include "tags/Id3v2Reader.h"
#include "tags/Pictures.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

using namespace zr;
using namespace zr::gui;
using namespace zr::gui::doubles;
using namespace zr::test;
using Field = zr::settings::TagField;

namespace {

const QString kDifferent = QString::fromLatin1(kDifferentValues);

struct Song {
    const char* title;
    const char* artist;
    const char* lyrics; // nullptr: none
    int cover;          // 0: no picture; else a picture of that colour
};

// Six songs: every title differs, the artist differs in one, album, year
// and genre are the same.
const Song kSongs[] = {
    { "First Light", "Harbour Lamps", "la la", 1 },
    { "Second Wind", "Harbour Lamps", "la la", 1 },
    { "Third Rail", "Harbour Lamps", nullptr, 2 },
    { "Fourth Wall", "Harbour Lamps", nullptr, 0 },
    { "Fifth Gear", "Guest Star", "oh oh", 0 },
    { "Sixth Sense", "Harbour Lamps", nullptr, 0 },
};

QByteArray cover(int colour)
{
    return colour == 1 ? structuralPng() : structuralJpeg();
}

QByteArray songFile(const Song& s, int index)
{
    Id3v2Layout tag;
    tag.frames << FrameLayout { "TIT2", textBody(QString::fromLatin1(s.title)) }
               << FrameLayout { "TPE1", textBody(QString::fromLatin1(s.artist)) }
               << FrameLayout { "TALB", textBody(QStringLiteral("Lamplight")) }
               << FrameLayout { "TYER", textBody(QStringLiteral("2001")) }
               << FrameLayout { "TRCK", textBody(QString::number(index + 1)) }
               << FrameLayout { "TCON", textBody(QStringLiteral("Folk")) }
               << FrameLayout { "COMM", commentBody(QStringLiteral("note %1").arg(index)) }
               // Frames the editor never shows: they must come through.
               << FrameLayout { "TCOM", textBody(QStringLiteral("Composer %1").arg(index), Utf16) }
               << FrameLayout { "TXXX", txxxBody(QStringLiteral("MOOD"), QStringLiteral("calm %1").arg(index)) };
    if (s.lyrics)
        tag.frames << FrameLayout { "USLT", lyricsBody(QString::fromLatin1(s.lyrics)) };
    if (s.cover)
        tag.frames << FrameLayout { "APIC",
            pictureBody(cover(s.cover), s.cover == 1 ? "image/png" : "image/jpeg", 3, QStringLiteral("front")) };
    tag.padding = 64;
    Id3v1Layout v1;
    v1.title = s.title;
    v1.artist = s.artist;
    v1.album = "Lamplight";
    v1.year = "2001";
    v1.comment = "old";
    v1.track = index + 1;
    v1.genre = 80; // Folk
    return id3v2Tag(tag) + mpegStream(MpegFrameLayout(), 6) + id3v1Block(v1);
}

// The bytes after the ID3v2 tag and before the ID3v1 block.
QByteArray audioOf(const QByteArray& file)
{
    qsizetype start = 0;
    if (file.startsWith("ID3") && file.size() >= 10)
        start = 10 + ((file[6] & 0x7f) << 21 | (file[7] & 0x7f) << 14 | (file[8] & 0x7f) << 7 | (file[9] & 0x7f));
    qsizetype end = file.size();
    if (end - 128 >= start && file.mid(end - 128, 3) == "TAG")
        end -= 128;
    return file.mid(start, end - start);
}

// mutagen's view of a file's frames (as stored, not upgraded), one line
// per frame, sorted.
QStringList mutagenFrames(const QString& path)
{
    bool ok = false;
    const QStringList lines = runPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
for line in sorted(f.HashKey + ' ' + repr(f) for f in t.values()):
    print(line)
)"),
        { path }, &ok);
    return ok ? lines : QStringList { QStringLiteral("mutagen failed: ") + lines.join(QLatin1Char('\n')) };
}

QStringList withoutFrame(QStringList lines, const QString& id)
{
    lines.removeIf([&](const QString& l) { return l.startsWith(id); });
    return lines;
}

struct Harness : WindowHarness {
    QStringList names;

    Harness()
    {
        folder = dir.path() + QStringLiteral("/six");
        QDir().mkpath(folder);
        int i = 0;
        for (const Song& s : kSongs) {
            names << QStringLiteral("%1 %2.mp3").arg(i + 1).arg(QString::fromLatin1(s.title));
            writeAll(path(names.back()), songFile(s, i));
            ++i;
        }
        start(options(), QSize(1000, 900));
    }
    FileListView* view(ListKind k) { return w().listPanel(k)->view(); }
    TagEditorPage* editor(ListKind k) { return w().fieldsPage(k); }
    int rowOf(ListKind k, const QString& name) { return list(k).FindRowByPath(path(name)); }

    void click(ListKind k, const QString& name, Qt::KeyboardModifiers mods = {})
    {
        FileListView* v = view(k);
        // On the title: a click on the name of a selected row edits it.
        const QModelIndex index = v->model()->index(rowOf(k, name), col::Title);
        v->scrollTo(index);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, v->visualRect(index).center());
    }
    // Ctrl+A in the list, as a user selects every file.
    void selectAll(ListKind k)
    {
        click(k, names.front());
        view(k)->setFocus();
        QTest::keyClick(view(k), Qt::Key_A, Qt::ControlModifier);
    }
    void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    void clickCheck(ListKind k, Field f)
    {
        QCheckBox* box = editor(k)->check(f);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    QList<QByteArray> files()
    {
        QList<QByteArray> out;
        for (const QString& n : names)
            out << readAll(path(n));
        return out;
    }
};

} // namespace

class MultiEditTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsToWriteFollowTicksAndChanges_data();
    void fieldsToWriteFollowTicksAndChanges();
    void aYearTypedForSixFilesLeavesTheirTitles_data();
    void aYearTypedForSixFilesLeavesTheirTitles();
    void theV1EditorKeepsEachFilesBlock();
    void emptyAndTypingClearOnPurpose();
    void caseLeavesDifferingFieldsAlone();
    void lyricsOfSeveralFiles();
    void picturesOfSeveralFiles();
    void oneFileIsEditedAsBefore();
};

void MultiEditTest::fieldsToWriteFollowTicksAndChanges_data()
{
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("several");
    QTest::addColumn<bool>("written");
    QTest::newRow("one file, ticked") << true << false << false << true;
    QTest::newRow("one file, unticked but typed") << false << true << false << false;
    QTest::newRow("several, ticked, untouched") << true << false << true << false;
    QTest::newRow("several, ticked, changed") << true << true << true << true;
    QTest::newRow("several, unticked, changed") << false << true << true << false;
}

void MultiEditTest::fieldsToWriteFollowTicksAndChanges()
{
    QFETCH(bool, ticked);
    QFETCH(bool, changed);
    QFETCH(bool, several);
    QFETCH(bool, written);
    FieldFlags t {};
    FieldFlags c {};
    t[settings::FieldYear] = ticked;
    c[settings::FieldYear] = changed;
    // The other fields are ticked and untouched throughout.
    t[settings::FieldTitle] = true;
    const FieldFlags w = fieldsToWrite(t, c, several);
    QCOMPARE(w[settings::FieldYear], written);
    QCOMPARE(w[settings::FieldTitle], !several);
}

void MultiEditTest::aYearTypedForSixFilesLeavesTheirTitles_data()
{
    QTest::addColumn<bool>("onLeave");
    QTest::newRow("Write Tags") << false;
    QTest::newRow("write on leave") << true;
}

void MultiEditTest::aYearTypedForSixFilesLeavesTheirTitles()
{
    QFETCH(bool, onLeave);
    Harness h;
    h.w().selectTab(1);
    QList<QStringList> framesBefore;
    const bool mutagen = !mutagenPython().isEmpty();
    if (mutagen)
        for (const QString& n : h.names)
            framesBefore << mutagenFrames(h.path(n));
    const QList<QByteArray> before = h.files();

    h.selectAll(ListKind::V2);
    QCOMPARE(h.list(ListKind::V2).selection().count(), 6);
    TagEditorPage* e = h.editor(ListKind::V2);
    // What the files share is shown; what differs is not.
    QCOMPARE(e->field(settings::FieldTitle)->text(), QString());
    QCOMPARE(e->field(settings::FieldTitle)->placeholderText(), kDifferent);
    QCOMPARE(e->field(settings::FieldArtist)->text(), QString());
    QCOMPARE(e->field(settings::FieldAlbum)->text(), QStringLiteral("Lamplight"));
    QCOMPARE(e->field(settings::FieldAlbum)->placeholderText(), QString());
    QCOMPARE(e->text(settings::FieldGenre), QStringLiteral("Folk"));
    QCOMPARE(e->commentText()->toPlainText(), QString());
    QCOMPARE(e->commentText()->placeholderText(), kDifferent);
    QVERIFY(e->differs(settings::FieldTrack));
    QCOMPARE(e->countLabel()->text(), QStringLiteral("6 files selected"));
    // Every box is ticked, as by default.
    for (const EditorFieldDef& def : editorFields())
        QVERIFY(e->check(def.field)->isChecked());

    h.type(e->field(settings::FieldYear), QStringLiteral("2024"));
    if (onLeave)
        h.click(ListKind::V2, h.names[2]);
    else
        QTest::mouseClick(h.w().button(Cmd::WriteTags), Qt::LeftButton);
    QCOMPARE(h.prompter.messages, QStringList());

    const QList<QByteArray> after = h.files();
    for (int i = 0; i < h.names.size(); ++i) {
        structID3v2x v2;
        ReadID3v2(h.path(h.names[i]), v2);
        QCOMPARE(v2.title, QString::fromLatin1(kSongs[i].title));
        QCOMPARE(v2.artist, QString::fromLatin1(kSongs[i].artist));
        QCOMPARE(v2.comment, QStringLiteral("note %1").arg(i));
        QCOMPARE(v2.track, QString::number(i + 1));
        QCOMPARE(v2.year, QStringLiteral("2024"));
        // The audio and the ID3v1 block are as they were.
        QCOMPARE(audioOf(after[i]), audioOf(before[i]));
        QCOMPARE(after[i].right(128), before[i].right(128));
        if (mutagen) {
            // mutagen sees every other frame exactly as before.
            const QStringList frames = mutagenFrames(h.path(h.names[i]));
            QCOMPARE(
                withoutFrame(frames, QStringLiteral("TYER")), withoutFrame(framesBefore[i], QStringLiteral("TYER")));
            QVERIFY(frames.filter(QStringLiteral("TYER")).value(0).contains(QStringLiteral("2024")));
        }
    }
    // After the write the editor shows the files again: now the year is
    // the same in all of them.
    if (!onLeave) {
        QCOMPARE(e->field(settings::FieldYear)->text(), QStringLiteral("2024"));
        QCOMPARE(e->field(settings::FieldTitle)->placeholderText(), kDifferent);
    } else {
        QCOMPARE(e->field(settings::FieldTitle)->text(), QString::fromLatin1(kSongs[2].title));
        QCOMPARE(e->countLabel()->text(), QString());
    }
}

void MultiEditTest::theV1EditorKeepsEachFilesBlock()
{
    Harness h;
    const QList<QByteArray> before = h.files();
    h.selectAll(ListKind::V1);
    TagEditorPage* e = h.editor(ListKind::V1);
    QCOMPARE(e->field(settings::FieldTitle)->placeholderText(), kDifferent);
    QCOMPARE(e->field(settings::FieldYear)->text(), QStringLiteral("2001"));
    // The ticks still choose among the fields typed: the artist is typed
    // but unticked.
    h.type(e->field(settings::FieldArtist), QStringLiteral("Nobody"));
    h.clickCheck(ListKind::V1, settings::FieldArtist);
    h.type(e->field(settings::FieldAlbum), QStringLiteral("New Album"));
    QTest::keyClick(e->field(settings::FieldAlbum), Qt::Key_Return); // Enter writes
    const QList<QByteArray> after = h.files();
    for (int i = 0; i < h.names.size(); ++i) {
        const structID3v11 v1 = zaroda3viv::ReadID3v1(h.path(h.names[i]));
        QCOMPARE(v1.title, QString::fromLatin1(kSongs[i].title));
        QCOMPARE(v1.artist, QString::fromLatin1(kSongs[i].artist));
        QCOMPARE(v1.album, QStringLiteral("New Album"));
        QCOMPARE(v1.track, QString::number(i + 1));
        QCOMPARE(v1.genre, QStringLiteral("Folk"));
        // Everything before the block (ID3v2 tag and audio) is as it was.
        QCOMPARE(after[i].chopped(128), before[i].chopped(128));
    }
}

void MultiEditTest::emptyAndTypingClearOnPurpose()
{
    Harness h;
    h.w().selectTab(1);
    h.click(ListKind::V2, h.names[0]);
    h.click(ListKind::V2, h.names[4], Qt::ShiftModifier);
    TagEditorPage* e = h.editor(ListKind::V2);
    QCOMPARE(e->countLabel()->text(), QStringLiteral("5 files selected"));
    // A differing field typed into and cleared again is cleared on
    // purpose: the placeholder goes, and the empty text is written.
    QLineEdit* title = e->field(settings::FieldTitle);
    h.type(title, QStringLiteral("x"));
    QTest::keyClick(title, Qt::Key_Backspace);
    QCOMPARE(title->placeholderText(), QString());
    QTest::mouseClick(h.w().button(Cmd::WriteTags), Qt::LeftButton);
    for (int i = 0; i < 5; ++i) {
        structID3v2x v2;
        ReadID3v2(h.path(h.names[i]), v2);
        QCOMPARE(v2.title, QString());
        QCOMPARE(v2.artist, QString::fromLatin1(kSongs[i].artist));
    }
    // Empty clears every ticked field of every file shown.
    h.click(ListKind::V2, h.names[3]);
    h.click(ListKind::V2, h.names[5], Qt::ShiftModifier);
    QTest::mouseClick(e->button(TagEditorPage::NoneButton), Qt::LeftButton);
    h.clickCheck(ListKind::V2, settings::FieldComment);
    QTest::mouseClick(e->button(TagEditorPage::EmptyButton), Qt::LeftButton);
    QCOMPARE(e->commentText()->placeholderText(), QString());
    QTest::mouseClick(h.w().button(Cmd::WriteTags), Qt::LeftButton);
    for (int i = 3; i < 6; ++i) {
        structID3v2x v2;
        ReadID3v2(h.path(h.names[i]), v2);
        QCOMPARE(v2.comment, QString());
        QCOMPARE(v2.artist, QString::fromLatin1(kSongs[i].artist));
    }
}

void MultiEditTest::caseLeavesDifferingFieldsAlone()
{
    Harness h;
    h.w().selectTab(1);
    h.selectAll(ListKind::V2);
    TagEditorPage* e = h.editor(ListKind::V2);
    QTest::mouseClick(e->button(TagEditorPage::CaseButton), Qt::LeftButton);
    QVERIFY(e->differs(settings::FieldTitle));
    QCOMPARE(e->field(settings::FieldTitle)->text(), QString());
    QTest::mouseClick(h.w().button(Cmd::WriteTags), Qt::LeftButton);
    for (int i = 0; i < h.names.size(); ++i) {
        structID3v2x v2;
        ReadID3v2(h.path(h.names[i]), v2);
        QCOMPARE(v2.title, QString::fromLatin1(kSongs[i].title));
    }
}

void MultiEditTest::lyricsOfSeveralFiles()
{
    Harness h;
    h.w().selectTab(2);
    LyricsPage* page = h.w().lyricsPage();
    // Two files with the same lyrics show them.
    h.click(ListKind::V2, h.names[0]);
    h.click(ListKind::V2, h.names[1], Qt::ControlModifier);
    QCOMPARE(page->lyrics(), QStringLiteral("la la"));
    QVERIFY(!page->differs());
    // Different lyrics (and none) show nothing; Write Tags leaves them.
    h.selectAll(ListKind::V2);
    QCOMPARE(page->lyrics(), QString());
    QCOMPARE(page->text()->placeholderText(), kDifferent);
    const QList<QByteArray> before = h.files();
    QTest::keyClick(&h.w(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(h.files(), before);
    // Typed lyrics go into every file when the selection moves on.
    page->text()->setFocus();
    QTest::keyClicks(page->text(), QStringLiteral("all sing"));
    h.click(ListKind::V2, h.names[3]);
    for (const QString& n : h.names)
        QCOMPARE(readLyrics(h.path(n)), QStringLiteral("all sing"));
    for (int i = 0; i < h.names.size(); ++i) {
        structID3v2x v2;
        ReadID3v2(h.path(h.names[i]), v2);
        QCOMPARE(v2.title, QString::fromLatin1(kSongs[i].title));
    }
}

void MultiEditTest::picturesOfSeveralFiles()
{
    Harness h;
    h.w().selectTab(3);
    PicturePage* page = h.w().picturePage();
    // A file with a front cover opens on it.
    h.click(ListKind::V2, h.names[0]);
    QCOMPARE(page->typeBox()->currentText(), QStringLiteral("Cover (front)"));
    QVERIFY(page->values().size > 0);
    // The same cover in two files is shown; different covers are not, and
    // Write Tags writes nothing over them.
    h.click(ListKind::V2, h.names[1], Qt::ControlModifier);
    QVERIFY(!page->differs());
    QCOMPARE(page->values().data, cover(1));
    h.click(ListKind::V2, h.names[2], Qt::ControlModifier);
    QVERIFY(page->differs());
    QCOMPARE(page->values().size, 0);
    QVERIFY(page->infoLabel()->text().contains(kDifferent));
    QVERIFY(page->infoLabel()->text().startsWith(QStringLiteral("3 files selected")));
    const QList<QByteArray> before = h.files();
    QTest::keyClick(&h.w(), Qt::Key_W, Qt::ControlModifier);
    QCOMPARE(h.files(), before);
}

void MultiEditTest::oneFileIsEditedAsBefore()
{
    // One file: every ticked field is written, as always.
    Harness h;
    h.w().selectTab(1);
    h.click(ListKind::V2, h.names[1]);
    TagEditorPage* e = h.editor(ListKind::V2);
    QCOMPARE(e->countLabel()->text(), QString());
    QCOMPARE(e->field(settings::FieldTitle)->placeholderText(), QString());
    h.type(e->field(settings::FieldTitle), QStringLiteral("Renamed"));
    h.click(ListKind::V2, h.names[2]);
    structID3v2x v2;
    ReadID3v2(h.path(h.names[1]), v2);
    QCOMPARE(v2.title, QStringLiteral("Renamed"));
    QCOMPARE(v2.artist, QString::fromLatin1(kSongs[1].artist));
}

QTEST_MAIN(MultiEditTest)
#include "tst_multiedit.moc"
