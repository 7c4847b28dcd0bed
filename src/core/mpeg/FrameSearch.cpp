#include "mpeg/FrameSearch.h"

#include "platform/File.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

namespace zr {

namespace {

// The first read is small: most files have their first frame within a few
// bytes of the start (or of the leading tag). Later reads are large.
constexpr std::int64_t kFirstBlock = 8 * 1024;
constexpr std::int64_t kBlock = 64 * 1024;
// Bytes past a candidate that its test reads: the next header after the
// longest frame there is (2881 bytes: MPEG 2 Layer II, 160 kbps, 8000 Hz,
// padded) and the VBR header of the first frame, with room to spare.
constexpr std::int64_t kLookahead = 4096;

// A window onto the file: the bytes [begin, end) are in memory.
class Window {
public:
    Window(const File& file, std::int64_t fileSize, const QByteArray& prefix)
        : m_file(file)
        , m_fileSize(fileSize)
        , m_prefix(prefix)
    {
    }

    std::int64_t begin() const { return m_begin; }
    std::int64_t end() const { return m_end; }
    bool atFileEnd() const { return m_end == m_fileSize; }
    const unsigned char* at(std::int64_t offset) const { return m_view + (offset - m_begin); }

    // Whether [from, to) is in memory, or as much of it as the file holds.
    bool covers(std::int64_t from, std::int64_t to) const { return from >= m_begin && (to <= m_end || atFileEnd()); }

    // Loads the file from `from` on, at least up to `to` (or its end).
    // False when the file holds fewer bytes than its size promised.
    bool load(std::int64_t from, std::int64_t to)
    {
        // Bytes the caller has read already serve when they reach far enough.
        const std::int64_t prefixEnd = std::min<std::int64_t>(m_prefix.size(), m_fileSize);
        if (from < prefixEnd && (to <= prefixEnd || prefixEnd == m_fileSize)) {
            m_view = reinterpret_cast<const unsigned char*>(m_prefix.constData()) + from;
            m_begin = from;
            m_end = prefixEnd;
            return true;
        }
        const std::int64_t block = m_loads++ == 0 ? kFirstBlock : kBlock;
        const std::int64_t want = std::min(std::max(block, to - from), m_fileSize - from);
        if (want > m_capacity) {
            m_data.reset(new unsigned char[std::size_t(want)]);
            m_capacity = want;
        }
        const std::size_t got = m_file.readUpTo(from, m_data.get(), std::size_t(want));
        m_view = m_data.get();
        m_begin = from;
        m_end = from + std::int64_t(got);
        return std::int64_t(got) == want;
    }

private:
    const File& m_file;
    const std::int64_t m_fileSize;
    const QByteArray& m_prefix;
    std::unique_ptr<unsigned char[]> m_data;
    const unsigned char* m_view = nullptr;
    std::int64_t m_capacity = 0;
    std::int64_t m_begin = 0;
    std::int64_t m_end = 0;
    int m_loads = 0;
};

FirstFrame search(const File& file, std::int64_t size, std::int64_t start, const QByteArray& prefix)
{
    const FirstFrame none;
    Window window(file, size, prefix);
    // Makes [pos, to) readable from memory; false when the file cannot give it.
    auto ensure = [&](std::int64_t pos, std::int64_t to) { return window.covers(pos, to) || window.load(pos, to); };

    std::int64_t pos = std::max<std::int64_t>(start, 0);
    while (pos < size) {
        if (!ensure(pos, pos + kLookahead + 1))
            return none;
        // Every position before scanEnd (at least pos itself) can be tested
        // from memory alone.
        const std::int64_t scanEnd = window.atFileEnd() ? window.end() : window.end() - kLookahead;
        // A header starts with a 0xFF byte: skip everything else at once.
        const void* hit = std::memchr(window.at(pos), 0xFF, std::size_t(scanEnd - pos));
        if (!hit) {
            pos = scanEnd;
            continue;
        }
        pos += static_cast<const unsigned char*>(hit) - window.at(pos);
        // Fewer than 4 bytes left: the read of this candidate fails, and so
        // would the read of every later one.
        if (pos + 4 > size)
            return none;

        const MpegFrameHeader first = MpegFrameHeader::fromBytes(window.at(pos));
        if (!first.isValid()) {
            ++pos;
            continue;
        }
        const std::int64_t next = pos + first.frameLength(first.tableBitrate());
        if (next >= size)
            return none;
        if (next + 4 > size || !ensure(pos, next + 4))
            return none; // the next header cannot be read
        if (!MpegFrameHeader::fromBytes(window.at(next)).isValid()) {
            ++pos;
            continue;
        }

        // The first frame. Its Xing bytes lie well inside the next frame; a
        // file too short for them counts as a failed read.
        const std::int64_t xingEnd = pos + std::int64_t(xingBytesNeeded(first));
        if (xingEnd > size || !ensure(pos, pos + kLookahead))
            return none;
        const std::int64_t available = std::min(window.end(), pos + kLookahead) - pos;
        FirstFrame found;
        found.position = pos;
        found.header = first;
        found.vbr = readVbrHeader(first, window.at(pos), std::size_t(available));
        return found;
    }
    return none;
}

} // namespace

FirstFrame findFirstFrame(const File& file, std::int64_t fileSize, std::int64_t start, const QByteArray& prefix)
{
    if (!file.isOpen())
        return {};
    try {
        return search(file, fileSize, start, prefix);
    } catch (const std::exception&) {
        // A read error (or no memory for the block) means no frame, never a
        // failed load: the file simply shows no audio.
        return {};
    }
}

} // namespace zr
