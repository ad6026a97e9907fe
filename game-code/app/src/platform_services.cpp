/*
 * Keeps one rate callback for the whole program, null until set; each set replaces the last.
 */
#include "velmora/app/platform_services.h"

namespace {

RateCallback g_rate_callback = nullptr;

} // namespace

void SetRateCallback(RateCallback callback)
{
    g_rate_callback = callback;
}

RateCallback GetRateCallback()
{
    return g_rate_callback;
}
