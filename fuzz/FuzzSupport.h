#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A property a fuzz target checks: its failure is a finding, like a crash.
#define ZR_FUZZ_CHECK(cond)                                                                                            \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

// The same for two texts that must be equal; prints both.
#define ZR_FUZZ_CHECK_TEXT(a, b)                                                                                       \
    do {                                                                                                               \
        if ((a) != (b)) {                                                                                              \
            std::fprintf(stderr, "fuzz check failed: %s == %s\n  [%s]\n  [%s]\n  (%s:%d)\n", #a, #b,                   \
                qPrintable(QString(a).toHtmlEscaped()), qPrintable(QString(b).toHtmlEscaped()), __FILE__, __LINE__);   \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace zr::fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace zr::fuzz

// id3lib deletes its iterators through a base class without a virtual
// destructor (harmless: same allocation, wrong size in the sized delete).
// That is id3lib's, not ours: let the fuzzer look past it.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
