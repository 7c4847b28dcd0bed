// Provisional: replaced by the real implementation.
#include "tags/Id3v2Reader.h"
namespace zr {
void ReadID3v2(const QString&, structID3v2x& out) { out.setEmpty(); }
}
