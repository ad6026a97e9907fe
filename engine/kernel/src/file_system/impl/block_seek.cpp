#include "block_seek.h"

#include "quarn/core/assert.h"

#include <limits>

namespace quarn::kernel_impl {

bool SeekInBlock(std::uint32_t& pos, std::uint32_t size, std::int32_t offset, sys::seek_at origin,
    const char* invalid_origin_message)
{
    std::int64_t target = offset;
    switch (origin) {
    case sys::seek_set:
        break;
    case sys::seek_cur:
        target += pos;
        break;
    case sys::seek_end:
        target += size;
        break;
    default:
        QUARN_FAIL(core::assert_crash, invalid_origin_message);
        return false;
    }
    constexpr std::int64_t k_max = std::numeric_limits<std::uint32_t>::max();
    pos = static_cast<std::uint32_t>(target <= 0 ? 0 : (target < k_max ? target : k_max));
    return target >= 0;
}

} // namespace quarn::kernel_impl
