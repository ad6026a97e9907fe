#pragma once

#include <cstddef>

// The software rasteriser allocates and frees large blocks every frame. glibc's
// adaptive thresholds send them to mmap/munmap or not depending on what ran
// before, and a process that falls into mmap pays page faults on every frame
// (the same frame three to four times dearer). Fixing the thresholds once, before
// anything draws, keeps every frame on the same footing.
void FixAllocatorThresholds();

// Gives the whole pages inside a heap block the caller is about to free back to
// the system. With the thresholds above freed memory stays resident: a large
// one-off buffer (a decoded picture) would otherwise stay in the peak.
void GiveBackPages(void* block, std::size_t bytes);
