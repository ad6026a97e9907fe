#include "quarn/core/sys_time.h"

#include "quarn/sys/platform.h"

namespace quarn::core {

namespace {

std::uint32_t (*g_stand_in)() = nullptr;

} // namespace

std::uint32_t sys_time::operator()() const
{
    return g_stand_in ? g_stand_in() : timeGetTime();
}

void sys_time::stand_in(std::uint32_t (*clock)())
{
    g_stand_in = clock;
}

} // namespace quarn::core
