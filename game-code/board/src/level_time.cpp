/*
 * Keeps one level time in milliseconds, shared by every CLevelTime object.
 */
#include "velmora/board/level_time.h"

namespace {

std::uint32_t g_level_time_ms = 0;

} // namespace

std::uint32_t CLevelTime::operator()() const
{
    return g_level_time_ms;
}

void CLevelTime::set(std::uint32_t ms)
{
    g_level_time_ms = ms;
}
