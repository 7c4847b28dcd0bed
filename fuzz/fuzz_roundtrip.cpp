// Read a tag, change it with the field write rules through the one writer,
// read it again: nothing that was read may be lost, every text set reads
// back equal, the audio and the ID3v1 block stay byte for byte, and no
// temporary file is left behind.
//
// Input: three control bytes (which fields change; which texts; whether the
// file has an ID3v1 block, how an empty comment is written, whether a
// picture is added), then the bytes the file starts with (a tag, usually).
#include "FuzzSupport.h"

#include "support/Mp3Fixtures.h"
#include "tags/Id3lib.h"
#include "tags/Genres.h"
#include "tags/TagFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <id3/misc_support.h>

using namespace zr;

namespace {

enum Field { Title, Artist, Album, Year, Track, Genre, Comment, Lyrics, FieldCount };

const char* const kTouched[FieldCount][5] = {
    { "TIT2" },
    { "TPE1" },
    { "TALB" },
    { "TYER", "TDAT", "TIME", "TDRC" },
    { "TRCK" },
    { "TCON" },
    { "COMM" },
    { "USLT" },
};

const QString& textFor(int index)
{
    static const QString texts[] = {
        QString(),
        QStringLiteral("Title"),
        QString::fromUtf8("Ünïcödé €"),
        QString::fromUtf8("日本語のテキスト"),
        QString(3000, QLatin1Char('x')), // forces a rewrite of the file
        QStringLiteral("3/12"),
        QStringLiteral("  spaced  "),
        QString::fromUtf8("\xF0\x9F\x8E\xB5 note"),
    };
    return texts[index % 8];
}

const QByteArray kPicture("\x89PNG\r\n\x1a\nfuzz", 12);

// In memory where the system has a tmpfs: the writer flushes every file it
// replaces, which a disk makes slow.
QString folder()
{
    static QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath())
        + QStringLiteral("/zr-fuzz-XXXXXX"));
    return dir.path();
}

