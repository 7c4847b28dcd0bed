/*
 * Measures a leading ID3v2 tag from its header alone, which tells the frame search where to start.
 */
#include "mpeg/LeadingTag.h"

namespace zr {

std::int64_t id3v2TagSizeFromHeader(const unsigned char header[10])
{
    if (header[0] != 'I' || header[1] != 'D' || header[2] != '3')
        return 0;
    if (header[3] == 0xFF || header[4] == 0xFF)
        return 0;
    std::int64_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (header[i] & 0x80)
            return 0;
        // Seven bits per byte, high byte first: 00 00 02 01 gives 2 * 128 + 1 = 257.
        body = (body << 7) | header[i];
    }
    const bool footer = header[3] == 4 && (header[5] & 0x10);
    return 10 + body + (footer ? 10 : 0);
}

} // namespace zr
