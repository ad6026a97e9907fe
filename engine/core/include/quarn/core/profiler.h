#pragma once

// Stopwatches on a wall clock that time the start-up phases.
namespace quarn::profiler {

// Starts the timer of the index; false when it is already running (it is left
// alone) or when the index is beyond the profiler's range.
bool create_and_start_timer(unsigned long index);
// Seconds since the timer's last start or read, and restarts it; 0 for a timer
// that was never started.
float read_timer(unsigned long index);

} // namespace quarn::profiler
