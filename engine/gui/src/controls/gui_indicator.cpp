#include "quarn/gui/gui_indicator.h"

#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/gui_parsers.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/game_value.h"
#include "quarn/systems/loop.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_node.h"
#include "rect_union.h"

#include <new>

namespace quarn {

namespace {

// Every change at once: the first update and any after a skipped frame.
constexpr int k_all_changes = 255;
// The value's change bits.
constexpr std::uint32_t k_value_bit = 1;
constexpr std::uint32_t k_range_bit = 2;
constexpr std::uint32_t k_state_bit = 4;

// A parameter as the bar reads a bound: a float of a float value, an integer of an
// integer value, else 0.
float Bound(const core::param& value, const core::param& bound)
{
    if (value.type() == core::param::kind_float)
        return bound.type() == core::param::kind_float ? bound._float : 0.0f;
    if (value.type() == core::param::kind_int)
        return bound.type() == core::param::kind_int ? static_cast<float>(bound._int) : 0.0f;
    return 0.0f;
}

float AsBarValue(const core::param& value)
{
    if (value.type() == core::param::kind_float)
        return value._float;
    if (value.type() == core::param::kind_int)
        return static_cast<float>(value._int);
    return 0.0f;
}

template <class T> std::shared_ptr<T> CloneWidget(const std::shared_ptr<T>& widget)
{
    return widget ? widget->Clone() : nullptr;
}

} // namespace

CGuiIndicator::State::State(
    const GuiIndicatorStateDesc& desc, float x, float y, unsigned int mouse_transparency)
    : _updates(k_all_changes)
    , _visible_when_zero(desc.visible_when_zero)
{
    x += desc.offset.x;
    y += desc.offset.y;
    if (desc.has_icon && engine::rm::sprite_cache.available())
        _icon = std::make_shared<CSprite>(engine::rm::sprite_cache->Get(desc.icon_sprite.c_str()),
            x + desc.icon_offset.x, y + desc.icon_offset.y, desc.icon_width, desc.icon_height);
    if (desc.has_text) {
        const float tx = x + desc.text_offset.x;
        const float ty = y + desc.text_offset.y;
        if (desc.wind_speed == 0.0f && desc.wind_time == 0.0f)
            _label.reset(CreateLabel(desc.text, tx, ty));
        else
            _winder.reset(new (std::nothrow)
                    CGuiWinder(desc.text, tx, ty, desc.wind_speed, desc.wind_time, mouse_transparency));
    }
    if (desc.has_progress_bar) {
        const GuiProgressBarDesc* kind = engine::rm::gui_cache.available()
            ? engine::rm::gui_cache->GetProgressBar(desc.progress_bar_kind.c_str())
            : nullptr;
        _progress_bar.reset(new (std::nothrow)
                CGuiProgressBar(kind, x + desc.progress_bar_offset.x, y + desc.progress_bar_offset.y,
                    desc.progress_bar_width, desc.progress_bar_height, mouse_transparency));
    }
    if (_winder)
        _winder->DesignModeHide();
    if (_progress_bar)
        _progress_bar->DesignModeHide();
}

CGuiIndicator::State::State(const State& other)
    : _icon(core::clone(other._icon))
    , _label(core::clone(other._label))
    , _winder(CloneWidget(other._winder))
    , _progress_bar(CloneWidget(other._progress_bar))
    , _updates(other._updates)
    , _visible_when_zero(other._visible_when_zero)
    , _is_zero(other._is_zero)
{
}

CGuiIndicator::State::~State() = default;

void CGuiIndicator::State::Update(const CGameValue* value, float dt)
{
    const core::param& v = value->_value;
    if ((_updates & k_range_bit) && _progress_bar)
        _progress_bar->SetMinMax(Bound(v, value->_param1), Bound(v, value->_param2));
    if (_updates & k_value_bit) {
        if (_label)
            _label->SetParamRef(v);
        if (_winder)
            _winder->SetValue(v, true, false);
        if (_progress_bar)
            _progress_bar->SetValue(AsBarValue(v), true);
        _is_zero = v.is_zero();
    }
    _updates = 0;
    if (_label)
        _label->Update(dt);
    if (_winder)
        _winder->Update(dt);
    if (_progress_bar)
        _progress_bar->Update(dt);
    if (_icon)
        _icon->Update(dt);
}

void CGuiIndicator::State::Render()
{
    if (IsHiddenByZero())
        return;
    if (_label)
        _label->Render();
    if (_winder)
        _winder->Render();
    if (_progress_bar)
        _progress_bar->Render();
    if (_icon)
        _icon->Render();
}

bool CGuiIndicator::State::Contains(float x, float y, unsigned int threshold) const
{
    return (_label && _label->Contains(x, y, threshold)) || (_winder && _winder->Contains(x, y))
        || (_progress_bar && _progress_bar->Contains(x, y)) || (_icon && _icon->Contains(x, y, threshold));
}

void CGuiIndicator::State::MoveBy(float dx, float dy)
{
    if (_icon)
        _icon->MoveBy(dx, dy);
    if (_label)
        _label->MoveBy(dx, dy);
    if (_winder)
        _winder->MoveTo(_winder->GetLeft() + dx, _winder->GetTop() + dy);
    if (_progress_bar)
        _progress_bar->MoveTo(_progress_bar->GetLeft() + dx, _progress_bar->GetTop() + dy);
}

void CGuiIndicator::State::PrecacheResources()
{
    quarn::PrecacheResources(_label);
    if (_winder)
        _winder->PrecacheResources();
    if (_progress_bar)
        _progress_bar->PrecacheResources();
    if (_icon)
        _icon->PrecacheResources();
}

void CGuiIndicator::State::DiscardResources()
{
    quarn::DiscardResources(_label);
    if (_winder)
        _winder->DiscardResources();
    if (_progress_bar)
        _progress_bar->DiscardResources();
    if (_icon)
        _icon->DiscardResources();
}

void CGuiIndicator::State::FinishWinding()
{
    if (_progress_bar && _progress_bar->GetValue() != _progress_bar->GetTarget())
        _progress_bar->SetValue(_progress_bar->GetTarget(), false);
    if (_winder) {
        if (_winder->IsFloat())
            _winder->SetValue(core::param(_winder->GetTarget()), false, false);
        else
            _winder->SetValue(core::param(static_cast<int>(_winder->GetTarget())), false, false);
    }
}

void CGuiIndicator::State::TakeCountFrom(const State& other)
{
    if (_winder && other._winder)
        _winder->TakeCountFrom(*other._winder);
}

core::rect2<float> CGuiIndicator::State::DesignModeGetRect() const
{
    if (IsHiddenByZero())
        return {};
    CRectUnion r;
    if (_label)
        r.Add(_label->GetBound());
    if (_icon)
        r.Add(_icon->GetBounds());
    if (_winder)
        r.Add(_winder->DesignModeGetRect());
    if (_progress_bar)
        r.Add(_progress_bar->DesignModeGetRect());
    return r.Get();
}

CGuiIndicator::CGuiIndicator(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_none, mouse_input_none)
{
    const std::string kind = node.GetAttrAsString("kind", "");
    const GuiIndicatorDesc* desc = nullptr;
    if (!kind.empty() && engine::rm::gui_cache.available())
        desc = engine::rm::gui_cache->GetIndicator(kind.c_str());
    GuiIndicatorDesc own;
    if (!desc) {
        parsers::ParseGuiIndicatorDesc(node, own);
        desc = &own;
    }
    Init(desc, node);
    DesignModeInit(&node);
}

CGuiIndicator::CGuiIndicator(const CGuiIndicator& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiIndicator>(other)
    , _game_value(other._game_value)
{
    for (const std::shared_ptr<State>& state : other._states)
        _states.push_back(state ? state->Clone() : nullptr);
    if (_game_value)
        _cur_state = StateAt(_game_value->_state);
}

CGuiIndicator::~CGuiIndicator() = default;

std::shared_ptr<CGuiIndicator::State> CGuiIndicator::StateAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= _states.size())
        return nullptr;
    return _states[static_cast<std::size_t>(index)];
}

