#pragma once

#include <cstdint>

namespace quarn {

// A packed 0xAARRGGBB colour with its alpha byte replaced.
inline std::uint32_t WithAlpha(std::uint32_t color, std::uint32_t alpha)
{
    return (color & 0x00FFFFFFu) | ((alpha & 0xFFu) << 24);
}

} // namespace quarn
