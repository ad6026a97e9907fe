#pragma once

#include "quarn/gui/widget_container.h"

#include <memory>
#include <string>

namespace quarn {
class CGuiLabel;
}

// Whole minutes and the seconds left over, both truncated, as the time labels show them.
struct MinutesAndSeconds {
    int minutes = 0;
    int seconds = 0;
};
MinutesAndSeconds SplitMinutes(float seconds);

// A label's two integer parameters: minutes and seconds.
void ShowMinutesAndSeconds(quarn::CGuiLabel& label, float seconds);

// The child of the id as a T; empty when it is missing or of another kind, with no message.
template <class T> std::shared_ptr<T> FindAs(const quarn::AWidgetContainer& in, const std::string& id)
{
    return std::dynamic_pointer_cast<T>(in.FindWidget(id));
}
