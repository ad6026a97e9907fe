#pragma once

#include <string>

namespace quarn {

// A control's label: what CreateLabel turns into a label.
struct GuiLabelDesc {
    float angle = 0.0f; // degrees
    std::string string; // alias of the locale string
    std::string style; // alias of the label style
};

} // namespace quarn
