#include "quarn/sys/allocator.h"

#include <cstdint>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

void FixAllocatorThresholds()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

void GiveBackPages(void* block, std::size_t bytes)
{
    // Whole pages inside the block alone: the allocator's own words lie before it.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    if (block && end > first)
        madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}
