#pragma once

#include "quarn/core/geometry.h"

#include <string>

namespace quarn {

// A check-box kind: a box always shown and a check mark shown while checked.
struct GuiCheckBoxDesc {
    std::string box_sprite;
    float box_width = 0.0f;
    float box_height = 0.0f;
    core::vector2f box_offset;
    std::string check_sprite;
    float check_width = 0.0f;
    float check_height = 0.0f;
    core::vector2f check_offset;
    std::string hover_sound;
    std::string pressed_sound;
};

} // namespace quarn
