/*
 * Holds a leading ID3v2 tag as an ordered list of 2.3 frames: fromRegion parses the bytes, the
 * setters change the list, readRow turns it into the texts to show, and render writes it as 2.3 or
 * 2.4. The setters note the kinds of frame they change in m_touched, so that framesLostIn can
 * compare a rendering with the frames first read and name those that vanished without an edit.
 * Replacements go where the old frames stood, which keeps the tag's order. Pictures and 2.2 tags
 * go through id3lib, under its lock.
 */
#include "tags/Id3v2Tag.h"

#include "tags/Genres.h"
#include "tags/Id3lib.h"
#include "tags/Id3v2Text.h"

#include <QHash>
#include <algorithm>
#include <id3/misc_support.h>

namespace zr {

namespace {

const char* const kV1CommentDescription = "ID3v1 Comment";

// The first frame of id3lib's view with this id, in tag order.
const ID3_Frame* firstFrame(ID3_Tag& tag, ID3_FrameID id)
{
    // The iterator is ours to free, but the frame returned belongs to `tag` and is gone when the
    // tag is.
    std::unique_ptr<ID3_Tag::Iterator> it(tag.CreateIterator());
    while (const ID3_Frame* f = it->GetNext())
        if (f->GetID() == id)
            return f;
    return nullptr;
}

// Gives a list of one, so that setYear can join several frames and insertFrames can take the
// result directly.
QList<Id3v2Frame> makeTextFrame(const char* id, const QString& text)
{
    Id3v2Frame frame;
    frame.id = QByteArray(id);
    frame.data = id3v2text::textBody(text);
    return { frame };
}

// iTunes keeps data in comments ("iTunNORM", "iTunSMPB", "iTunes_CDDB_IDs",
// ...), other taggers a copy of the ID3v1 comment: none of them is the
// comment a user reads and writes.
bool isDataComment(const QString& description)
{
    return description.startsWith(QLatin1String("iTun")) || description == QLatin1String(kV1CommentDescription);
}

// Narrower than isDataComment: the copy of the ID3v1 comment does not count here, so
// EmptyComment::RemoveAll deletes it and spares the iTunes data.
bool isItunesData(const QString& description)
{
    return description.startsWith(QLatin1String("iTun"));
}

std::optional<id3v2text::Described> describedOf(const Id3v2Frame& f)
{
    // The body of an opaque frame is still encrypted or compressed, so it has no language,
    // description or text to find.
    if (f.isOpaque())
        return std::nullopt;
    return id3v2text::described(f.data);
}

// The language a new comment or lyrics frame takes: that of the first such
// frame of the tag that has one, else English.
QByteArray languageFor(const QList<Id3v2Frame>& frames, const char* id)
{
    for (const Id3v2Frame& f : frames) {
        if (f.id != id)
            continue;
        const auto d = describedOf(f);
        // "XXX" marks an unknown language, so the search goes on to the next frame; toUpper
        // catches "xxx" as well.
        if (d && id3v2text::isLanguage(d->language) && d->language.toUpper() != "XXX")
            return d->language;
    }
    return "eng";
}

std::optional<int> pictureType(const Id3v2Frame& f)
{
    // The guard is declared before the tag, so the lock is released only after the tag is
    // destroyed. The same order is kept wherever id3lib is used here.
    auto guard = id3lib::lock();
    auto tag = id3lib::parse(f);
    const ID3_Frame* frame = firstFrame(*tag, ID3FID_PICTURE);
    if (!frame || !frame->GetField(ID3FN_PICTURETYPE))
        return std::nullopt;
    return int(frame->GetField(ID3FN_PICTURETYPE)->Get());
}

// What a frame id stands for when the frames of two renderings are
// compared: the versions shape a date and the involved people into frames
// of their own (TYER, TDAT and TIME, or TDRC; IPLS, or TIPL and TMCL).
QByteArray kindOf(const QByteArray& id)
{
    if (id == "TYER" || id == "TDAT" || id == "TIME" || id == "TDRC")
        return "date";
    if (id == "IPLS" || id == "TIPL" || id == "TMCL")
        return "people";
    // A TORY is written as TDOR in a 2.4 tag, so the two must count as the same kind.
    if (id == "TDOR")
        return "TORY";
    return id;
}

// Kinds whose number of frames depends on the version written.
bool countsOnce(const QByteArray& kind)
{
    // A 2.3 tag with TYER, TDAT and TIME has three "date" frames, while a 2.4 tag holds the same
    // date in one TDRC. Comparing their numbers would report a loss where there is none.
    return kind == "date" || kind == "people";
}

} // namespace

// Stores the kind and not the id, so that a change to TYER also accounts for a TDRC that is gone
// from the rendering.
void Id3v2Tag::touch(const QByteArray& id)
{
    const QByteArray kind = kindOf(id);
    if (!m_touched.contains(kind))
        m_touched.append(kind);
}

// Counts the frames of each kind before and after. If two APIC, a TYER and a TDAT were read and
// the rendering has one APIC and a TDRC, the result is "APIC" alone: two pictures were needed, but
// one date frame is enough.
QList<QByteArray> Id3v2Tag::framesLostIn(const QByteArray& rendered) const
{
    QHash<QByteArray, int> now;
    for (const QByteArray& id : id3v2::frameIds(rendered))
        ++now[kindOf(id)];
    QHash<QByteArray, int> before;
    for (const Id3v2Frame& f : m_readFrames)
        ++before[kindOf(f.id)];
    QList<QByteArray> lost;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // A kind that was edited may have fewer frames on purpose, so it is not checked.
        if (m_touched.contains(it.key()))
            continue;
        const int need = countsOnce(it.key()) ? 1 : it.value();
        if (now.value(it.key()) < need)
            lost.append(it.key());
    }
    // QHash has no fixed order; sorting makes the result the same from run to run.
    std::sort(lost.begin(), lost.end());
    return lost;
}

