#pragma once

#include <cstdint>

namespace quarn::core {

// A colour as four floats, nominally 0..1. Nothing limits the channels: sums and
// products may leave the range, and Get packs them unmasked.
struct argb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    // From a packed 0xAARRGGBB.
    void Set(std::uint32_t packed);
    // Packs as (a << 24) + (r << 16) + (g << 8) + b, each channel times 255 taken
    // toward zero (negative gives 0); a channel above 1 spills into the next byte.
    std::uint32_t Get() const;
    // Leaves the colour as it is and returns it.
    argb Clamp() const { return *this; }
};

argb operator+(const argb& x, const argb& y);
argb operator-(const argb& x, const argb& y);
argb operator*(const argb& x, float k);
argb operator/(const argb& x, float k);

} // namespace quarn::core
