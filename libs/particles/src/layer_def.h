#pragma once

#include "track.h"

#include <string>

namespace pfx {

// Where a layer's particles are born, around the emitter's position.
enum class Shape : int {
    point = 0,
    line = 1, // a level line of shape_size, centred; it turns with the emitter
    circle = 2, // anywhere inside a circle of radius shape_size
};

// One layer of an emitter as its file defines it; times in milliseconds,
// distances in the caller's units, angles in degrees (clockwise, 0 to the right).
struct LayerDef {
    std::string name;

    std::string image;
    int frame_width = 0;
    int frame_height = 0;
    int frames = 1;
    float fps = 0.0f; // 0: the strip plays once over the particle's life
    bool additive = false;

    // When the layer emits within the emitter's time line.
    float window_start = 0.0f;
    float window_end = 0.0f; // 0: until the end of the time line
    float rate = 0.0f; // particles per second
    int burst = 0; // particles born at once at window_start
    int max_particles = 128;

    float life_min = 1000.0f;
    float life_max = 1000.0f;
    float speed_min = 0.0f; // per second
    float speed_max = 0.0f;
    float direction = -90.0f;
    float spread = 0.0f; // the whole width of the cone
    float gravity_x = 0.0f; // per second squared
    float gravity_y = 0.0f;
    float spin_min = 0.0f; // degrees per second
    float spin_max = 0.0f;
    float angle_min = 0.0f; // at birth
    float angle_max = 0.0f;
    float size_random = 0.0f; // each particle's size is scaled by 1 +- this

    Track size { 1, 16.0f };
    Track colour { 3, 1.0f, 1.0f, 1.0f }; // red, green, blue in 0..1
    Track alpha { 1, 1.0f };

    Shape shape = Shape::point;
    float shape_size = 0.0f;
    float offset_x = 0.0f;
    float offset_y = 0.0f;
};

} // namespace pfx
