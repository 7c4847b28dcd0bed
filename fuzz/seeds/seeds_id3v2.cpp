/*
 * Registers the shared ID3v2 sample tags as seeds for id3v2.
 */
#include "seeds/Seeds.h"

namespace {

const zr::fuzz::SeedRegistrar registrar("id3v2", zr::fuzz::sampleTags);

} // namespace
