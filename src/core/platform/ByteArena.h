#pragma once

#include <QByteArray>
#include <atomic>
#include <cstddef>

namespace zr {

// Memory for many small byte strings that are made together and dropped
// together (the ends of every file a load keeps for the batch after it):
// one reserved region, filled from the start by any thread, given back
// whole. The system is asked for huge pages there: touching fresh memory
// then costs one page fault per 2 MiB instead of one per 4 KiB, which is
// most of the cost of keeping the bytes.
//
// The byte arrays it hands out refer to its memory (QByteArray::fromRawData):
// every one of them, and every copy of one, must be gone before the arena.
class ByteArena {
public:
    // Reserves `capacity` bytes of address space (nothing is touched yet).
    explicit ByteArena(std::size_t capacity);
    ~ByteArena();
    ByteArena(const ByteArena&) = delete;
    ByteArena& operator=(const ByteArena&) = delete;

    // `n` bytes from `data`, kept in the arena; an ordinary byte array of
    // its own once the arena is full (or could not be reserved).
    QByteArray copy(const char* data, qsizetype n);

    std::size_t used() const { return std::min(m_used.load(std::memory_order_relaxed), m_capacity); }

private:
    void* m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    char* m_base = nullptr;
    std::size_t m_capacity = 0;
    std::atomic<std::size_t> m_used { 0 };
};

} // namespace zr
