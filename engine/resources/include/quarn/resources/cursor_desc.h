#pragma once

#include "quarn/core/geometry.h"

#include <string>

namespace quarn {

// Bits of CursorDesc::sprite_mode.
enum CursorSpriteMode : int {
    cursor_sprite_tailed = 1, // kept for the record; nothing acts on it
    cursor_sprite_animate = 2, // the animation starts when the cursor is set
    cursor_sprite_animate_idle = 4, // the animation plays only while the pointer rests
};

// Bits of CursorDesc::emitter_mode.
enum CursorEmitterMode : int {
    cursor_emitter_on_top = 1, // drawn above the sprite
    cursor_emitter_move_as_whole = 2, // moving carries the living particles along
};

// The platform cursor shapes.
enum CursorSystemType : int {
    cursor_system_none = 0,
    cursor_system_arrow = 1,
    cursor_system_help = 2,
    cursor_system_ibeam = 3,
    cursor_system_wait = 4,
    cursor_system_hand = 5,
    cursor_system_cross = 6,
};

// A cursor kind: a sprite that follows the pointer (with an optional idle
// animation), a particle emitter that follows it, and a platform cursor shape.
struct CursorDesc {
    std::string sprite; // sprite kind alias; empty: none
    core::size2<float> sprite_size; // (0, 0): the sprite's own size
    int sprite_mode = 0; // CursorSpriteMode bits
    float ani_pause = 0.0f; // seconds of rest before the animation (re)starts
    std::string emitter; // particle emitter name; empty: none
    int emitter_mode = 0; // CursorEmitterMode bits
    core::vector2f emitter_offset; // from the pointer
    int system = cursor_system_arrow; // CursorSystemType
};

} // namespace quarn
