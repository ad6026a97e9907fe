#pragma once

#include "quarn/sys/sys_types.h"

#include <cstdint>

namespace quarn::kernel_impl {

// The seek of the memory and buffer streams: moves pos to the target within a
// block of the given size and answers whether the target was not negative. A
// negative target leaves pos at 0; a target past the end is kept. An unknown
// origin is a level-0 assert with the stream's message.
bool SeekInBlock(std::uint32_t& pos, std::uint32_t size, std::int32_t offset, sys::seek_at origin,
    const char* invalid_origin_message);

} // namespace quarn::kernel_impl