// Any value but 3 or 4 means "as the tag was": a 2.4 tag stays 2.4, while a 2.2 tag, or no tag at
// all, becomes 2.3.
int Id3v2Tag::versionToWrite(int wanted) const
{
    if (wanted == 3 || wanted == 4)
        return wanted;
    return m_image.majorVersion == 4 ? 4 : 3;
}

QByteArray Id3v2Tag::render(int wanted) const
{
    // Without frames the result is empty bytes, not a header with nothing behind it.
    if (m_image.frames.isEmpty())
        return {};
    // The date goes along as text because the 2.3 frames cannot hold all of it, such as the
    // seconds.
    if (versionToWrite(wanted) == 4)
        return id3v2::renderTag24(m_image, m_writtenDate);
    return id3v2::renderTag(id3v2::withOneInvolvedPeopleList(m_image.frames), 0);
}

Id3v2Tag Id3v2Tag::fromRegion(const QByteArray& region, id3v2::FrameSizes sizes)
{
    Id3v2Tag tag;
    tag.m_image = id3v2::parse(region, sizes);
    if (tag.m_image.majorVersion == 2) {
        const qsizetype read = tag.m_image.frames.size();
        auto guard = id3lib::lock();
        tag.m_image.frames = id3lib::convertV22(tag.m_image.frames, tag.m_image.problems);
        // A frame no 2.3 frame stands for cannot be written back.
        tag.m_image.framesLeftOut += int(std::max<qsizetype>(0, read - tag.m_image.frames.size()));
    }
    // The copy is taken after the conversion from 2.2, so framesLostIn compares ids of the same
    // form and does not report each old id as lost.
    tag.m_readFrames = tag.m_image.frames;
    return tag;
}

// Picks the comment a user sees: the first without a description, else the first that is not data,
// else, for reading only, the ID3v1 copy. With the descriptions "iTunNORM", "note" and "" in that
// order it returns the third. For writing, the ID3v1 copy is never the target, so setComment adds
// a new comment beside it. Returns -1 when nothing fits; frames that cannot be read are passed
// over.
int Id3v2Tag::commentIndex(bool forWriting) const
{
    int undescribed = -1;
    int userComment = -1;
    int v1Copy = -1;
    for (int i = 0; i < m_image.frames.size(); ++i) {
        if (m_image.frames[i].id != "COMM")
            continue;
        const auto d = describedOf(m_image.frames[i]);
        if (!d)
            continue;
        if (d->description.isEmpty()) {
            undescribed = i;
            // Nothing later can outrank the first comment without a description.
            break;
        }
        if (userComment < 0 && !isDataComment(d->description))
            userComment = i;
        if (v1Copy < 0 && d->description == QLatin1String(kV1CommentDescription))
            v1Copy = i;
    }
    if (undescribed >= 0)
        return undescribed;
    if (userComment >= 0 || forWriting)
        return userComment;
    return v1Copy;
}

