#include "log/impl/empty_log.h"

namespace quarn::kernel_impl {

core::static_interface<ILogManager> CreateEmptyLog()
{
    return CEmptyLog::Create();
}

} // namespace quarn::kernel_impl
