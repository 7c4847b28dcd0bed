// Reading a tag region: the header, the extended header, the walk from
// frame to frame of a 2.2, 2.3 or 2.4 tag (flags, unsynchronisation,
// compressed and encrypted frames, the two size layouts of 2.4), and what
// could not be kept, named in the image's problems.
#include "tags/Id3v2FrameBytes.h"

#include <QString>
#include <algorithm>

namespace zr::id3v2 {

namespace {

// Frames of at most this many bytes hold nothing.
constexpr int kEmptyFrameSize = 1;

struct WalkResult {
    QList<Id3v2Frame> frames;
    QList<Id3v2Frame> originals;
    QList<int> originParts;
    QStringList problems;
    int framesLeftOut = 0;
    bool clean = true; // ended at padding or exactly at the end
};

// Inflates a compressed frame's payload in place, within its own limit and
// what is left of the tag's budget; false (with the problem recorded) when
// the frame cannot be read: it is then kept as stored.
bool inflateWithin(const QByteArray& in, std::uint32_t declared, const QByteArray& id, QByteArray& payload,
    WalkResult& r, std::int64_t& inflatedTotal)
{
    if (declared == 0 || declared > kMaxInflatedSize) {
        // Nothing, or an absurd size: no writer declares either.
        r.problems
            << QStringLiteral("compressed frame %1 is damaged; it is kept as it is").arg(QString::fromLatin1(id));
        return false;
    }
    QByteArray inflated;
    switch (inflateFrame(in, std::min<std::int64_t>(declared, kMaxInflatedPerTag - inflatedTotal), inflated)) {
    case Inflated::Ok:
        inflatedTotal += inflated.size();
        payload = inflated;
        return true;
    case Inflated::TooLarge:
        r.problems << QStringLiteral("compressed frame %1 is too large to read; it is kept as it is")
                          .arg(QString::fromLatin1(id));
        return false;
    case Inflated::Damaged:
        break;
    }
    r.problems << QStringLiteral("compressed frame %1 is damaged; it is kept as it is").arg(QString::fromLatin1(id));
    return false;
}

struct HeaderScan {
    bool whole = false; // ends at the end, or at padding of zero bytes only
    int frames = 0;
};

// Passes from frame header to frame header without reading the frames.
HeaderScan scanHeaders(const QByteArray& body, qsizetype pos, bool syncsafeSizes)
{
    HeaderScan r;
    const unsigned char* b = bytes(body);
    while (pos + 10 <= body.size()) {
        if (b[pos] == 0) {
            for (qsizetype i = pos; i < body.size(); ++i)
                if (b[i] != 0)
                    return r;
            r.whole = true;
            return r;
        }
        if (!isFrameId(body.constData() + pos, 4))
            return r;
        const std::uint32_t size = syncsafeSizes ? syncsafe(b + pos + 4) : be32(b + pos + 4);
        if (qsizetype(size) > body.size() - pos - 10)
            return r;
        ++r.frames;
        pos += 10 + qsizetype(size);
    }
    for (; pos < body.size(); ++pos)
        if (b[pos] != 0)
            return r;
    r.whole = true;
    return r;
}

// Walks the frames of a 2.3 or 2.4 body.
WalkResult walkFrames(const QByteArray& body, qsizetype start, int major, bool syncsafeSizes, bool tagUnsync)
{
    WalkResult r;
    const unsigned char* b = bytes(body);
    qsizetype pos = start;
    bool hasYear = false;
    std::int64_t inflatedTotal = 0;
    QList<Id3v2Frame> raw;
    QList<Id3v2Frame> raw24; // 2.4: each frame of `raw` as the tag holds it
    while (pos + 10 <= body.size()) {
        if (b[pos] == 0)
            break; // padding
        if (!isFrameId(body.constData() + pos, 4)) {
            r.problems << QStringLiteral("unreadable bytes after the last frame were left out");
            r.clean = false;
            break;
        }
        const std::uint32_t size = syncsafeSizes ? syncsafe(b + pos + 4) : be32(b + pos + 4);
        const QByteArray id(body.constData() + pos, 4);
        if (qsizetype(size) > body.size() - pos - 10) {
            r.problems << QStringLiteral("frame %1 runs past the end of the tag and was left out")
                              .arg(QString::fromLatin1(id));
            ++r.framesLeftOut;
            r.clean = false;
            break;
        }
        const unsigned char statusFlags = b[pos + 8];
        const unsigned char formatFlags = b[pos + 9];
        QByteArray data = body.mid(pos + 10, size);
        pos += 10 + qsizetype(size);
        // A frame of 0 or 1 bytes holds nothing (at most a text encoding):
        // other readers pass over it, and so do we, without a word; it is
        // not written back.
        if (size <= kEmptyFrameSize)
            continue;
        Id3v2Frame frame;
        frame.id = id;
        if (major == 3) {
            const bool compressed = formatFlags & 0x80;
            const bool encrypted = formatFlags & 0x40;
            const bool grouped = formatFlags & 0x20;
            if (encrypted) {
                frame.flags = std::uint16_t((statusFlags << 8) | formatFlags);
                frame.data = data;
                raw.append(frame);
                continue;
            }
            // A compressed frame that does not inflate is kept as stored:
            // a write of other fields must not lose it.
            auto keepStored = [&] {
                frame.flags = std::uint16_t((statusFlags << 8) | formatFlags);
                frame.data = data;
                raw.append(frame);
            };
            qsizetype off = 0;
            std::uint32_t declared = 0;
            if (compressed) {
                if (data.size() < 4) {
                    r.problems << QStringLiteral("compressed frame %1 is damaged; it is kept as it is")
                                      .arg(QString::fromLatin1(id));
                    keepStored();
                    continue;
                }
                declared = be32(bytes(data));
                off = 4;
            }
            if (grouped)
                off += 1;
            QByteArray payload = data.mid(off);
            if (compressed) {
                // The declared size is the most the data may inflate to.
                if (!inflateWithin(payload, declared, id, payload, r, inflatedTotal)) {
                    keepStored();
                    continue;
                }
            }
            if (payload.isEmpty()) {
                r.problems << QStringLiteral("empty frame %1 was left out").arg(QString::fromLatin1(id));
                continue;
            }
            // Decoded to a single byte, it holds nothing either.
            if (payload.size() <= kEmptyFrameSize)
                continue;
            frame.flags = std::uint16_t(statusFlags << 8) & 0xE000;
            frame.data = payload;
            raw.append(frame);
        } else {
            const bool grouped = formatFlags & 0x40;
            const bool compressed = formatFlags & 0x08;
            const bool encrypted = formatFlags & 0x04;
            const bool unsync = (formatFlags & 0x02) || tagUnsync;
            const bool lengthIndicator = formatFlags & 0x01;
            qsizetype off = 0;
            char group = 0, method = 0;
            if (grouped && off < data.size())
                group = data[off++];
            if (encrypted && off < data.size())
                method = data[off++];
            std::uint32_t declared = 0;
            if (lengthIndicator) {
                if (data.size() < off + 4) {
                    r.problems << QStringLiteral("frame %1 is damaged and was left out").arg(QString::fromLatin1(id));
                    ++r.framesLeftOut;
                    continue;
                }
                declared = syncsafe(bytes(data) + off);
                off += 4;
            }
            QByteArray payload = data.mid(off);
            if (unsync)
                payload = resynchronise(payload);
            // The status flags move from 2.4 positions (0x40, 0x20, 0x10) to
            // 2.3 positions (0x80, 0x40, 0x20).
            const std::uint16_t status23 = std::uint16_t((statusFlags & 0x70) << 1) << 8;
            if (encrypted) {
                QByteArray kept;
                std::uint16_t format23 = 0x40;
                if (compressed) {
                    format23 |= 0x80;
                    QByteArray size(4, '\0');
                    putBe32(reinterpret_cast<unsigned char*>(size.data()), declared);
                    kept += size;
                }
                kept += method;
                if (grouped) {
                    format23 |= 0x20;
                    kept += group;
                }
                frame.flags = status23 | format23;
                frame.data = kept + payload;
                raw.append(frame);
                raw24.append({ id, std::uint16_t((statusFlags << 8) | formatFlags | (tagUnsync ? 0x02 : 0)), data });
                continue;
            }
            if (compressed) {
                const QByteArray stored = payload;
                // As in 2.3, the declared size is the most the data may
                // inflate to: a frame whose data inflates to fewer bytes is
                // read (as other readers do), and it reads the same once it
                // is written back in 2.3 layout.
                if (!inflateWithin(payload, declared ? declared : kMaxInflatedSize, id, payload, r, inflatedTotal)) {
                    // Kept as stored, in 2.3 layout (decompressed size first),
                    // so that a write of other fields does not lose it.
                    QByteArray size(4, '\0');
                    putBe32(reinterpret_cast<unsigned char*>(size.data()), declared);
                    std::uint16_t format23 = 0x80;
                    QByteArray kept = size;
                    if (grouped) {
                        format23 |= 0x20;
                        kept += group;
                    }
                    frame.flags = status23 | format23;
                    frame.data = kept + stored;
                    raw.append(frame);
                    raw24.append(
                        { id, std::uint16_t((statusFlags << 8) | formatFlags | (tagUnsync ? 0x02 : 0)), data });
                    continue;
                }
            }
            if (payload.isEmpty()) {
                r.problems << QStringLiteral("empty frame %1 was left out").arg(QString::fromLatin1(id));
                continue;
            }
            // Decoded to a single byte, it holds nothing either.
            if (payload.size() <= kEmptyFrameSize)
                continue;
            frame.flags = status23 & 0xE000;
            frame.data = payload;
            if (frame.id == "TYER")
                hasYear = true;
            raw.append(frame);
            raw24.append({ id, std::uint16_t(((statusFlags & 0x70) << 8) | (grouped ? 0x40 : 0)),
                (grouped ? QByteArray(1, group) : QByteArray()) + payload });
        }
    }
    if (major == 4) {
        for (const Id3v2Frame& f : raw)
            if (f.id == "TYER")
                hasYear = true;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const Id3v2Frame& f = raw[i];
            const qsizetype first = r.frames.size();
            if (!f.isOpaque())
                convertFrom24(f, r.frames, hasYear);
            if (r.frames.size() == first)
                r.frames.append(f); // nothing to convert it to: kept as it is
            const int origin = int(r.originals.size());
            r.originals.append(raw24[i]);
            r.originParts.append(int(r.frames.size() - first));
            for (qsizetype k = first; k < r.frames.size(); ++k)
                r.frames[k].origin = origin;
        }
    } else {
        r.frames = raw;
    }
    return r;
}

// Walks the frames of a 2.2 body (three-character ids, 24-bit sizes); the
// frames keep their ids, the id3lib bridge converts them.
WalkResult walkFrames22(const QByteArray& body)
{
    WalkResult r;
    const unsigned char* b = bytes(body);
    qsizetype pos = 0;
    while (pos + 6 <= body.size()) {
        if (b[pos] == 0)
            break;
        if (!isFrameId(body.constData() + pos, 3)) {
            r.problems << QStringLiteral("unreadable bytes after the last frame were left out");
            break;
        }
        const std::uint32_t size = (std::uint32_t(b[pos + 3]) << 16) | (std::uint32_t(b[pos + 4]) << 8) | b[pos + 5];
        const QByteArray id(body.constData() + pos, 3);
        if (qsizetype(size) > body.size() - pos - 6) {
            r.problems << QStringLiteral("frame %1 runs past the end of the tag and was left out")
                              .arg(QString::fromLatin1(id));
            ++r.framesLeftOut;
            break;
        }
        if (size > std::uint32_t(kEmptyFrameSize)) {
            Id3v2Frame f;
            f.id = id;
            f.data = body.mid(pos + 6, size);
            r.frames.append(f);
        }
        pos += 6 + qsizetype(size);
    }
    return r;
}

// Whether a frame header that fits the body starts at `pos` (sizes in
// either layout of 2.4).
bool frameHeaderAt(const QByteArray& body, qsizetype pos, int major)
{
    if (pos + 10 > body.size() || !isFrameId(body.constData() + pos, 4))
        return false;
    const unsigned char* b = bytes(body) + pos + 4;
    const qsizetype room = body.size() - pos - 10;
    return qsizetype(be32(b)) <= room || (major == 4 && qsizetype(syncsafe(b)) <= room);
}

// Where the frames start after an extended header; -1 when it cannot be
// passed. An extended header of a size no writer uses, where a frame header
// starts right after the tag header, is a flag set by mistake (old iTunes
// versions): the frames start there, as other readers find them.
qsizetype framesStart(const QByteArray& body, int major)
{
    if (major == 3) {
        // The size does not count itself: 6 bytes, or 10 with a CRC.
        const std::uint32_t size = body.size() >= 4 ? be32(bytes(body)) : 0;
        if ((size == 6 || size == 10) && qsizetype(size) + 4 <= body.size())
            return 4 + qsizetype(size);
        if (frameHeaderAt(body, 0, major))
            return 0;
        if (body.size() >= 4 && qsizetype(size) + 4 <= body.size())
            return 4 + qsizetype(size);
        return -1;
    }
    // 2.4: the size counts itself, is syncsafe and is followed by a flag
    // byte count of 1.
    const std::uint32_t size = body.size() >= 6 ? syncsafe(bytes(body)) : 0;
    if (size >= 6 && qsizetype(size) <= body.size() && body[4] == 1)
        return qsizetype(size);
    if (frameHeaderAt(body, 0, major))
        return 0;
    if (size >= 6 && qsizetype(size) <= body.size())
        return qsizetype(size);
    return -1;
}

} // namespace

