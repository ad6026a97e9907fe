#include "quarn/sys/allocator.h"

#include <malloc.h>

void FixAllocatorThresholds()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

void GiveBackFreeHeap()
{
    malloc_trim(0);
}
