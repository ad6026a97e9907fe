#pragma once

#include "quarn/resources/gui_indicator_state_desc.h"

#include <vector>

namespace quarn {

// An indicator kind: its states by state number.
struct GuiIndicatorDesc {
    std::vector<GuiIndicatorStateDesc> states;
};

} // namespace quarn