std::optional<int> pictureType(const Id3v2Frame& f)
{
    auto guard = id3lib::lock();
    auto tag = id3lib::parse(f);
    std::unique_ptr<ID3_Tag::Iterator> it(tag->CreateIterator());
    while (const ID3_Frame* frame = it->GetNext())
        if (frame->GetID() == ID3FID_PICTURE && frame->GetField(ID3FN_PICTURETYPE))
            return int(frame->GetField(ID3FN_PICTURETYPE)->Get());
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const unsigned fields = data[0];
    const unsigned textSeed = data[1];
    const bool withV1 = data[2] & 1;
    const bool removeAllComments = data[2] & 2;
    const bool addPicture = data[2] & 4;
    const QByteArray lead = fuzz::bytesOf(data + 3, size - 3);

    static const QByteArray audio = test::mpegStream(test::MpegFrameLayout(), 3);
    const QByteArray original = lead + audio + (withV1 ? test::id3v1Titled("V1") : QByteArray());
    const QString path = folder() + QStringLiteral("/f.mp3");
    {
        QFile f(path);
        ZR_FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(original) == original.size());
    }

    QString set[FieldCount];
    QList<Id3v2Frame> before;
    std::int64_t beforeLeading = 0;
    bool beforeHadTag = false;
    bool written = false;
    try {
        TagFile file(path, TagFile::Access::Write);
        before = file.v2().frames();
        beforeLeading = file.leadingTagSize();
        beforeHadTag = file.v2().hadTag();
        Id3v2Tag& tag = file.v2();
        const std::function<void(const QString&)> setters[FieldCount] = {
            [&](const QString& t) { tag.setTitle(t); },
            [&](const QString& t) { tag.setArtist(t); },
            [&](const QString& t) { tag.setAlbum(t); },
            [&](const QString& t) { tag.setYear(t); },
            [&](const QString& t) { tag.setTrack(t); },
            [&](const QString& t) { tag.setGenre(t); },
            [&](const QString& t) {
                tag.setComment(t,
                    removeAllComments ? Id3v2Tag::EmptyComment::RemoveAll : Id3v2Tag::EmptyComment::RemoveUndescribed);
            },
            [&](const QString& t) { tag.setLyrics(t); },
        };
        for (int i = 0; i < FieldCount; ++i) {
            if (fields & (1u << i)) {
                set[i] = textFor(textSeed + unsigned(i) * 3);
                setters[i](set[i]);
            }
        }
        if (addPicture)
            tag.addPicture(kPicture, QStringLiteral("image/png"), 3, QStringLiteral("cover"));
        file.commit();
        written = true;
    } catch (const FileException&) {
        // A refusal must leave the file as it was.
    }

    // No temporary file is left, whatever happened.
    ZR_FUZZ_CHECK(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System).size() == 1);
    QFile f(path);
    ZR_FUZZ_CHECK(f.open(QIODevice::ReadOnly));
    const QByteArray after = f.readAll();
    if (!written) {
        ZR_FUZZ_CHECK(after == original);
        return 0;
    }
    // A tag that claims more bytes than the file has cannot tell where the
    // audio starts: writing it would overwrite the audio, so a change is
    // refused and a "write" that changed nothing (a year that is not a year)
    // leaves every byte. (A tag of a version we do not read is not replaced:
    // ours goes in front of it.)
    const std::int64_t declared
        = id3v2::tagSizeFromHeader(reinterpret_cast<const unsigned char*>(original.constData()), original.size());
    if (beforeHadTag && declared > original.size())
        ZR_FUZZ_CHECK(after == original);

    TagFile reread(path, TagFile::Access::Read);
    const Id3v2Tag& tag = reread.v2();
    // A tag we wrote is clean. (Changes that leave no frame where there was
    // no tag we read write nothing.)
    const bool tagWritten = after.left(qsizetype(reread.leadingTagSize())) != original.left(qsizetype(beforeLeading));
    // (Frames that could not be read are kept as they were, and say so.)
    QStringList problems = tag.problems();
    problems.removeIf([](const QString& p) { return p.endsWith(QLatin1String("it is kept as it is")); });
    ZR_FUZZ_CHECK(problems.isEmpty() || !tagWritten);
    // Everything after the tag (junk, audio, appended tags, ID3v1) is kept.
    ZR_FUZZ_CHECK(after.mid(qsizetype(reread.leadingTagSize())) == original.mid(qsizetype(beforeLeading)));

    // Every frame the changes did not concern is still there, in order.
    auto concerned = [&](const Id3v2Frame& f) {
        for (int i = 0; i < FieldCount; ++i) {
            if (!(fields & (1u << i)))
                continue;
            for (const char* id : kTouched[i]) {
                if (!id || f.id != id)
                    continue;
                if (i != Comment)
                    return true;
                // A comment write may replace a described comment (the one
                // shown) or, emptied, remove several: every readable comment
                // counts.
                return !f.isOpaque() || (removeAllComments && set[i].isEmpty());
            }
        }
        if (addPicture && f.id == "APIC" && !f.isOpaque())
            return pictureType(f) == 3;
        return false;
    };
    QList<Id3v2Frame> keptBefore, keptAfter;
    for (const Id3v2Frame& f : before)
        if (!concerned(f))
            keptBefore << f;
    for (const Id3v2Frame& f : tag.frames())
        if (!concerned(f))
            keptAfter << f;
    ZR_FUZZ_CHECK(keptAfter == keptBefore);

    // Every text set reads back equal.
    structID3v2x row;
    tag.readRow(row, false);
    const RowText* rowTexts[] = { &row.title, &row.artist, &row.album, &row.year, &row.track, &row.genre };
    for (int i = Title; i <= Genre; ++i) {
        if (!(fields & (1u << i)))
            continue;
        if (i == Artist && set[i].isEmpty())
            continue; // the band, conductor or composer may show now
        if (i == Year && !set[i].isEmpty() && !Id3v2Tag::isYearText(set[i]))
            continue; // refused: the old year stays
        const QString expected = i == Year ? set[i].left(4) : i == Genre ? GenreDisplayName(set[i]) : set[i];
        ZR_FUZZ_CHECK_TEXT(*rowTexts[i], expected);
    }
    if ((fields & (1u << Comment)) && !set[Comment].isEmpty())
        ZR_FUZZ_CHECK_TEXT(row.comment, set[Comment]);
    if (fields & (1u << Lyrics))
        ZR_FUZZ_CHECK_TEXT(tag.lyrics(), set[Lyrics]);
    if (addPicture) {
        const std::optional<Id3v2Tag::Picture> p = tag.picture(3);
        ZR_FUZZ_CHECK(p && p->data == kPicture && p->mimeType == QStringLiteral("image/png"));
    }
    return 0;
}
