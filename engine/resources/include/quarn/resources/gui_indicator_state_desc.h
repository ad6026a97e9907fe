#pragma once

#include "quarn/core/geometry.h"
#include "quarn/xml/gui_label_desc.h"

#include <string>

namespace quarn {

// What an indicator shows in one state: its value as text, a sprite, a bar, or
// any of them, each displaced from the state's offset.
struct GuiIndicatorStateDesc {
    core::vector2f offset;
    bool has_text = false;
    GuiLabelDesc text;
    core::vector2f text_offset;
    // Both 0: a plain label; otherwise a winder counting toward new values.
    float wind_speed = 0.0f;
    float wind_time = 0.0f;
    bool has_icon = false;
    std::string icon_sprite;
    core::vector2f icon_offset;
    float icon_width = 0.0f; // 0: the sprite kind's size
    float icon_height = 0.0f;
    bool has_progress_bar = false;
    std::string progress_bar_kind;
    core::vector2f progress_bar_offset;
    float progress_bar_width = 0.0f; // 0 by 0: the progress-bar kind's size
    float progress_bar_height = 0.0f;
    // false hides the state while the value is zero.
    bool visible_when_zero = true;
    // A State element filled this entry.
    bool defined = false;
};

} // namespace quarn
