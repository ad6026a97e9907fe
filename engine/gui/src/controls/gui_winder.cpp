#include "quarn/gui/gui_winder.h"

#include "control_label.h"
#include "quarn/core/frame_due.h"
#include "quarn/xml/xml_node.h"

#include <algorithm>
#include <cmath>

namespace quarn {

CGuiWinder::CGuiWinder(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_none, mouse_input_none)
{
    SetUpControlLabel(_label, node, GetLeft(), GetTop());
    _wind_speed = std::max(node.GetAttrAsFloat("wind_speed", 1.0f), 0.0f);
    _wind_max_time = std::max(node.GetAttrAsFloat("wind_max_time", 0.0f), 0.0f);
    DesignModeInit(&node);
}

CGuiWinder::CGuiWinder(const GuiLabelDesc& desc, float x, float y, float wind_speed, float wind_max_time,
    unsigned int mouse_transparency)
    : CGuiControl(nullptr, keyboard_none, mouse_input_none)
{
    SetMouseTransparency(static_cast<std::int32_t>(mouse_transparency));
    _label.SetStyle(ControlLabelStyle(desc.style));
    _label.SetString(desc.string);
    _label.Move(GetLeft(), GetTop());
    MoveTo(x, y);
    if (desc.angle != 0.0f)
        _label.Rotate(desc.angle);
    SetWindSpeed(wind_speed);
    SetWindMaxTime(wind_max_time);
    DesignModeInit(nullptr);
}

CGuiWinder::CGuiWinder(const CGuiWinder& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiWinder>(other)
    , _label(other._label)
    , _wind_speed(other._wind_speed)
    , _wind_max_time(other._wind_max_time)
    , _is_float(other._is_float)
    , _value(other._value)
    , _target(other._target)
    , _rate(other._rate)
    , _elapsed(other._elapsed)
    , _duration(other._duration)
    , _relabel(other._relabel)
{
}

CGuiWinder::~CGuiWinder() = default;

std::shared_ptr<CGuiWinder> CGuiWinder::Clone() const
{
    return std::dynamic_pointer_cast<CGuiWinder>(AWidget::Clone());
}

void CGuiWinder::SetValue(core::param value, bool wind, bool relabel_now)
{
    if (value.type() == core::param::kind_string)
        return;
    // A number that is not finite cannot be counted to nor printed.
    if (value.type() == core::param::kind_float && !std::isfinite(value._float))
        return;
    _is_float = value.type() == core::param::kind_float;
    _target = _is_float ? value._float : static_cast<float>(value.as_int());
    _relabel = _relabel || _value != _target;
    if (wind && (_wind_speed != 0.0f || _wind_max_time != 0.0f)) {
        const float d = _target - _value;
        float speed = _wind_speed;
        if (_wind_max_time > 0.0f && std::fabs(d) / _wind_max_time > speed)
            speed = std::fabs(d) / _wind_max_time;
        _rate = d > 0.0f ? speed : (d < 0.0f ? -speed : 0.0f);
        _elapsed = 0.0f;
        _duration = _rate != 0.0f ? d / _rate : 0.0f;
    } else {
        _value = _target;
        _rate = 0.0f;
        _elapsed = 0.0f;
        _duration = 0.0f;
    }
    if (_relabel && relabel_now) {
        DoSetLabel();
        _relabel = false;
    }
    // The label changes at the next update, which may follow a still frame.
    if (_relabel || _value != _target)
        frame_due::within(0);
}

void CGuiWinder::TakeCountFrom(const CGuiWinder& other)
{
    if (&other == this)
        return;
    _is_float = other._is_float;
    _value = other._value;
    _target = other._target;
    _rate = other._rate;
    _elapsed = other._elapsed;
    _duration = other._duration;
    _relabel = true;
    frame_due::within(0);
}

void CGuiWinder::Restart()
{
    if (_value == _target)
        return;
    if (_is_float)
        SetValue(core::param(_target), true, false);
    else
        SetValue(core::param(static_cast<int>(_target)), true, false);
}

void CGuiWinder::SetWindSpeed(float speed)
{
    _wind_speed = std::max(speed, 0.0f);
    Restart();
}

void CGuiWinder::SetWindMaxTime(float seconds)
{
    _wind_max_time = std::max(seconds, 0.0f);
    Restart();
}

void CGuiWinder::GetCurrentWindParameters(float& duration, float& rate) const
{
    duration = _duration;
    rate = _rate;
}

void CGuiWinder::DoSetLabel()
{
    if (_is_float)
        _label.SetParam(_value);
    else
        _label.SetParam(static_cast<int>(_value));
}

bool CGuiWinder::DoUpdate(float dt)
{
    if (_value != _target) {
        _elapsed += dt;
        const float before = _value;
        _value = _elapsed < _duration ? _value + dt * _rate : _target;
        _relabel = _value != before;
        if (_value != _target)
            AskForTheNextStep();
    }
    if (_relabel) {
        DoSetLabel();
        _relabel = false;
    }
    _label.Update(dt);
    return true;
}

void CGuiWinder::AskForTheNextStep() const
{
    // A fraction shows every step; a whole number steps only where the value
    // passes the next whole number, and a slow count leaves frames between
    // its steps still, through which the loop would rest.
    if (_is_float || _rate == 0.0f) {
        frame_due::within(0);
        return;
    }
    // The label shows the value truncated toward zero.
    const float shown = std::trunc(_value);
    float edge = 0.0f;
    if (_rate > 0.0f)
        edge = shown >= 0.0f ? shown + 1.0f : shown;
    else
        edge = shown <= 0.0f ? shown - 1.0f : shown;
    frame_due::within_seconds(std::min(_duration - _elapsed, std::fabs(edge - _value) / std::fabs(_rate)));
}

bool CGuiWinder::DoContains(float x, float y) const
{
    return _label.Contains(x, y, static_cast<std::uint32_t>(GetMouseTransparency()));
}

bool CGuiWinder::DoMove(float& x, float& y)
{
    _label.Move(x, y);
    return true;
}

void CGuiWinder::DoRender()
{
    _label.Render();
}

std::shared_ptr<AWidget> CGuiWinder::DoClone() const
{
    return std::make_shared<CGuiWinder>(*this);
}

std::string CGuiWinder::DesignModeGetDesc(const CXmlNode* node) const
{
    return ControlLabelDesc(node);
}

core::rect2<float> CGuiWinder::DesignModeGetRect() const
{
    return _label.GetBound();
}

} // namespace quarn
