#pragma once

namespace quarn::kernel_impl {

// Play-call values that stand for the object's own defaults.
inline constexpr int default_volume = -200;
inline constexpr int default_pan = -201;
inline constexpr float default_pitch = -202.0f;

} // namespace quarn::kernel_impl
