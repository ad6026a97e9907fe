#pragma once

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/objects/label.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {

class AEffect;

// A control showing one localised text ("LABEL"): "string" in "style", in the
// rectangle of "width" and "height" when both are above 0, turned by "angle". It
// takes no pointer input.
class CGuiLabel : public CGuiControl, public GuiControlCreator<CGuiLabel> {
public:
    CGuiLabel(const CXmlNode& node, IGuiEventReceiver* receiver);
    CGuiLabel(const CGuiLabel& other);

    // The label's effect slot, or -1 when all are taken.
    int AttachEffect(std::shared_ptr<AEffect> effect);
    void SetAlpha(std::uint32_t alpha) { _label.SetAlpha(alpha); }
    void SetShadeAlpha(std::uint32_t alpha) { _label.SetShadeAlpha(alpha); }
    CLabel& GetLabel() { return _label; }
    const CLabel& GetLabel() const { return _label; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    std::string DesignModeGetState() const override;
    core::rect2<float> DesignModeGetRect() const override;
    void DesignModeDoProcessKeyboard() override;

protected:
    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    std::shared_ptr<AWidget> DoClone() const override;

private:
    mutable CLabel _label;
};

} // namespace quarn
