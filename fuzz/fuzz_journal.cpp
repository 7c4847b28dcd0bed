// The undo journal's records. The input is a kind byte (image or end
// state), a 16-bit length (little-endian), that many payload bytes, and the
// bytes of a file's head to rebuild an image's head from. The target puts
// the checksum after the payload, so that only the reading of the fields
// can tell what is wrong with them. A record that decodes describes bytes
// it holds, encodes back to a record that decodes the same, and rebuilding
// its head from any bytes never reads past them.
#include "FuzzSupport.h"

#include "journal/JournalRecord.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

using namespace zr;
using namespace zr::journal;

namespace {

QByteArray withChecksum(QByteArray payload)
{
    const std::uint64_t sum = XXH3_64bits(payload.constData(), std::size_t(payload.size()));
    for (int k = 0; k < 8; ++k)
        payload.append(char(sum >> (8 * k)));
    return payload;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool image = data[0] % 2 == 0;
    const std::size_t length = std::min<std::size_t>(std::size_t(data[1]) | (std::size_t(data[2]) << 8), size - 3);
    const QByteArray record = withChecksum(fuzz::bytesOf(data + 3, length));
    const QByteArray source = fuzz::bytesOf(data + 3 + length, size - 3 - length);
    if (image) {
        FileImage f;
        if (!decodeImage(record, f))
            return 0;
        ZR_FUZZ_CHECK(f.head.size() <= f.headLength);
        ZR_FUZZ_CHECK(f.headLength + f.tailLength <= f.size);
        const QByteArray again = encodeImage(f);
        FileImage g;
        ZR_FUZZ_CHECK(decodeImage(again, g));
        ZR_FUZZ_CHECK(encodeImage(g) == again);
        QByteArray head;
        if (f.headLength < (1 << 24) && f.headBytes(source, head)) {
            ZR_FUZZ_CHECK(head.size() == f.headLength);
        }
    } else {
        FileState s;
        if (!decodeState(record, s))
            return 0;
        const QByteArray again = encodeState(s);
        FileState t;
        ZR_FUZZ_CHECK(decodeState(again, t));
        ZR_FUZZ_CHECK(encodeState(t) == again);
    }
    return 0;
}
