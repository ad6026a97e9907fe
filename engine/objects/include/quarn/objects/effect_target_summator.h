#pragma once

namespace quarn {

// The transform sums of an object that carries effects: what its setters set (base) and
// what its effects add in the current pass. While the sums exist the object's current
// values are base + add for position, transparency, scale and angle.
struct EffectTargetSummator {
    int mask = 0; // change mask of what the effects touched in the current pass
    float base_x = 0.0f;
    float base_y = 0.0f;
    float add_x = 0.0f;
    float add_y = 0.0f;
    float base_transparency = 0.0f;
    float add_transparency = 0.0f;
    float base_scale_x = 0.0f;
    float base_scale_y = 0.0f;
    float add_scale_x = 0.0f;
    float add_scale_y = 0.0f;
    float base_angle = 0.0f;
    float add_angle = 0.0f;
    float base_width = 0.0f; // the size with the base scale only
    float base_height = 0.0f;
};

} // namespace quarn
