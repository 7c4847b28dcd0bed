/*
 * Turns a FileImage or FileState into one flat byte record and back. An encoder appends the fields
 * in a fixed order behind a kind number and closes with eight checksum bytes; a decoder tests that
 * checksum before it gives out the first field, then reads in the same order. Nothing in a record
 * names its fields, so an encode function and its decode function must change together. A failed
 * read leaves the decoder failed for good, which lets the decode functions read straight through
 * and test once at the end.
 */
#include "journal/JournalRecord.h"

#include "platform/File.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <cstring>

namespace zr::journal {

namespace {

constexpr qsizetype kChecksumSize = 8;

// Numbers as unsigned LEB128 (signed ones zigzagged), byte strings as their
// length and bytes, paths as their raw name bytes (absolute: an undo may
// run in another working folder).
class Encoder {
public:
    // Lowest seven bits first, the top bit set on each byte but the last: 300 becomes 0xac 0x02.
    // The loop tests after it appends, so zero still takes one byte.
    Encoder& u(std::uint64_t v)
    {
        do {
            const char byte = char(v & 0x7f);
            v >>= 7;
            m_out.append(v ? char(byte | 0x80) : byte);
        } while (v);
        return *this;
    }
    // Folds the sign into the lowest bit to keep small negative numbers short: 0, -1, 1, -2 become
    // 0, 1, 2, 3.
    Encoder& i(std::int64_t v) { return u((std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63)); }
    Encoder& bytes(const QByteArray& b)
    {
        u(std::uint64_t(b.size()));
        m_out.append(b);
        return *this;
    }
    Encoder& path(const QString& p) { return bytes(nativePath(p)); }
    Encoder& paths(const QStringList& list)
    {
        u(std::uint64_t(list.size()));
        for (const QString& p : list)
            path(p);
        return *this;
    }
    QByteArray finish()
    {
        // The sum covers what was appended so far and goes in low byte first, whatever the
        // machine's byte order. The buffer is then moved out, so an Encoder makes one record.
        const std::uint64_t sum = XXH3_64bits(m_out.constData(), std::size_t(m_out.size()));
        for (int k = 0; k < 8; ++k)
            m_out.append(char(sum >> (8 * k)));
        return std::move(m_out);
    }

private:
    QByteArray m_out;
};

class Decoder {
public:
    // A record that is too short or fails its checksum leaves m_ok false. The first u() then
    // returns 0, which is neither kind number, so the decode functions stop there.
    explicit Decoder(const QByteArray& record)
    {
        if (record.size() < kChecksumSize)
            return;
        const qsizetype n = record.size() - kChecksumSize;
        std::uint64_t stored = 0;
        for (int k = 0; k < 8; ++k)
            stored |= std::uint64_t(quint8(record[n + k])) << (8 * k);
        if (stored != XXH3_64bits(record.constData(), std::size_t(n)))
            return;
        m_p = record.constData();
        m_end = m_p + n;
        m_ok = true;
    }
    std::uint64_t u()
    {
        std::uint64_t v = 0;
        for (int shift = 0; m_ok; shift += 7) {
            // Shifts run 0, 7, ... 63, so ten bytes are the limit; an eleventh would shift by 70,
            // past the width of the number.
            if (m_p == m_end || shift > 63) {
                m_ok = false;
                break;
            }
            const auto byte = quint8(*m_p++);
            v |= std::uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        return v;
    }
    std::int64_t i()
    {
        const std::uint64_t v = u();
        // Undoes the zigzag: 3 gives 1 ^ -1 = -2.
        return std::int64_t(v >> 1) ^ -std::int64_t(v & 1);
    }
    QByteArray bytes()
    {
        const std::uint64_t n = u();
        // Compared unsigned and before the cast, so a huge length can neither turn negative nor
        // carry m_p past the end.
        if (!m_ok || n > std::uint64_t(m_end - m_p)) {
            m_ok = false;
            return {};
        }
        QByteArray b(m_p, qsizetype(n));
        m_p += n;
        return b;
    }
    QString path() { return fromNativePath(bytes()); }
    QStringList paths()
    {
        QStringList out;
        const std::uint64_t n = u();
        // A path takes at least its length byte, so a count larger than the record can hold ends
        // when the bytes run out.
        for (std::uint64_t k = 0; k < n && m_ok; ++k)
            out << path();
        return out;
    }
    bool ok() const { return m_ok; }
    // Everything read, nothing left over.
    bool done() const { return m_ok && m_p == m_end; }

private:
    const char* m_p = nullptr;
    const char* m_end = nullptr;
    bool m_ok = false;
};

// The record's first number: which of the two it is.
enum : std::uint64_t { kImage = 1, kState = 2 };

} // namespace

QByteArray encodeImage(const FileImage& f)
{
    Encoder e;
    e.u(kImage).path(f.path).u(f.present).u(f.content).i(f.size);
    e.i(f.mtimeSec).i(f.mtimeNsec).i(f.atimeSec).i(f.atimeNsec).i(f.ctimeSec).i(f.ctimeNsec).u(f.mode);
    e.i(f.headLength).i(f.tailLength).i(f.junk).i(f.zerosAt).i(f.zeros).u(f.audioDigest);
    e.bytes(f.head).bytes(f.tail);
    e.u(std::uint64_t(f.frameRefs.size()));
    for (const FrameRef& r : f.frameRefs)
        e.i(r.offset).i(r.length).bytes(r.digest);
    return e.finish();
}

bool decodeImage(const QByteArray& record, FileImage& f)
{
    Decoder d(record);
    if (d.u() != kImage)
        return false;
    // Reset only once the kind matches. A failure further down leaves `f` partly filled, so it
    // counts only when the result is true.
    f = FileImage();
    f.path = d.path();
    f.present = d.u() != 0;
    f.content = d.u() != 0;
    f.size = d.i();
    f.mtimeSec = d.i();
    f.mtimeNsec = d.i();
    f.atimeSec = d.i();
    f.atimeNsec = d.i();
    f.ctimeSec = d.i();
    f.ctimeNsec = d.i();
    f.mode = std::uint32_t(d.u());
    f.headLength = d.i();
    f.tailLength = d.i();
    f.junk = d.i();
    f.zerosAt = d.i();
    f.zeros = d.i();
    f.audioDigest = d.u();
    f.head = d.bytes();
    f.tail = d.bytes();
    const std::uint64_t refs = d.u();
    for (std::uint64_t k = 0; k < refs && d.ok(); ++k) {
        FrameRef r;
        r.offset = d.i();
        r.length = d.i();
        r.digest = d.bytes();
        f.frameRefs.append(r);
    }
    // The numbers must describe the bytes of a file: the head's pieces
    // within the head, the head and tail within the file.
    // (Each sum compared as a difference: no number may overflow.)
    bool piecesFit = f.headLength >= 0 && f.zeros >= 0 && f.zerosAt >= 0 && f.zeros <= f.headLength - f.zerosAt;
    for (const FrameRef& r : std::as_const(f.frameRefs))
        piecesFit = piecesFit && r.offset >= 0 && r.length > 0 && r.length <= f.headLength - r.offset;
    // With content the tail must hold exactly tailLength bytes, without it none; the stored head
    // may be shorter than headLength.
    return d.done() && piecesFit && f.size >= 0 && f.tailLength >= 0 && f.headLength <= f.size
        && f.tailLength <= f.size - f.headLength && f.junk >= 0 && f.tail.size() == (f.content ? f.tailLength : 0)
        && f.head.size() <= f.headLength;
}

QByteArray encodeState(const FileState& s)
{
    Encoder e;
    e.u(kState).path(s.path).i(s.size).i(s.mtimeSec).i(s.mtimeNsec).i(s.ctimeSec).i(s.ctimeNsec).u(s.mode);
    e.i(s.headLength).i(s.tailLength).u(s.located).bytes(s.digest).paths(s.createdFolders);
    return e.finish();
}

bool decodeState(const QByteArray& record, FileState& s)
{
    Decoder d(record);
    if (d.u() != kState)
        return false;
    s = FileState();
    s.path = d.path();
    s.size = d.i();
    s.mtimeSec = d.i();
    s.mtimeNsec = d.i();
    s.ctimeSec = d.i();
    s.ctimeNsec = d.i();
    s.mode = std::uint32_t(d.u());
    s.headLength = d.i();
    s.tailLength = d.i();
    s.located = d.u() != 0;
    s.digest = d.bytes();
    s.createdFolders = d.paths();
    // done() also refuses leftover bytes, so a field added to encodeState alone would make its
    // records unreadable.
    return d.done() && s.size >= 0;
}

} // namespace zr::journal
