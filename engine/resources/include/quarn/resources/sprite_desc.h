#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/primitives.h"
#include "quarn/kernel/texture.h"

#include <cstdint>
#include <vector>

namespace quarn {

// Flag bits of a sprite kind and of a sprite.
enum SpriteFlags : int {
    sprite_flip_h = 1,
    sprite_flip_v = 2,
    sprite_uniform_color = 4, // one colour and one alpha for all four vertices
};

// Animation mode flags of a frame animation. loop_finite and loop_endless exclude each
// other, and so do start_fixed and start_random.
enum AniMode : int {
    ani_backward = 1, // runs from the last frame towards the first
    ani_pingpong = 2, // reverses at each end instead of wrapping
    ani_finite_loop = 4, // repeats a given number of times
    ani_loop = 8, // repeats without end
    ani_fixed_start = 16, // starts at the start frame
    ani_random_start = 32, // starts at a random frame
    ani_autostart = 64, // starts playing when bound to a sprite
};

// A sprite kind: what a sprite copies when it is made from a description of the sprite
// cache. Rectangles and points are in texture pixels.
struct SpriteDesc {
    // One frame of an animation: its texture rectangle, an offset kept for the frame's
    // users (the frame animation does not apply it) and its duration in seconds.
    struct Frame {
        float left = 0.0f;
        float top = 0.0f;
        float right = 0.0f;
        float bottom = 0.0f;
        float offset_x = 0.0f;
        float offset_y = 0.0f;
        float duration = 0.0f;
    };

    SpriteDesc()
    {
        for (Vertex& vertex : v)
            vertex.z = 0.5f;
    }

    // Top left, top right, bottom right, bottom left; their colours (0xAABBGGRR) and z are
    // the kind's.
    Vertex v[4];
    texture_handle texture; // null until the cache loads the kind
    RenderStateId render_state = 1;
    float tex_width = 0.0f; // the texture's storage size
    float tex_height = 0.0f;
    core::rect2<float> rect; // left, top, right, bottom
    core::vector2f hot_spot; // in pixels of the rectangle
    int flags = 0; // SpriteFlags
    // Bound polygon in pixels of the rectangle (not moved by the hot spot); empty: none.
    std::vector<core::point2<float>> bound;
    std::vector<Frame> frames;
    int ani_mode = 0; // AniMode flags
    std::uint32_t loops = 0;
    std::uint32_t start_frame = 0;
};

} // namespace quarn
