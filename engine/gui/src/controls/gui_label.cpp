#include "quarn/gui/gui_label.h"

#include "control_label.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_node.h"

#include <cstdio>

namespace quarn {

namespace {

// Keys that turn a label in design mode, by one degree each press.
constexpr int k_turn_right_key = 181;
constexpr int k_turn_left_key = 55;

} // namespace

CGuiLabel::CGuiLabel(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_none, mouse_input_none)
{
    SetUpControlLabel(_label, node, GetLeft(), GetTop());
    DesignModeInit(&node);
}

CGuiLabel::CGuiLabel(const CGuiLabel& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiLabel>(other)
    , _label(other._label)
{
}

int CGuiLabel::AttachEffect(std::shared_ptr<AEffect> effect)
{
    return _label.AttachEffect(std::move(effect));
}

std::string CGuiLabel::DesignModeGetDesc(const CXmlNode* node) const
{
    return ControlLabelDesc(node);
}

std::string CGuiLabel::DesignModeGetState() const
{
    if (_label.GetAngle() == 0.0f)
        return std::string();
    char text[48];
    std::snprintf(text, sizeof text, "angle=%f", static_cast<double>(_label.GetAngle()));
    return text;
}

core::rect2<float> CGuiLabel::DesignModeGetRect() const
{
    return _label.GetBound();
}

void CGuiLabel::DesignModeDoProcessKeyboard()
{
    if (!kernel::keyboard.available())
        return;
    if (kernel::keyboard->IsPressed(static_cast<key::KeyType>(k_turn_right_key)))
        _label.Rotate(1.0f, true);
    if (kernel::keyboard->IsPressed(static_cast<key::KeyType>(k_turn_left_key)))
        _label.Rotate(-1.0f, true);
}

bool CGuiLabel::DoContains(float x, float y) const
{
    return _label.Contains(x, y, static_cast<std::uint32_t>(GetMouseTransparency()));
}

bool CGuiLabel::DoMove(float& x, float& y)
{
    _label.Move(x, y);
    return true;
}

bool CGuiLabel::DoUpdate(float dt)
{
    _label.Update(dt);
    return true;
}

void CGuiLabel::DoRender()
{
    _label.Render();
}

std::shared_ptr<AWidget> CGuiLabel::DoClone() const
{
    return std::make_shared<CGuiLabel>(*this);
}

} // namespace quarn
