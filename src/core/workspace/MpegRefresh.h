#pragma once

#include "tags/Records.h"

#include <QString>

namespace zr {

// Analyses a file's MPEG stream again after an operation changed the file
// and stores the new file size and header position; the other facts keep
// what the load found. When the presence of audio changed (a file whose
// audio was found now, or lost), the compact record cannot mix old and new
// facts, so it takes all the new ones. Never throws.
void refreshMpegPosition(const QString& path, structszMpgHeader& mpeg);

// The same with the facts of a fresh analysis already at hand.
void applyMpegRefresh(structszMpgHeader& mpeg, const structszMpgHeader& fresh);

} // namespace zr