// Goes through the frames once, remembering the first of each field, and decodes the texts
// afterwards. The pointers refer to elements of m_image.frames, so the list must not change in
// between.
void Id3v2Tag::readRow(structID3v2x& out, bool lyricsElsewhere) const
{
    bool lyrics = false;
    bool picture = false;
    const Id3v2Frame* texts[7] = {};
    // The positions carry meaning below: 1 to 4 are the artist in order of preference, 5 is the
    // album and 6 the year.
    static const char* const kIds[7] = { "TIT2", "TPE1", "TPE2", "TPE3", "TCOM", "TALB", "TYER" };
    const Id3v2Frame* track = nullptr;
    const Id3v2Frame* genre = nullptr;
    const Id3v2Frame* recorded = nullptr; // a TDRC kept in a 2.3 tag
    // The first frame of each field beyond the listed seven.
    const Id3v2Frame* more[MoreTexts::kCount] = {};
    for (const Id3v2Frame& f : m_image.frames) {
        // Opaque frames show nothing: an encrypted USLT does not count as lyrics in the row, nor
        // an encrypted APIC as a picture.
        if (f.isOpaque())
            continue;
        if (f.id == "USLT") {
            lyrics = true;
        } else if (f.id == "APIC") {
            picture = picture || pictureHasData(f.data);
        } else if (f.id == "TRCK") {
            track = track ? track : &f;
        } else if (f.id == "TCON") {
            genre = genre ? genre : &f;
        } else if (f.id == "TDRC") {
            recorded = recorded ? recorded : &f;
        } else {
            for (int k = 0; k < 7; ++k)
                if (!texts[k] && f.id == kIds[k])
                    texts[k] = &f;
            if (f.id.startsWith('T')) {
                for (int k = kListedFieldCount; k < kTagFieldCount; ++k) {
                    const TagFieldInfo& info = kTagFields[std::size_t(k)];
                    if (!more[info.moreIndex] && f.id == info.frameId)
                        more[info.moreIndex] = &f;
                }
            }
        }
    }
    auto textOf = [](const Id3v2Frame* f) { return f ? id3v2text::joined(f->data) : QString(); };
    out.title = textOf(texts[0]);
    // The lead artist, else the band, the conductor or the composer.
    out.artist.clear();
    for (int k = 1; k <= 4 && out.artist.isEmpty(); ++k)
        out.artist = textOf(texts[k]);
    out.album = textOf(texts[5]);
    // A TYER wins whenever there is one; the TDRC is consulted only without it, and gives its
    // first four digits.
    out.year = texts[6] ? textOf(texts[6]) : yearOfTimestamp(textOf(recorded));
    out.track = textOf(track);
    if (genre) {
        // The values of a 2.4 frame as it was read: its codes are named one
        // by one.
        const bool read24 = genre->origin >= 0 && genre->origin < m_image.originals.size()
            && m_image.originParts.value(genre->origin) == 1;
        // Conversion to 2.3 joined the values, "17" and "Jazz" into "(17)Jazz", while the original
        // still has them apart. It is used only while originParts says exactly one frame came of
        // it; a genre set since then has origin -1 and is read from its own body.
        const QByteArray& body = read24 ? m_image.originals[genre->origin].data : genre->data;
        QStringList names;
        for (const QString& v : id3v2text::values(body))
            names << GenreDisplayName(v);
        out.genre = names.join(QLatin1Char('/'));
    } else {
        out.genre.clear();
    }
    const int c = commentIndex(false);
    // commentIndex returns only frames that describedOf can read, so the result can be used
    // without another test.
    out.comment = c >= 0 ? describedOf(m_image.frames[c])->text : QString();
    // `out` may still hold another row; without this, fields missing from this tag would keep
    // their old texts.
    out.more.clear();
    for (int k = 0; k < MoreTexts::kCount; ++k)
        if (more[k])
            out.more.set(k, textOf(more[k]));
    out.noLyrics = (lyrics || lyricsElsewhere) ? 0 : 1;
    out.noPicture = picture ? 0 : 1;
    out.noTag = hadTag() ? 0 : 1;
}

