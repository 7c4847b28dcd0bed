#include "platform/ByteArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>

namespace zr {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

} // namespace

ByteArena::ByteArena(std::size_t capacity)
{
    if (capacity == 0)
        return;
    // One huge page more, to start the region on a huge-page boundary.
    const std::size_t size = capacity + kHugePage;
    void* mapping = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED)
        return;
    m_mapping = mapping;
    m_mappingSize = size;
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
    m_base = reinterpret_cast<char*>(aligned);
    m_capacity = capacity;
#ifdef MADV_HUGEPAGE
    // Only a request: without huge pages the region works the same.
    ::madvise(m_base, m_capacity, MADV_HUGEPAGE);
#endif
}

ByteArena::~ByteArena()
{
    if (m_mapping)
        ::munmap(m_mapping, m_mappingSize);
}

QByteArray ByteArena::copy(const char* data, qsizetype n)
{
    if (n <= 0)
        return QByteArray();
    // Each piece starts on an 8-byte boundary.
    const std::size_t room = (std::size_t(n) + 7) & ~std::size_t(7);
    if (m_base) {
        const std::size_t at = m_used.fetch_add(room, std::memory_order_relaxed);
        if (at + room <= m_capacity) {
            char* p = m_base + at;
            std::memcpy(p, data, std::size_t(n));
            return QByteArray::fromRawData(p, n);
        }
    }
    return QByteArray(data, n);
}

} // namespace zr
