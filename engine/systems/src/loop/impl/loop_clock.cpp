#include "loop_clock.h"

#include "loop_system.h"
#include "quarn/sys/platform.h"

namespace quarn::engine_impl {

std::uint32_t loop_clock::operator()() const
{
    const CLoopSystem* loop = CLoopSystem::instance();
    return loop ? loop->Now() : timeGetTime();
}

} // namespace quarn::engine_impl