// Steps over the encoding, MIME type, picture type and description and asks whether a byte is
// left. For "image/png" in Latin-1 with an empty description, the MIME type ends at index 10, the
// description at 12, and the data must start at 13: a body of 13 bytes has no picture. A missing
// terminator also gives false.
bool Id3v2Tag::pictureHasData(const QByteArray& d)
{
    if (d.size() < 2)
        return false;
    const int enc = uchar(d[0]);
    const qsizetype mimeEnd = d.indexOf('\0', 1);
    if (mimeEnd < 0)
        return false;
    qsizetype pos = mimeEnd + 2; // NUL and picture type
    if (enc == 1 || enc == 2) {
        // Moves by whole UTF-16 units, so that the zero half of one character and the zero half of
        // the next are not taken for the terminator.
        while (pos + 1 < d.size() && !(d[pos] == 0 && d[pos + 1] == 0))
            pos += 2;
        pos += 2;
    } else {
        const qsizetype z = d.indexOf('\0', pos);
        if (z < 0)
            return false;
        pos = z + 1;
    }
    return pos < d.size();
}

// Must cover each id that readRow looks for: readPlainRow drops the others, and a field missing
// here would come out empty by that route alone.
bool Id3v2Tag::isRowFrame(const char* id)
{
    // The frames readRow reads.
    static const char* const kRowIds[]
        = { "TIT2", "TPE1", "TPE2", "TPE3", "TCOM", "TALB", "TYER", "TDRC", "TRCK", "TCON", "COMM", "USLT", "APIC" };
    for (const char* wanted : kRowIds)
        if (memcmp(id, wanted, 4) == 0)
            return true;
    for (const TagFieldInfo& info : kTagFields)
        if (memcmp(id, info.frameId, 4) == 0)
            return true;
    return false;
}

bool Id3v2Tag::hasPlainHeader(const QByteArray& region)
{
    const auto* h = reinterpret_cast<const unsigned char*>(region.constData());
    const std::int64_t total = id3v2::tagSizeFromHeader(h, region.size());
    // The test of `total` comes first: it is 0 for a region too short to have a header, and then
    // h[3] and h[5] are not read. Flags of 0 mean that the frames start right after the header and
    // are not unsynchronised.
    return total > 0 && h[3] == 3 && h[5] == 0 && total <= region.size();
}

// A shortcut for simple 2.3 tags that reads the row without copying frame bodies. On anything
// unusual it returns false before `out` is changed, so the caller can still take the full parse.
bool Id3v2Tag::readPlainRow(const QByteArray& region, structID3v2x& out, bool lyricsElsewhere)
{
    if (!hasPlainHeader(region))
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(region.constData()) + id3v2::kHeaderSize;
    // `b` is already past the header, so this steps back to the size field at offset 6. The result
    // counts the bytes after the header, as `pos` does.
    const qsizetype n = qsizetype(id3v2::syncsafe(b - id3v2::kHeaderSize + 6));
    Id3v2Tag tag;
    tag.m_image.majorVersion = 3;
    tag.m_image.regionSize = id3v2::kHeaderSize + n;
    qsizetype pos = 0;
    while (pos + 10 <= n) {
        if (b[pos] == 0)
            break; // padding
        const char* id = reinterpret_cast<const char*>(b + pos);
        if (!id3v2::isFrameId(id, 4))
            return false;
        const std::uint32_t size = (std::uint32_t(b[pos + 4]) << 24) | (std::uint32_t(b[pos + 5]) << 16)
            | (std::uint32_t(b[pos + 6]) << 8) | b[pos + 7];
        // Refuses an empty body or one with a single byte, a frame that runs past the tag, and any
        // format flag (compression, encryption, grouping), since each of these needs the full
        // parser.
        if (size <= 1 || qsizetype(size) > n - pos - 10 || b[pos + 9] != 0)
            return false;
        if (isRowFrame(id)) {
            Id3v2Frame frame;
            frame.id = QByteArray::fromRawData(id, 4);
            // Keeps the three status flags of the first flag byte. The second is known to be 0, so
            // no frame built here is opaque.
            frame.flags = std::uint16_t(b[pos + 8] << 8) & 0xE000;
            frame.data = QByteArray::fromRawData(id + 10, qsizetype(size));
            tag.m_image.frames.append(frame);
        }
        pos += 10 + qsizetype(size);
    }
    // The frames point into `region`, which outlives this call.
    tag.readRow(out, lyricsElsewhere);
    return true;
}

