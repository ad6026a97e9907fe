#pragma once

#include "quarn/resources/sprite_desc.h"

#include <cstdint>
#include <string>

namespace quarn {

// One Sprite element of a resource script: the kind, and what the sprite cache resolves
// when it loads the kind (its texture and render state by alias, its frames laid out by
// count).
struct SpriteCacheEntry {
    // Frames laid out by count are limited to this many; content asking for more is cut.
    static constexpr int _s_max_frames = 4096;

    SpriteDesc kind;
    std::uint32_t script = 0; // the script that defined it
    std::string texture; // texture alias
    std::string render_mode; // render-state alias
    int frame_count = 0; // frames laid out by count
    float frame_time = 0.0f; // base frame time in seconds
    bool frames_by_count = false;

    // Back to a new entry's state, except the vertices and the render-state id.
    void Clear();
    // With frames_by_count: lays out frame_count frames of the rectangle's size from its
    // top left, row by row across the texture's picture, each lasting the base frame time.
    // Without a texture the frame list is left empty. Answers how many frames were built.
    int CalcFrames();
};

} // namespace quarn
