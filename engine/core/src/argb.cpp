#include "quarn/core/argb.h"

#include <cmath>

namespace quarn::core {
namespace {

std::uint32_t channel(float value)
{
    const float scaled = value * 255.0f;
    if (!(scaled > 0.0f)) // negative or NaN
        return 0;
    if (scaled >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(scaled);
}

} // namespace

void argb::Set(std::uint32_t packed)
{
    r = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
    g = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
    b = static_cast<float>(packed & 0xFF) / 255.0f;
    a = static_cast<float>((packed >> 24) & 0xFF) / 255.0f;
}

std::uint32_t argb::Get() const
{
    return (channel(a) << 24) + (channel(r) << 16) + (channel(g) << 8) + channel(b);
}

argb operator+(const argb& x, const argb& y)
{
    return { x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a };
}

argb operator-(const argb& x, const argb& y)
{
    return { x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a };
}

argb operator*(const argb& x, float k)
{
    return { x.r * k, x.g * k, x.b * k, x.a * k };
}

argb operator/(const argb& x, float k)
{
    return { x.r / k, x.g / k, x.b / k, x.a / k };
}

} // namespace quarn::core