bool Id3v2Tag::hasLyrics() const
{
    // Goes by the id alone, so an opaque USLT counts here, although lyrics() cannot read it and
    // moves on to the next.
    return m_image.contains("USLT");
}

QString Id3v2Tag::lyrics() const
{
    for (const Id3v2Frame& f : m_image.frames) {
        if (f.id != "USLT")
            continue;
        if (const auto d = describedOf(f))
            return d->text;
    }
    return {};
}

// Returns the first readable picture of this type, or nullopt. Opaque frames are skipped.
std::optional<Id3v2Tag::Picture> Id3v2Tag::picture(int type) const
{
    for (const Id3v2Frame& f : m_image.frames) {
        if (f.id != "APIC" || f.isOpaque())
            continue;
        auto guard = id3lib::lock();
        auto tag = id3lib::parse(f);
        const ID3_Frame* frame = firstFrame(*tag, ID3FID_PICTURE);
        if (!frame || int(frame->GetField(ID3FN_PICTURETYPE)->Get()) != type)
            continue;
        Picture p;
        p.type = type;
        const ID3_Field* mime = frame->GetField(ID3FN_MIMETYPE);
        // The raw text need not end in a NUL within its field, so the field's size bounds the
        // search for one.
        if (mime && mime->GetRawText())
            p.mimeType = QString::fromLatin1(mime->GetRawText(), qsizetype(strnlen(mime->GetRawText(), mime->Size())));
        p.description = id3lib::text(frame, ID3FN_DESCRIPTION);
        const ID3_Field* data = frame->GetField(ID3FN_DATA);
        if (data && data->GetRawBinary())
            p.data = QByteArray(reinterpret_cast<const char*>(data->GetRawBinary()), qsizetype(data->Size()));
        return p;
    }
    return std::nullopt;
}

// Removes the frames with these ids and reports where the first one stood, or -1 if there was
// none. That index stays right for insertFrames, because everything removed lay at or behind it.
// The kinds count as touched even when no frame matches.
void Id3v2Tag::removeFrames(std::initializer_list<const char*> ids, int* firstIndex)
{
    int first = -1;
    for (const char* id : ids)
        touch(id);
    for (int i = 0; i < m_image.frames.size();) {
        bool match = false;
        for (const char* id : ids)
            match = match || m_image.frames[i].id == id;
        if (match) {
            if (first < 0)
                first = i;
            // The next frame slides into place `i`, so `i` moves on only when nothing was removed.
            m_image.frames.removeAt(i);
            m_modified = true;
        } else {
            ++i;
        }
    }
    if (firstIndex)
        *firstIndex = first;
}

void Id3v2Tag::insertFrames(const QList<Id3v2Frame>& frames, int at)
{
    // A position of -1, which removeFrames gives when it found nothing, means the end of the tag.
    if (at < 0 || at > m_image.frames.size())
        at = int(m_image.frames.size());
    for (const Id3v2Frame& f : frames) {
        touch(f.id);
        // Advancing `at` keeps the given order; with a fixed position the frames would end up
        // reversed.
        m_image.frames.insert(at++, f);
    }
    m_modified = true;
}

// An empty text only removes. Otherwise the new frame takes the place of the first one removed, or
// goes to the end.
void Id3v2Tag::replaceWithText(std::initializer_list<const char*> removeIds, const char* id, const QString& text)
{
    int at = -1;
    removeFrames(removeIds, &at);
    if (!text.isEmpty())
        insertFrames(makeTextFrame(id, text), at);
    m_modified = true;
}

void Id3v2Tag::set(TagField field, const QString& text, EmptyComment empty)
{
    const TagFieldInfo& info = tagFieldInfo(field);
    switch (info.rule) {
    case FieldRule::Year:
        // A text that setYear refuses leaves the tag as it was.
        setYear(text);
        return;
    case FieldRule::Comment:
        setComment(text, empty);
        return;
    case FieldRule::Text:
    case FieldRule::Track:
    case FieldRule::Genre:
        // One frame per field: the artist is the lead artist only, the
        // band, conductor and composer are facts of their own.
        replaceWithText({ info.frameId }, info.frameId, text);
        return;
    }
}

