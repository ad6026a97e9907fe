#pragma once

#include "quarn/core/geometry.h"

#include <string>

namespace quarn {

// Shows information about the widget under the pointer while design mode is on.
class IDesignModeProvider {
public:
    // Called by a widget in design mode; the provider shows the text once, at the
    // end of the current frame.
    virtual void DesingModeShowWidgetInfo(
        const std::string& id, const core::point2<float>& position, const std::string& info)
        = 0;

    virtual ~IDesignModeProvider() = default;
};

// The process-wide design-mode switch of the widgets; off unless enabled.
void DesignModeEnable(bool enable);
bool DesignModeIsEnabled();
// The provider widgets in design mode report to; null clears it.
void DesignModeSetProvider(IDesignModeProvider* provider);
IDesignModeProvider* DesignModeGetProvider();

} // namespace quarn
