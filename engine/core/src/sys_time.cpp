#include "quarn/core/sys_time.h"

#include "quarn/sys/platform.h"

namespace quarn::core {

std::uint32_t sys_time::operator()() const
{
    return timeGetTime();
}

} // namespace quarn::core
