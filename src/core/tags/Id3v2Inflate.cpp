// Inflating a compressed frame: zlib data to at most a given size, the
// output growing with what the data really holds.
#include "tags/Id3v2FrameBytes.h"

#include <algorithm>
#include <zlib.h>

namespace zr::id3v2 {

// Inflates zlib data to at most `limit` bytes. The output grows with what
// the data really holds, so a declared size costs nothing until the data
// fills it.
Inflated inflateFrame(const QByteArray& in, std::int64_t limit, QByteArray& out)
{
    if (limit <= 0)
        return Inflated::TooLarge;
    z_stream zs {};
    if (inflateInit(&zs) != Z_OK)
        return Inflated::Damaged;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    zs.avail_in = uInt(in.size());
    qsizetype capacity
        = qsizetype(std::min<std::int64_t>(limit, std::max<std::int64_t>(4096, 4 * std::int64_t(in.size()))));
    out.resize(capacity);
    Inflated result = Inflated::Ok;
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef*>(out.data()) + zs.total_out;
        zs.avail_out = uInt(capacity - qsizetype(zs.total_out));
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            break;
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || zs.avail_out > 0) {
            // Damaged data, or the data ended before the stream did.
            result = Inflated::Damaged;
            break;
        }
        if (capacity >= limit) {
            result = Inflated::TooLarge;
            break;
        }
        capacity = qsizetype(std::min<std::int64_t>(limit, 2 * std::int64_t(capacity)));
        out.resize(capacity);
    }
    const qsizetype produced = qsizetype(zs.total_out);
    inflateEnd(&zs);
    if (result != Inflated::Ok) {
        out.clear();
        return result;
    }
    out.resize(produced);
    out.squeeze();
    return Inflated::Ok;
}

} // namespace zr::id3v2
