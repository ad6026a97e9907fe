#pragma once

#include <string>

namespace quarn {

// How a button reacts to a press: click, or staying down until pressed again
// (lock) or until another of its group is pressed (radio). 1 is never produced.
enum ButtonMode : int { button_click = 0, button_lock = 2, button_radio = 3 };

// The common head of the glyph and button kinds.
struct GuiBaseButtonDesc {
    // The control's size when its own size is 0 by 0.
    float width = 0.0f;
    float height = 0.0f;
    ButtonMode mode = button_click;
    // Samples played when the pointer enters the control and when it is pressed.
    std::string hover_sound;
    std::string pressed_sound;
};

} // namespace quarn
