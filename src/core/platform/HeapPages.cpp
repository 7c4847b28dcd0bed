#include "platform/HeapPages.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zr {

void growHeapInLargeSteps()
{
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    // Blocks up to 4 MiB come from the heap, which grows 64 MiB at a time
    // (address space: only what is touched costs memory) and keeps what is
    // freed.
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    ::mallopt(M_TOP_PAD, 64 << 20);
    // One growth now, so that the room it makes can be marked.
    void* block = std::malloc(std::size_t(1) << 20);
    if (!block)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0));
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t(kHugePage) - 1);
#ifdef MADV_HUGEPAGE
    if (end != std::uintptr_t(-1) && aligned < end)
        ::madvise(reinterpret_cast<void*>(aligned), end - aligned, MADV_HUGEPAGE);
#endif
    std::free(block);
}

} // namespace zr
