#pragma once

#include <QByteArray>
#include <QList>

// The seed corpus of each fuzz target, made with the builders the tests use.
// Each seeds_NAME.cpp registers the seeds of fuzz_NAME.
namespace zr::fuzz {

using SeedMaker = QList<QByteArray> (*)();

struct SeedRegistrar {
    SeedRegistrar(const char* target, SeedMaker make);
};

// ID3v2 tags of every version and feature, shared by the targets that read
// tags (a few are damaged on purpose).
QList<QByteArray> sampleTags();

} // namespace zr::fuzz
