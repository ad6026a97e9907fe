#pragma once

namespace quarn {

// Scales are stored as values v, not factors: 0 is the natural size, 1 doubles, -1 halves.
// Values of an object and its effects (or a container and its child) add.

// The factor of a scale value: v + 1 for v >= 0, 1 / (1 - v) below 0.
float ScaleFactor(float value);

// The scale value of a size ratio r (size / base size): r - 1 for r >= 1, 1 - 1 / r for
// 0 < r < 1. A ratio of 0 or below (an empty or negative size) gives minus infinity,
// whose factor is 0.
float ScaleValue(float ratio);

} // namespace quarn
