#include "tags/Id3v2Tag.h"

#include "tags/Id3lib.h"

#include <id3/misc_support.h>

namespace zr {

namespace {

const char* const kV1CommentDescription = "ID3v1 Comment";

struct TextFrameKind {
    const char* id;
    ID3_FrameID frameId;
};

constexpr TextFrameKind kTextFrames[] = {
    { "TIT2", ID3FID_TITLE },
    { "TPE1", ID3FID_LEADARTIST },
    { "TPE2", ID3FID_BAND },
    { "TPE3", ID3FID_CONDUCTOR },
    { "TCOM", ID3FID_COMPOSER },
    { "TALB", ID3FID_ALBUM },
    { "TYER", ID3FID_YEAR },
    { "TRCK", ID3FID_TRACKNUM },
    { "TCON", ID3FID_CONTENTTYPE },
};

ID3_FrameID frameIdOf(const char* id)
{
    for (const TextFrameKind& k : kTextFrames)
        if (qstrcmp(k.id, id) == 0)
            return k.frameId;
    return ID3FID_NOFRAME;
}

// The first frame of id3lib's view with this id, in tag order.
const ID3_Frame* firstFrame(ID3_Tag& tag, ID3_FrameID id)
{
    std::unique_ptr<ID3_Tag::Iterator> it(tag.CreateIterator());
    while (const ID3_Frame* f = it->GetNext())
        if (f->GetID() == id)
            return f;
    return nullptr;
}

QList<Id3v2Frame> makeTextFrame(const char* id, const QString& text)
{
    auto guard = id3lib::lock();
    ID3_Frame frame(frameIdOf(id));
    id3lib::setEncodingFor(&frame, { text });
    id3lib::setText(&frame, ID3FN_TEXT, text);
    return { id3lib::render(frame) };
}

QList<Id3v2Frame> makeDescribedText(ID3_FrameID id, const QString& text)
{
    auto guard = id3lib::lock();
    ID3_Frame frame(id);
    id3lib::setEncodingFor(&frame, { text });
    frame.GetField(ID3FN_LANGUAGE)->Set("XXX");
    id3lib::setText(&frame, ID3FN_DESCRIPTION, QString());
    id3lib::setText(&frame, ID3FN_TEXT, text);
    return { id3lib::render(frame, std::size_t(text.size()) * 2) };
}

// The description of a COMM frame; nullopt when id3lib cannot read it.
std::optional<QString> commentDescription(const Id3v2Frame& f)
{
    auto guard = id3lib::lock();
    auto tag = id3lib::parse(f);
    const ID3_Frame* frame = firstFrame(*tag, ID3FID_COMMENT);
    if (!frame)
        return std::nullopt;
    return id3lib::text(frame, ID3FN_DESCRIPTION);
}

std::optional<int> pictureType(const Id3v2Frame& f)
{
    auto guard = id3lib::lock();
    auto tag = id3lib::parse(f);
    const ID3_Frame* frame = firstFrame(*tag, ID3FID_PICTURE);
    if (!frame || !frame->GetField(ID3FN_PICTURETYPE))
        return std::nullopt;
    return int(frame->GetField(ID3FN_PICTURETYPE)->Get());
}

// Whether an APIC body carries picture data (after encoding, MIME type,
// picture type and description).
bool pictureHasData(const QByteArray& d)
{
    if (d.size() < 2)
        return false;
    const int enc = uchar(d[0]);
    const qsizetype mimeEnd = d.indexOf('\0', 1);
    if (mimeEnd < 0)
        return false;
    qsizetype pos = mimeEnd + 2; // NUL and picture type
    if (enc == 1 || enc == 2) {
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

} // namespace

Id3v2Tag Id3v2Tag::fromRegion(const QByteArray& region)
{
    Id3v2Tag tag;
    tag.m_image = id3v2::parse(region);
    if (tag.m_image.majorVersion == 2) {
        auto guard = id3lib::lock();
        tag.m_image.frames = id3lib::convertV22(tag.m_image.frames, tag.m_image.problems);
    }
    return tag;
}

void Id3v2Tag::readRow(structID3v2x& out, bool lyricsElsewhere) const
{
    QList<Id3v2Frame> wanted;
    bool lyrics = false;
    bool picture = false;
    for (const Id3v2Frame& f : m_image.frames) {
        if (f.id == "USLT")
            lyrics = true;
        else if (f.id == "APIC")
            picture = picture || (!f.isEncrypted() && pictureHasData(f.data));
        else if (f.id == "COMM" || frameIdOf(f.id.constData()) != ID3FID_NOFRAME)
            wanted.append(f);
    }
    {
        auto guard = id3lib::lock();
        auto tag = id3lib::parse(wanted);
        out.title = id3lib::text(firstFrame(*tag, ID3FID_TITLE), ID3FN_TEXT);
        const ID3_Frame* artist = nullptr;
        for (ID3_FrameID id : { ID3FID_LEADARTIST, ID3FID_BAND, ID3FID_CONDUCTOR, ID3FID_COMPOSER })
            if (!artist)
                artist = firstFrame(*tag, id);
        out.artist = id3lib::text(artist, ID3FN_TEXT);
        out.album = id3lib::text(firstFrame(*tag, ID3FID_ALBUM), ID3FN_TEXT);
        out.year = id3lib::text(firstFrame(*tag, ID3FID_YEAR), ID3FN_TEXT);
        out.track = id3lib::text(firstFrame(*tag, ID3FID_TRACKNUM), ID3FN_TEXT);
        out.genre = id3lib::text(firstFrame(*tag, ID3FID_CONTENTTYPE), ID3FN_TEXT);
        // The first comment, or the one after it when the first is the copy
        // of the ID3v1 comment that other taggers add.
        const ID3_Frame* first = nullptr;
        const ID3_Frame* second = nullptr;
        std::unique_ptr<ID3_Tag::Iterator> it(tag->CreateIterator());
        while (const ID3_Frame* f = it->GetNext()) {
            if (f->GetID() != ID3FID_COMMENT)
                continue;
            if (!first)
                first = f;
            else if (!second)
                second = f;
        }
        const ID3_Frame* comment = first;
        if (first && second && id3lib::text(first, ID3FN_DESCRIPTION) == QLatin1String(kV1CommentDescription))
            comment = second;
        out.comment = id3lib::text(comment, ID3FN_TEXT);
    }
    out.noLyrics = (lyrics || lyricsElsewhere) ? 0 : 1;
    out.noPicture = picture ? 0 : 1;
    out.noTag = hadTag() ? 0 : 1;
}

bool Id3v2Tag::hasLyrics() const
{
    return m_image.contains("USLT");
}

QString Id3v2Tag::lyrics() const
{
    for (const Id3v2Frame& f : m_image.frames) {
        if (f.id != "USLT")
            continue;
        auto guard = id3lib::lock();
        auto tag = id3lib::parse(f);
        return id3lib::text(firstFrame(*tag, ID3FID_UNSYNCEDLYRICS), ID3FN_TEXT);
    }
    return {};
}

std::optional<Id3v2Tag::Picture> Id3v2Tag::picture(int type) const
{
    for (const Id3v2Frame& f : m_image.frames) {
        if (f.id != "APIC" || f.isEncrypted())
            continue;
        auto guard = id3lib::lock();
        auto tag = id3lib::parse(f);
        const ID3_Frame* frame = firstFrame(*tag, ID3FID_PICTURE);
        if (!frame || int(frame->GetField(ID3FN_PICTURETYPE)->Get()) != type)
            continue;
        Picture p;
        p.type = type;
        const ID3_Field* mime = frame->GetField(ID3FN_MIMETYPE);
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

void Id3v2Tag::removeFrames(std::initializer_list<const char*> ids, int* firstIndex)
{
    int first = -1;
    for (int i = 0; i < m_image.frames.size();) {
        bool match = false;
        for (const char* id : ids)
            match = match || m_image.frames[i].id == id;
        if (match) {
            if (first < 0)
                first = i;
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
    if (at < 0 || at > m_image.frames.size())
        at = int(m_image.frames.size());
    for (const Id3v2Frame& f : frames)
        m_image.frames.insert(at++, f);
    m_modified = true;
}

void Id3v2Tag::replaceWithText(std::initializer_list<const char*> removeIds, const char* id, const QString& text)
{
    int at = -1;
    removeFrames(removeIds, &at);
    if (!text.isEmpty())
        insertFrames(makeTextFrame(id, text), at);
    m_modified = true;
}

void Id3v2Tag::setTitle(const QString& text)
{
    replaceWithText({ "TIT2" }, "TIT2", text);
}

void Id3v2Tag::setArtist(const QString& text)
{
    replaceWithText({ "TPE1", "TPE2", "TPE3", "TCOM" }, "TPE1", text);
}

void Id3v2Tag::setAlbum(const QString& text)
{
    replaceWithText({ "TALB" }, "TALB", text);
}

void Id3v2Tag::setYear(const QString& text)
{
    replaceWithText({ "TYER" }, "TYER", text);
}

void Id3v2Tag::setTrack(const QString& text)
{
    replaceWithText({ "TRCK" }, "TRCK", text);
}

void Id3v2Tag::setGenre(const QString& text)
{
    replaceWithText({ "TCON" }, "TCON", text);
}

void Id3v2Tag::setComment(const QString& text, EmptyComment empty)
{
    const bool removeAll = text.isEmpty() && empty == EmptyComment::RemoveAll;
    int at = -1;
    for (int i = 0; i < m_image.frames.size();) {
        const Id3v2Frame& f = m_image.frames[i];
        bool remove = false;
        if (f.id == "COMM") {
            if (removeAll) {
                remove = true;
            } else if (!f.isEncrypted()) {
                const std::optional<QString> desc = commentDescription(f);
                remove = desc && desc->isEmpty();
            }
        }
        if (remove) {
            if (at < 0)
                at = i;
            m_image.frames.removeAt(i);
        } else {
            ++i;
        }
    }
    if (!text.isEmpty())
        insertFrames(makeDescribedText(ID3FID_COMMENT, text), at);
    m_modified = true;
}

void Id3v2Tag::setLyrics(const QString& text)
{
    int at = -1;
    removeFrames({ "USLT" }, &at);
    if (!text.isEmpty())
        insertFrames(makeDescribedText(ID3FID_UNSYNCEDLYRICS, text), at);
    m_modified = true;
}

void Id3v2Tag::removeAllLyrics()
{
    removeFrames({ "USLT" });
    m_modified = true;
}

void Id3v2Tag::addPicture(const QByteArray& data, const QString& mimeType, int type, const QString& description)
{
    int at = -1;
    for (int i = 0; i < m_image.frames.size();) {
        const Id3v2Frame& f = m_image.frames[i];
        if (f.id == "APIC" && !f.isEncrypted() && pictureType(f) == type) {
            if (at < 0)
                at = i;
            m_image.frames.removeAt(i);
        } else {
            ++i;
        }
    }
    QList<Id3v2Frame> made;
    {
        auto guard = id3lib::lock();
        ID3_Frame frame(ID3FID_PICTURE);
        id3lib::setEncodingFor(&frame, { description });
        frame.GetField(ID3FN_MIMETYPE)->Set(mimeType.toLatin1().constData());
        frame.GetField(ID3FN_PICTURETYPE)->Set(uint32(type));
        id3lib::setText(&frame, ID3FN_DESCRIPTION, description);
        frame.GetField(ID3FN_DATA)->Set(reinterpret_cast<const uchar*>(data.constData()), std::size_t(data.size()));
        made.append(id3lib::render(frame, std::size_t(data.size())));
    }
    insertFrames(made, at);
    m_modified = true;
}

int Id3v2Tag::removeAllPictures()
{
    const int before = int(m_image.frames.size());
    removeFrames({ "APIC" });
    m_modified = true;
    return before - int(m_image.frames.size());
}

bool Id3v2Tag::removeFirstPicture(int type)
{
    for (int i = 0; i < m_image.frames.size(); ++i) {
        const Id3v2Frame& f = m_image.frames[i];
        if (f.id == "APIC" && !f.isEncrypted() && pictureType(f) == type) {
            m_image.frames.removeAt(i);
            m_modified = true;
            return true;
        }
    }
    return false;
}

} // namespace zr
