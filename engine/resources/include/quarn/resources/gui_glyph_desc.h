#pragma once

#include "quarn/resources/gui_base_button_desc.h"

#include <cstdint>
#include <string>

namespace quarn {

// A glyph kind: a button drawn by one sprite per state. Also the icon of a button
// kind and the arrows and thumb of a track-bar kind. Sprite names are sprite kinds.
struct GuiGlyphDesc : GuiBaseButtonDesc {
    std::string normal_sprite; // required
    // Empty: the normal sprite.
    std::string hover_sprite;
    std::string pressed_sprite;
    std::string disabled_sprite;
    // Drawn over the state's sprite while the glyph has the keyboard focus; empty: none.
    std::string focus_sprite;
    // Hit-test alpha threshold (0: the bounding shape only).
    std::int32_t mouse_transparency = 0;
};

} // namespace quarn
