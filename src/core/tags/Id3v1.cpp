// Provisional: replaced by the real implementation.
#include "tags/Id3v1.h"
namespace zr {
Id3v1Block::Id3v1Block() : m_bytes{} {}
Id3v1Block::Id3v1Block(const std::array<std::uint8_t, kSize>& bytes) : m_bytes(bytes) {}
structID3v11 zaroda3viv::ReadID3v1(const QString&) { structID3v11 r; r.setDefault(); return r; }
}
