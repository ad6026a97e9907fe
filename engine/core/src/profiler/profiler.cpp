#include "quarn/core/profiler.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace quarn::profiler {

namespace {

constexpr std::uint32_t k_not_running = 0xFFFFFFFFu;
// Timers are numbered by hand (the engine uses 0, the game 1 and 2); an index past
// this is a mistake, and growing the table to it could exhaust memory.
constexpr unsigned long k_max_timers = 1024;

std::vector<std::uint32_t>& stamps()
{
    static std::vector<std::uint32_t> table;
    return table;
}

// A wall clock in microseconds, wrapping at 2^32; never the not-running mark. The
// processor clock would count every thread's time (the software rasteriser's too)
// and so report a start-up longer than it took.
std::uint32_t now_us()
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    const auto stamp = static_cast<std::uint32_t>(us);
    return stamp == k_not_running ? k_not_running - 1 : stamp;
}

} // namespace

bool create_and_start_timer(unsigned long index)
{
    if (index >= k_max_timers)
        return false;
    auto& table = stamps();
    if (index >= table.size())
        table.resize(index + 1, k_not_running);
    if (table[index] != k_not_running)
        return false;
    table[index] = now_us();
    return true;
}

float read_timer(unsigned long index)
{
    auto& table = stamps();
    if (index >= table.size() || table[index] == k_not_running)
        return 0.0f;
    const std::uint32_t now = now_us();
    const std::uint32_t elapsed = now - table[index];
    table[index] = now;
    return static_cast<float>(elapsed) / 1000000.0f;
}

} // namespace quarn::profiler
