#include "quarn/core/app_time.h"

namespace quarn {

namespace {

std::uint32_t g_now = 0;

} // namespace

std::uint32_t app_time::operator()() const
{
    return g_now;
}

void app_time::set(std::uint32_t ms)
{
    g_now = ms;
}

} // namespace quarn
