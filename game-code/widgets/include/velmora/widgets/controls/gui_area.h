#pragma once

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"

#include <string>

// An invisible touch area ("AREA"): tells its receiver when the finger goes down
// on it and when it comes up again.
class CGuiArea : public quarn::CGuiControl, public quarn::GuiControlCreator<CGuiArea> {
public:
    CGuiArea(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);

    std::string DesignModeGetDesc(const quarn::CXmlNode* node) const override;
    quarn::core::rect2<float> DesignModeGetRect() const override;

protected:
    // Only while the finger is over the area.
    void DoPressMainButton() override;
    // Wherever the finger is.
    void DoReleaseMainButton() override;
    bool DoUpdate(float) override { return true; }
    void DoRender() override { }
};