Id3v2TagImage parse(const QByteArray& region, FrameSizes sizes)
{
    Id3v2TagImage image;
    const std::int64_t total = tagSizeFromHeader(bytes(region), region.size());
    if (total == 0)
        return image;
    const unsigned char* h = bytes(region);
    const int major = h[3];
    const unsigned char flags = h[5];
    if (major < 2 || major > 4) {
        // A tag of a version nobody writes: not ours to read or replace.
        image.problems << QStringLiteral("ID3v2.%1 tags are not supported").arg(major);
        return image;
    }
    image.majorVersion = major;
    image.regionSize = total;
    const std::uint32_t bodySize = syncsafe(h + 6);
    QByteArray body = region.mid(kHeaderSize, bodySize);
    if (body.size() < qsizetype(bodySize))
        image.problems << QStringLiteral("the tag is cut short");

    if (major == 2) {
        if (flags & 0x40) {
            image.problems << QStringLiteral("compressed ID3v2.2 tags cannot be read");
            image.framesLeftOut = 1;
            return image;
        }
        if (flags & 0x80)
            body = resynchronise(body);
        WalkResult r = walkFrames22(body);
        image.frames = r.frames;
        image.problems += r.problems;
        image.framesLeftOut += r.framesLeftOut;
        return image;
    }

    qsizetype start = 0;
    if (major == 3 && (flags & 0x80))
        body = resynchronise(body);
    if (flags & 0x40) {
        start = framesStart(body, major);
        if (start < 0) {
            image.problems << QStringLiteral("the extended header is damaged");
            // The frames behind it cannot be found: a tag written from
            // this reading would lose them.
            if (!body.isEmpty() && body[0] != 0)
                image.framesLeftOut = 1;
            return image;
        }
    }
    if (major == 3) {
        WalkResult r = walkFrames(body, start, 3, false, false);
        image.frames = r.frames;
        image.problems += r.problems;
        image.framesLeftOut += r.framesLeftOut;
        return image;
    }

    const bool tagUnsync = flags & 0x80;
    // Old iTunes versions put plain 32-bit sizes into 2.4 tags. Where the
    // sizes differ, the reading that walks the whole tag from frame header to
    // frame header wins: syncsafe unless only the plain reading ends cleanly
    // (at the end, or at padding of zero bytes), or both do and the plain one
    // passes more frames.
    bool plainSizes = sizes == FrameSizes::Plain;
    if (sizes == FrameSizes::Detect) {
        const HeaderScan bySyncsafe = scanHeaders(body, start, true);
        const HeaderScan byPlain = scanHeaders(body, start, false);
        plainSizes = byPlain.whole && (!bySyncsafe.whole || byPlain.frames > bySyncsafe.frames);
    }
    WalkResult r = walkFrames(body, start, 4, !plainSizes, tagUnsync);
    image.originals = r.originals;
    image.originParts = r.originParts;
    image.frames = r.frames;
    image.problems += r.problems;
    image.framesLeftOut += r.framesLeftOut;
    return image;
}

} // namespace zr::id3v2
