#include "quarn/core/frame_due.h"

#include <cmath>

namespace quarn {

namespace {

std::uint32_t g_soonest = frame_due::k_none;

} // namespace

void frame_due::within(std::uint32_t ms)
{
    if (ms < g_soonest)
        g_soonest = ms;
}

void frame_due::within_seconds(float seconds)
{
    // Rounded up (a wake before the countdown has run out would find it still
    // running), past a float's noise in the sums of frame steps.
    const float ms = std::ceil(seconds * 1000.0f - 0.001f);
    if (!(ms > 0.0f))
        within(0);
    else if (ms < static_cast<float>(k_none))
        within(static_cast<std::uint32_t>(ms));
}

std::uint32_t frame_due::take()
{
    const std::uint32_t soonest = g_soonest;
    g_soonest = k_none;
    return soonest;
}

} // namespace quarn