// "2004-05-17" gives "2004"; "200" and "20x4" give an empty text.
QString Id3v2Tag::yearOfTimestamp(const QString& stamp)
{
    const QString year = stamp.trimmed().left(4);
    if (year.size() != 4)
        return {};
    for (QChar c : year)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return year;
}

bool Id3v2Tag::isYearText(const QString& text)
{
    // yyyy, yyyy-MM, yyyy-MM-dd, yyyy-MM-ddTHH, yyyy-MM-ddTHH:mm, yyyy-MM-ddTHH:mm:ss
    static const QString kPattern = QStringLiteral("dddd-dd-ddTdd:dd:dd");
    static const int kLengths[] = { 4, 7, 10, 13, 16, 19 };
    if (std::find(std::begin(kLengths), std::end(kLengths), int(text.size())) == std::end(kLengths))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A 'd' in the pattern asks for a digit, any other character for itself. "2004-05" is
        // checked against "dddd-dd", the start of the pattern.
        const QChar want = kPattern[i];
        if (want == QLatin1Char('d') ? !(text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) : text[i] != want)
            return false;
    }
    // Only dates and times that exist: a month of 1 to 12, a day within its
    // month (29 February in leap years), hours to 23, minutes and seconds
    // to 59.
    auto number = [&](int at) { return text.mid(at, 2).toInt(); };
    const int year = text.left(4).toInt();
    if (text.size() >= 7 && (number(5) < 1 || number(5) > 12))
        return false;
    if (text.size() >= 10) {
        static const int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
        const int month = number(5);
        // 2000 and 2004 are leap years, 1900 is not.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        // The month was found to be 1 to 12 above, so the index stays within the table; the order
        // of the two tests matters.
        const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
        if (number(8) < 1 || number(8) > days)
            return false;
    }
    if (text.size() >= 13 && number(11) > 23)
        return false;
    if (text.size() >= 16 && number(14) > 59)
        return false;
    if (text.size() >= 19 && number(17) > 59)
        return false;
    return true;
}

// Accepts an empty text, which removes the date, or one of the forms of isYearText. Anything else
// returns false before the tag is touched.
bool Id3v2Tag::setYear(const QString& text)
{
    if (!text.isEmpty() && !isYearText(text))
        return false;
    structID3v2x shown;
    // Compares with the year as readRow shows it, which may come from a TDRC and not from a TYER.
    readRow(shown, false);
    const QString oldYear = shown.year;
    const QString year = text.left(4);
    if (!text.isEmpty() && text == oldYear)
        return true; // nothing changes: the date and time stay as they are
    int at = -1;
    // A TDRC that a 2.3 tag holds beside (or instead of) TYER goes too:
    // one year, never two that disagree.
    if (text.size() == 4 && year == oldYear) {
        // The same year: its date and time stay.
        removeFrames({ "TYER", "TDRC" }, &at);
    } else {
        removeFrames({ "TYER", "TDAT", "TIME", "TDRC" }, &at);
    }
    // Keeps what TYER, TDAT and TIME cannot express, such as a month without a day, an hour
    // without minutes, or seconds. render passes it on for a 2.4 tag.
    m_writtenDate = text;
    m_modified = true;
    if (text.isEmpty())
        return true;
    QList<Id3v2Frame> made = makeTextFrame("TYER", year);
    // "2004-05-17T20:15" becomes TYER "2004", TDAT "1705" (day, then month) and TIME "2015".
    // Shorter texts make fewer frames: "2004-05" gives a TYER only.
    if (text.size() >= 10)
        made += makeTextFrame("TDAT", text.mid(8, 2) + text.mid(5, 2));
    if (text.size() >= 16)
        made += makeTextFrame("TIME", text.mid(11, 2) + text.mid(14, 2));
    insertFrames(made, at);
    return true;
}

