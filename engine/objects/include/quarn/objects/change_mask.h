#pragma once

namespace quarn {

// What a transform change touched, as setters, effects and post effecters report it.
enum ChangeMask : int {
    change_move = 1, // the position changed
    change_offset = 3, // the position changed by an offset (includes change_move)
    change_transparency = 4,
    change_scale = 8,
    change_rotation = 16,
    change_size = 32, // explicit width and height
    change_all = 255, // the per-frame recalculation
};

} // namespace quarn
