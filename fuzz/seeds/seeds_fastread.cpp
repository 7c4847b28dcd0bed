/*
 * Registers the shared ID3v2 sample tags as seeds for fastread.
 */
#include "seeds/Seeds.h"

namespace {

const zr::fuzz::SeedRegistrar registrar("fastread", zr::fuzz::sampleTags);

} // namespace