void CGuiIndicator::Init(const GuiIndicatorDesc* desc, const CXmlNode& node)
{
    if (!desc) {
        if (kernel::log.available())
            kernel::log->Error("Indicator '%s': kind not set. Control ignored.", GetId().c_str());
        return;
    }
    const std::string name = node.GetAttrAsString("value", "");
    if (engine::values.available())
        _game_value = engine::values->Find(name);
    if (!_game_value) {
        // Content naming a value nobody made: an empty indicator, not a stopped program.
        if (kernel::log.available())
            kernel::log->Error(
                "Indicator '%s': no game value '%s'. Control ignored.", GetId().c_str(), name.c_str());
        return;
    }
    for (const GuiIndicatorStateDesc& entry : desc->states) {
        std::shared_ptr<State> state = entry.defined ? std::make_shared<State>(entry, GetLeft(), GetTop(),
                                           static_cast<unsigned int>(GetMouseTransparency()))
                                                     : std::make_shared<State>();
        if (!_cur_state && entry.defined)
            _cur_state = state;
        _states.push_back(std::move(state));
    }
    Update(0.0f);
}

bool CGuiIndicator::DoUpdate(float dt)
{
    if (!_game_value)
        return false;
    const std::uint32_t frame = engine::loop.available() ? engine::loop->GetFrame() : _last_frame + 1;
    int mask = _game_value->Update();
    if (frame != _last_frame + 1)
        mask |= k_all_changes;
    _last_frame = frame;
    if (static_cast<std::uint32_t>(mask) & k_state_bit) {
        const std::shared_ptr<State> next = StateAt(_game_value->_state);
        // The number a look was left with is stale: the new look counts on
        // from what was on screen.
        if (next && _cur_state && next != _cur_state)
            next->TakeCountFrom(*_cur_state);
        _cur_state = next;
    }
    for (const std::shared_ptr<State>& state : _states)
        state->GatherUpdates(mask);
    if (_cur_state)
        _cur_state->Update(_game_value, dt);
    return true;
}

