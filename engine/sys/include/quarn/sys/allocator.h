#pragma once

// The software rasteriser allocates and frees large blocks every frame. glibc's
// adaptive thresholds send them to mmap/munmap or not depending on what ran
// before, and a process that falls into mmap pays page faults on every frame
// (the same frame three to four times dearer). Fixing the thresholds once, before
// anything draws, keeps every frame on the same footing.
void FixAllocatorThresholds();

// Hands the heap's free pages back to the system: with the thresholds above,
// memory freed stays resident until then. For after a large one-off buffer
// (a decoded picture), never per frame.
void GiveBackFreeHeap();