void Id3v2Tag::setComment(const QString& text, EmptyComment empty)
{
    // Noted up front, because replacing in place and the removal loop below change the list
    // without insertFrames or removeFrames.
    touch("COMM");
    const int target = commentIndex(true);
    if (!text.isEmpty()) {
        // The comment shown is replaced in place, keeping its language and
        // description; every other comment stays.
        Id3v2Frame frame;
        frame.id = "COMM";
        if (target >= 0) {
            // commentIndex returned this frame, so its body is known to be readable.
            const auto d = describedOf(m_image.frames[target]);
            frame.data = id3v2text::describedBody(d->language, d->description, text);
            m_image.frames[target] = frame;
        } else {
            frame.data = id3v2text::describedBody(languageFor(m_image.frames, "COMM"), QString(), text);
            int at = -1;
            const QList<int> comments = m_image.indicesOf("COMM");
            // A new comment goes behind the last COMM; with none in the tag, `at` stays -1 and it
            // goes to the end.
            if (!comments.isEmpty())
                at = comments.last() + 1;
            insertFrames({ frame }, at);
        }
        m_modified = true;
        return;
    }
    // An empty comment: the comment shown and the comments without a
    // description go; copying removes every comment but the data iTunes
    // keeps in its own.
    for (int i = int(m_image.frames.size()) - 1; i >= 0; --i) {
        const Id3v2Frame& f = m_image.frames[i];
        if (f.id != "COMM")
            continue;
        bool remove = i == target;
        const auto d = describedOf(f);
        // Comments that cannot be read go too: without a description they cannot be told to be
        // iTunes data.
        if (empty == EmptyComment::RemoveAll)
            remove = !d || !isItunesData(d->description);
        else if (d && d->description.isEmpty())
            remove = true;
        if (remove)
            m_image.frames.removeAt(i);
    }
    m_modified = true;
}

void Id3v2Tag::setLyrics(const QString& text)
{
    // Must be read before the removal, since the language comes from the USLT frames about to go.
    const QByteArray language = languageFor(m_image.frames, "USLT");
    int at = -1;
    removeFrames({ "USLT" }, &at);
    if (!text.isEmpty()) {
        Id3v2Frame frame;
        frame.id = "USLT";
        frame.data = id3v2text::describedBody(language, QString(), text);
        insertFrames({ frame }, at);
    }
    m_modified = true;
}

void Id3v2Tag::removeAllLyrics()
{
    removeFrames({ "USLT" });
    m_modified = true;
}

Id3v2Frame Id3v2Tag::pictureFrame(const QByteArray& data, const QString& mimeType, int type, const QString& description)
{
    auto guard = id3lib::lock();
    ID3_Frame frame(ID3FID_PICTURE);
    // The encoding is chosen from the description before the description itself is set.
    id3lib::setEncodingFor(&frame, { description });
    frame.GetField(ID3FN_MIMETYPE)->Set(mimeType.toLatin1().constData());
    frame.GetField(ID3FN_PICTURETYPE)->Set(uint32(type));
    id3lib::setText(&frame, ID3FN_DESCRIPTION, description);
    frame.GetField(ID3FN_DATA)->Set(reinterpret_cast<const uchar*>(data.constData()), std::size_t(data.size()));
    return id3lib::render(frame, std::size_t(data.size()));
}

// Replaces the readable pictures of this type with one, in the place of the first. Pictures of
// other types and opaque ones stay.
void Id3v2Tag::addPicture(const Id3v2Frame& picture, int type)
{
    touch("APIC");
    int at = -1;
    for (int i = 0; i < m_image.frames.size();) {
        const Id3v2Frame& f = m_image.frames[i];
        if (f.id == "APIC" && !f.isOpaque() && pictureType(f) == type) {
            if (at < 0)
                at = i;
            m_image.frames.removeAt(i);
        } else {
            ++i;
        }
    }
    insertFrames({ picture }, at);
    m_modified = true;
}

int Id3v2Tag::removeAllPictures()
{
    const int before = int(m_image.frames.size());
    removeFrames({ "APIC" });
    m_modified = true;
    // Removal goes by id, so opaque APIC frames are counted as well.
    return before - int(m_image.frames.size());
}

// Removes at most one picture, the first readable one of this type. When there is none it returns
// false and leaves m_modified alone, though "APIC" still counts as touched.
bool Id3v2Tag::removeFirstPicture(int type)
{
    touch("APIC");
    for (int i = 0; i < m_image.frames.size(); ++i) {
        const Id3v2Frame& f = m_image.frames[i];
        if (f.id == "APIC" && !f.isOpaque() && pictureType(f) == type) {
            m_image.frames.removeAt(i);
            m_modified = true;
            return true;
        }
    }
    return false;
}

} // namespace zr