void CGuiIndicator::DoRender()
{
    if (_cur_state)
        _cur_state->Render();
}

bool CGuiIndicator::DoContains(float x, float y) const
{
    return _cur_state && _cur_state->Contains(x, y, static_cast<unsigned int>(GetMouseTransparency()));
}

bool CGuiIndicator::DoMove(float& x, float& y)
{
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    for (const std::shared_ptr<State>& state : _states)
        state->MoveBy(dx, dy);
    return true;
}

void CGuiIndicator::DoPrecacheResources()
{
    for (const std::shared_ptr<State>& state : _states)
        state->PrecacheResources();
}

void CGuiIndicator::DoDiscardResources()
{
    for (const std::shared_ptr<State>& state : _states)
        state->DiscardResources();
}

std::shared_ptr<AWidget> CGuiIndicator::DoClone() const
{
    return std::make_shared<CGuiIndicator>(*this);
}

std::string CGuiIndicator::DesignModeGetDesc(const CXmlNode* node) const
{
    std::string desc = DescribeAttr("indicator", node, "kind");
    if (node)
        desc += "|value=\"" + node->GetAttrAsString("value", "") + "\"";
    return desc;
}

core::rect2<float> CGuiIndicator::DesignModeGetRect() const
{
    if (!_cur_state)
        return { GetLeft(), GetTop(), GetLeft() + GetWidth(), GetTop() + GetHeight() };
    return _cur_state->DesignModeGetRect();
}

} // namespace quarn
