#pragma once

#include "quarn/kernel/log.h"

namespace quarn::engine_impl {

// The engine's log, or null before it is made.
inline ILog* Log()
{
    return kernel::log.available() ? kernel::log.get() : nullptr;
}

} // namespace quarn::engine_impl
