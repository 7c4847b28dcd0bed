/*
 * Reads and edits the 128-byte ID3v1 block at the end of an MP3 file. Id3v1Block works on the
 * bytes in memory: toRecord decodes them into a record, and the setters and clean change them in
 * place. The functions by path wrap this: reading goes through readBlock and toRecord, while each
 * write passes a small change to changeBlock, which opens a TagFile, applies the change and
 * commits it. The last bytes of the comment double as marker and track number in ID3v1.1, so the
 * comment and track code both depend on isV10().
 */
#include "tags/Id3v1.h"

#include "platform/File.h"
#include "platform/Strings.h"
#include "platform/TextCodec.h"
#include "tags/Genres.h"
#include "tags/TagFile.h"

#include <cstring>

namespace zr {

namespace {

// Field offsets within the 128-byte block.
constexpr int kTitle = 3;
constexpr int kArtist = 33;
constexpr int kAlbum = 63;
constexpr int kYear = 93;
constexpr int kComment = 97;
constexpr int kV11Marker = 125; // zero in an ID3v1.1 block
constexpr int kTrack = 126;
constexpr int kGenre = 127;
// set() takes offsets from kTagFields, while toRecord and clean use the constants above. The build
// fails if the two disagree, or if the order of the table's first seven entries changes.
static_assert(kTagFields[0].v1Offset == kTitle && kTagFields[1].v1Offset == kArtist && kTagFields[2].v1Offset == kAlbum
    && kTagFields[3].v1Offset == kYear && kTagFields[4].v1Offset == kComment && kTagFields[5].v1Offset == kGenre
    && kTagFields[6].v1Offset == kTrack);

// Blank, or tab to carriage return (9 to 13), whatever the locale; bytes above 127 never count as
// space.
bool isAsciiSpace(std::uint8_t c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

Id3v1Block::Id3v1Block()
    : m_bytes {}
{
}

Id3v1Block::Id3v1Block(const std::array<std::uint8_t, kSize>& bytes)
    : m_bytes(bytes)
{
}

bool Id3v1Block::hasTag() const
{
    return m_bytes[0] == 'T' && m_bytes[1] == 'A' && m_bytes[2] == 'G';
}

Id3v1Block Id3v1Block::empty()
{
    Id3v1Block b;
    b.m_bytes[0] = 'T';
    b.m_bytes[1] = 'A';
    b.m_bytes[2] = 'G';
    // A zero byte here would mean genre 0, "Blues", so a block without a chosen genre needs
    // "Other" set explicitly.
    b.m_bytes[kGenre] = kGenreOther;
    return b;
}

void Id3v1Block::toRecord(structID3v11& out) const
{
    if (!hasTag()) {
        out.setDefault();
        return;
    }
    // Zero bytes read as blanks, so letters left after a terminating zero
    // stay visible (CleanID3v1 removes them).
    char text[123];
    // Copies offsets 3 to 125, so an index into text is the block offset minus 3: the comment at
    // 97 starts at 94.
    for (int i = 0; i < 123; ++i) {
        const std::uint8_t c = m_bytes[kTitle + i];
        text[i] = c == 0 ? ' ' : char(c);
    }
    auto field = [&](int from, int size) { return text::trimRight(LegacyCodec::decode(text + from, size)); };
    out.title = field(0, 30);
    out.artist = field(30, 30);
    out.album = field(60, 30);
    out.year = field(90, 4);
    // A 30-byte comment runs to offset 126, one byte past the copy above, so it is gathered from
    // the block itself. Those bytes belong to the comment here, which is why the track is reported
    // as "0".
    if (isV10()) {
        char comment[30];
        for (int i = 0; i < 30; ++i)
            comment[i] = m_bytes[kComment + i] == 0 ? ' ' : char(m_bytes[kComment + i]);
        out.comment = text::trimRight(LegacyCodec::decode(comment, 30));
        out.track = QStringLiteral("0");
    } else {
        out.comment = field(94, 28);
        out.track = QString::number(m_bytes[kTrack]);
    }
    out.genre = GenreName(m_bytes[kGenre]);
    out.noTag = 0;
}

void Id3v1Block::setText(int offset, int size, const QString& value)
{
    // The limit is in encoded bytes, not characters. The memcpy below copies the whole result, so
    // it must never exceed size.
    const QByteArray bytes = LegacyCodec::encodeLimited(value, size);
    // Clears the whole field first, so no end of a longer old text remains. A text that fills the
    // field has no terminating zero.
    std::memset(m_bytes.data() + offset, 0, size_t(size));
    std::memcpy(m_bytes.data() + offset, bytes.constData(), size_t(bytes.size()));
}

void Id3v1Block::set(TagField field, const QString& text)
{
    const TagFieldInfo& info = tagFieldInfo(field);
    // Fields without an ID3v1 text form are ignored silently.
    if (!info.v1Text)
        return;
    switch (info.rule) {
    case FieldRule::Text:
    case FieldRule::Year:
        setText(info.v1Offset, info.v1Size, text);
        break;
    case FieldRule::Comment:
        setComment(text);
        break;
    case FieldRule::Track:
        setTrack(text::leadingInt(text));
        break;
    case FieldRule::Genre:
        // An unknown or empty name gives -1, which setGenre refuses, so the old genre byte stays.
        setGenre(GenreIndex(text));
        break;
    }
}

void Id3v1Block::setComment(const QString& text)
{
    if (isV10()) {
        // A text of up to 28 bytes leaves the two last bytes zero: an
        // ID3v1.1 block without a track.
        setText(kComment, 30, text);
        return;
    }
    // Only 28 bytes are written, which leaves the track byte at 126 untouched.
    m_bytes[kV11Marker] = 0;
    setText(kComment, 28, text);
}

void Id3v1Block::setTrack(int number)
{
    // The track is a single byte; numbers outside 0 to 255 count as no track instead of wrapping.
    if (number < 0 || number > 255)
        number = 0;
    if (number == 0 && isV10())
        return; // no track is what an ID3v1.0 block has: its comment stays whole
    // In an ID3v1.0 block this and the next line overwrite the last two comment bytes, cutting a
    // 30-byte comment to 28.
    m_bytes[kV11Marker] = 0;
    m_bytes[kTrack] = std::uint8_t(number);
}

bool Id3v1Block::setGenre(int index)
{
    if (index == -1)
        return false;
    // Keeps the low eight bits, so 255 (no genre) is stored as it is, but 256 would become 0.
    m_bytes[kGenre] = std::uint8_t(index & 0xFF);
    return true;
}

// Cuts each text at its first zero byte, drops white space before it and zeroes the remainder. A
// title of "Abc", two blanks, a zero and old letters has length 5, then 3, and its last 27 bytes
// become zero.
void Id3v1Block::clean()
{
    if (!hasTag())
        return;
    struct Field {
        int offset;
        int size;
    };
    // The comment is taken together with the ID3v1.1 marker byte; in an
    // ID3v1.0 block with the byte after it too.
    const bool v10 = isV10();
    // With 29 bytes the comment ends at offset 125, so cleaning an ID3v1.1 block cannot erase its
    // track number.
    const Field fields[]
        = { { kTitle, 30 }, { kArtist, 30 }, { kAlbum, 30 }, { kYear, 4 }, { kComment, v10 ? 30 : 29 } };
    for (const Field& f : fields) {
        std::uint8_t* p = m_bytes.data() + f.offset;
        int length = 0;
        while (length < f.size && p[length] != 0)
            ++length;
        while (length > 0 && isAsciiSpace(p[length - 1]))
            --length;
        if (length < f.size)
            std::memset(p + length, 0, size_t(f.size - length));
        if (f.offset == kComment && length == 29 && !v10)
            m_bytes[kV11Marker] = 0;
    }
}

// --- by path -----------------------------------------------------------

namespace {

// Runs one change on the block of an MP3 file and writes it back.
template <typename Change> int changeBlock(const QString& path, Change&& change)
{
    // Other files are left unopened yet still give 1, so the result does not tell whether anything
    // was written. Failures to open or write are not turned into a return value here.
    if (!text::hasMp3Extension(path))
        return 1;
    TagFile file(path, TagFile::Access::Write);
    change(file);
    file.commit();
    return 1;
}

} // namespace

Id3v1Block zaroda3viv::readBlock(const File& file)
{
    const std::int64_t size = file.size();
    // A shorter file would give a negative offset below. With 1000 bytes the read starts at 872.
    if (size < Id3v1Block::kSize)
        throw FileException(FileCause::BadSeek, 0, file.path());
    std::array<std::uint8_t, Id3v1Block::kSize> bytes {};
    file.readAt(size - Id3v1Block::kSize, bytes.data(), bytes.size());
    // The bytes are returned whether or not they start with "TAG"; callers must ask hasTag(), as
    // toRecord does.
    return Id3v1Block(bytes);
}

structID3v11 zaroda3viv::ReadID3v1(const QString& path)
{
    // A file of another type and an MP3 without a tag both give the default record; an MP3 shorter
    // than 128 bytes raises FileException.
    structID3v11 rec;
    if (!text::hasMp3Extension(path)) {
        rec.setDefault();
        return rec;
    }
    File file(path, File::Mode::Read);
    readBlock(file).toRecord(rec);
    return rec;
}

int zaroda3viv::CleanID3v1(const QString& path)
{
    return changeBlock(path, [](TagFile& f) { f.v1().clean(); });
}

int zaroda3viv::AddEmptyID3v1(const QString& path)
{
    return changeBlock(path, [](TagFile& f) { f.ensureV1(); });
}

int zaroda3viv::WriteTitle(const QString& path, const QString& text)
{
    return changeBlock(path, [&](TagFile& f) { f.v1().setTitle(text); });
}

int zaroda3viv::WriteArtist(const QString& path, const QString& text)
{
    return changeBlock(path, [&](TagFile& f) { f.v1().setArtist(text); });
}

int zaroda3viv::WriteAlbum(const QString& path, const QString& text)
{
    return changeBlock(path, [&](TagFile& f) { f.v1().setAlbum(text); });
}

int zaroda3viv::WriteYear(const QString& path, const QString& text)
{
    return changeBlock(path, [&](TagFile& f) { f.v1().setYear(text); });
}

int zaroda3viv::WriteComment(const QString& path, const QString& text)
{
    return changeBlock(path, [&](TagFile& f) { f.v1().setComment(text); });
}

int zaroda3viv::WriteTrack(const QString& path, int number)
{
    return changeBlock(path, [&](TagFile& f) { f.v1().setTrack(number); });
}

int zaroda3viv::WriteGenre(const QString& path, int index)
{
    // Here 0 means no genre was given, and the file is not opened.
    if (index == -1)
        return 0;
    return changeBlock(path, [&](TagFile& f) { f.v1().setGenre(index); });
}

int zaroda3viv::StripID3v1(const QString& path)
{
    return changeBlock(path, [](TagFile& f) { f.stripV1(); });
}

} // namespace zr
