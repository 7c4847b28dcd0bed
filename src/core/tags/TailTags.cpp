#include "tags/TailTags.h"

namespace zr {

namespace {

constexpr std::int64_t kLyrics3v1MaxSearch = 5100 + 11 + 9;

// A view of the file's last bytes that reads more when asked for bytes
// before what it holds.
class TailView {
public:
    TailView(std::int64_t fileSize, QByteArray tail, const RangeReader& read)
        : m_fileSize(fileSize)
        , m_start(fileSize - tail.size())
        , m_bytes(std::move(tail))
        , m_read(read)
    {
    }

    QByteArray at(std::int64_t offset, std::int64_t size)
    {
        if (offset < 0 || size < 0 || offset + size > m_fileSize)
            return {};
        if (offset < m_start) {
            // Extend the view down to `offset` with one read.
            const QByteArray more = m_read(offset, m_start - offset);
            m_bytes.prepend(more);
            m_start = offset;
        }
        return m_bytes.mid(qsizetype(offset - m_start), qsizetype(size));
    }

private:
    std::int64_t m_fileSize;
    std::int64_t m_start;
    QByteArray m_bytes;
    const RangeReader& m_read;
};

bool allDigits(const QByteArray& s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::uint32_t le32(const QByteArray& b, int at)
{
    return std::uint32_t(uchar(b[at])) | (std::uint32_t(uchar(b[at + 1])) << 8) | (std::uint32_t(uchar(b[at + 2])) << 16)
        | (std::uint32_t(uchar(b[at + 3])) << 24);
}

// Whether a Lyrics3 v2 body (after "LYRICSBEGIN") has a lyrics field.
bool lyrics3v2HasLyrics(const QByteArray& body)
{
    qsizetype pos = 0;
    while (pos + 8 <= body.size()) {
        const QByteArray id = body.mid(pos, 3);
        const QByteArray len = body.mid(pos + 3, 5);
        if (!allDigits(len))
            return false;
        const qsizetype n = len.toInt();
        if (id == "LYR" && n > 0)
            return true;
        pos += 8 + n;
    }
    return false;
}

} // namespace

TailTags scanTailTags(std::int64_t fileSize, std::int64_t leadingEnd, const QByteArray& tail, const RangeReader& read)
{
    TailTags t;
    TailView view(fileSize, tail, read);
    std::int64_t end = fileSize;
    if (fileSize >= 128 && view.at(fileSize - 128, 3) == "TAG") {
        t.hasId3v1 = true;
        t.id3v1Offset = fileSize - 128;
        end = fileSize - 128;
    }
    const std::int64_t floor = std::max<std::int64_t>(0, leadingEnd);
    t.appendedEnd = end;
    // Tags may be stacked: look again before each one found.
    for (int guard = 0; guard < 8; ++guard) {
        if (end - 15 >= floor && view.at(end - 9, 9) == "LYRICS200") {
            const QByteArray digits = view.at(end - 15, 6);
            if (allDigits(digits)) {
                const std::int64_t start = end - 15 - digits.toLongLong();
                if (start >= floor && view.at(start, 11) == "LYRICSBEGIN") {
                    t.lyrics3Version = 2;
                    t.lyrics3HasLyrics = t.lyrics3HasLyrics || lyrics3v2HasLyrics(view.at(start + 11, end - 15 - start - 11));
                    end = start;
                    continue;
                }
            }
        }
        if (end - 9 >= floor && view.at(end - 9, 9) == "LYRICSEND") {
            const std::int64_t from = std::max(floor, end - kLyrics3v1MaxSearch);
            const QByteArray area = view.at(from, end - from);
            const qsizetype begin = area.lastIndexOf("LYRICSBEGIN");
            if (begin >= 0) {
                t.lyrics3Version = t.lyrics3Version ? t.lyrics3Version : 1;
                t.lyrics3HasLyrics = t.lyrics3HasLyrics || (area.size() - 9 - (begin + 11)) > 0;
                end = from + begin;
                continue;
            }
        }
        if (end - 32 >= floor && view.at(end - 32, 8) == "APETAGEX") {
            const QByteArray footer = view.at(end - 32, 32);
            const std::int64_t size = le32(footer, 12);
            const bool hasHeader = (le32(footer, 20) & 0x80000000u) != 0;
            const std::int64_t start = end - size - (hasHeader ? 32 : 0);
            if (size >= 32 && start >= floor) {
                t.hasApe = true;
                end = start;
                continue;
            }
        }
        break;
    }
    if (end != t.appendedEnd)
        t.appendedStart = end;
    else
        t.appendedEnd = -1;
    return t;
}

} // namespace zr
