#include "quarn/core/frame_due.h"

namespace quarn {

namespace {

std::uint32_t g_soonest = frame_due::k_none;

} // namespace

void frame_due::within(std::uint32_t ms)
{
    if (ms < g_soonest)
        g_soonest = ms;
}

std::uint32_t frame_due::take()
{
    const std::uint32_t soonest = g_soonest;
    g_soonest = k_none;
    return soonest;
}

} // namespace quarn
