/*
 * Gives a widget its geometry, view state, focus, mouse tracking and tie to a container. Input
 * enters through ProcessInput when the widget is driven directly, or through ProcessKeyboard and
 * ProcessMouse when a container routes it, and ends in the Do hooks. Focus and hover are kept
 * twice, as a flag on the widget and as a raw pointer in its container, and the Gain, Lose, Enter
 * and Leave methods keep the two in step. Open and Close set the state, run their hook and then
 * tell the container. In design mode the same input moves widgets about instead.
 */
#include "quarn/gui/widget.h"

#include "quarn/core/assert.h"
#include "quarn/core/frame_due.h"
#include "quarn/gui/design_mode_impl.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/mouse.h"
#include "quarn/systems/design_mode.h"
#include "quarn/xml/xml_node.h"

#include <algorithm>

namespace quarn {

float AWidget::_s_mouse_hold_delay = 0.1f;
// When not empty, a widget missing from this list gets no mouse hooks outside design mode. The
// test sits in AWidget::ProcessMouse, so a container that is not listed still routes the mouse to
// children that are.
std::vector<AWidget*> AWidget::s_widgets_mask;

AWidget::AWidget(KeyboardInputType keyboard, MouseInputType mouse, WidgetViewState view_state)
    : _keyboard_input(keyboard)
    , _mouse_input(mouse)
    , _view_state(view_state)
    , _mouse_hold_delay(_s_mouse_hold_delay)
    , _design_mode(std::make_unique<DesignModeImpl>())
{
}

AWidget::AWidget(
    const CXmlNode& node, KeyboardInputType keyboard, MouseInputType mouse, WidgetViewState view_state)
    : AWidget(keyboard, mouse, view_state)
{
    Construct(node, view_state);
}

// Id, order, container, focus and hover are not taken over here. The copy constructor of
// AWidgetContainer names and attaches its clones itself.
AWidget::AWidget(const AWidget& other)
    : IRunnable(other)
    , std::enable_shared_from_this<AWidget>(other)
    , _keyboard_input(other._keyboard_input)
    , _mouse_input(other._mouse_input)
    , _left(other._left)
    , _top(other._top)
    , _width(other._width)
    , _height(other._height)
    , _view_state(other._view_state)
    , _enabled(other._enabled)
    , _modal(other._modal)
    , _made_by_sibling(other._made_by_sibling)
    , _mouse_hold_delay(other._mouse_hold_delay)
    , _design_mode(std::make_unique<DesignModeImpl>())
{
}

AWidget::~AWidget()
{
    // The container may still keep raw pointers to this widget as its focus, hover or lock child,
    // and they must go before the memory does.
    if (_container)
        _container->OnWidgetDetach(this);
}

void AWidget::Construct(const CXmlNode& node, WidgetViewState view_state)
{
    if (!node.IsValid())
        return;
    _id = node.GetAttrAsString("id", "");
    _order = node.GetAttrAsInt("order", 0);
    _left = node.GetAttrAsFloat("left", 0.0f);
    _top = node.GetAttrAsFloat("top", 0.0f);
    _width = node.GetAttrAsFloat("width", 0.0f);
    _height = node.GetAttrAsFloat("height", 0.0f);
    _enabled = node.GetAttrAsBool("enabled", true);
    _modal = node.GetAttrAsBool("modal", false);
    if (node.GetAttrAsBool("disable_mouse", false))
        _mouse_input = mouse_input_none;
    _mouse_hold_delay = node.GetAttrAsFloat("mouse_hold_delay", _s_mouse_hold_delay);
    // The view_state argument only supplies the default for a missing attribute, so a loaded
    // widget starts either open or closed, not halfway.
    _view_state = node.GetAttrAsBool("visible", view_state == view_open) ? view_open : view_closed;
}

void AWidget::ProcessInput(float dt)
{
    if (!IsActive())
        return;
    if (WantKeyboard() > keyboard_none)
        ProcessKeyboard();
    if (WantMouse() < mouse_input_pointer || !kernel::mouse.available())
        return;
    const IMouse* mouse = kernel::mouse.get();
    const core::point2<float> position { static_cast<float>(mouse->GetPosX()),
        static_cast<float>(mouse->GetPosY()) };
    if (TestMouseOver(position)) {
        // EnterMouse may refuse, so the flag is read again before a press is allowed to bring the
        // focus.
        if (!_mouse_over)
            EnterMouse();
        if (_mouse_over && !_focused && mouse->IsAnyPressed())
            GainFocus();
    } else {
        if (_mouse_over)
            LeaveMouse();
        if (!_mouse_over && _focused && mouse->IsAnyPressed())
            LoseFocus();
        // A widget that holds the lock goes on receiving the mouse outside its bounds, so a
        // release out there still reaches it.
        if (!HasMouseLock())
            return;
    }
    ProcessMouse(dt);
}

// DoMove can veto the move by returning false, and the old position then stands. SetPos writes the
// position without asking.
void AWidget::MoveTo(float x, float y)
{
    if (x == _left && y == _top)
        return;
    if (DoMove(x, y)) {
        _left = x;
        _top = y;
    }
}

// Design mode lets disabled widgets and those still opening or closing take input as well.
bool AWidget::IsActive() const
{
    if (DesignModeIsEnabled())
        return _view_state != view_closed;
    return _view_state == view_open && _enabled;
}

// Leaves design mode out of account and asks up the chain, so one closed or disabled container is
// enough for a false.
bool AWidget::IsActiveWithContainer() const
{
    if (!(_view_state == view_open && _enabled))
        return false;
    return !_container || _container->IsActiveWithContainer();
}

KeyboardInputType AWidget::WantKeyboard() const
{
    return DesignModeIsEnabled() ? keyboard_focusable : _keyboard_input;
}

MouseInputType AWidget::WantMouse() const
{
    return DesignModeIsEnabled() ? mouse_input_pointer : _mouse_input;
}

bool AWidget::TestMouseOver(const core::point2<float>& point) const
{
    return _view_state == view_open && Contains(point);
}

bool AWidget::ProcessKeyboard()
{
    if (!IsActive() || WantKeyboard() == keyboard_none || !kernel::keyboard.available())
        return false;
    IKeyboard* keyboard = kernel::keyboard.get();
    if (!DesignModeIsEnabled()) {
        DoUseKeys();
        // A character that makes the widget let go (Return, Escape) is the last it takes.
        while (_focused && keyboard->IsCharPressed()) {
            const unsigned code = keyboard->GetChar();
            // A zero code ends the loop even while the keyboard still reports a character.
            if (code == 0)
                break;
            DoPressChar(code);
        }
        DoExtraProcessKeyboard();
        return true;
    }
    if (_focused) {
        // The first pressed key in the table wins, so a step goes along one axis: with left and up
        // both pressed, the widget moves by -1 in x and stays put in y.
        static const struct {
            key::KeyType key;
            float dx;
            float dy;
        } k_steps[] = { { key::left, -1, 0 }, { key::right, 1, 0 }, { key::up, 0, -1 }, { key::down, 0, 1 } };
        float dx = 0.0f;
        float dy = 0.0f;
        for (const auto& step : k_steps) {
            if (keyboard->IsPressed(step.key)) {
                dx = step.dx;
                dy = step.dy;
                break;
            }
        }
        MoveTo(_left + dx, _top + dy);
        DesignModeDoProcessKeyboard();
    }
    return true;
}

void AWidget::GainFocus()
{
    if (_focused || WantKeyboard() != keyboard_focusable || !IsActive())
        return;
    // Inside a closed container the focus would sit beside the one that holds it elsewhere.
    for (const AWidget* above = _container; above; above = above->GetContainer()) {
        if (above->IsClosed())
            return;
    }
    _focused = true;
    if (_container) {
        // The former holder loses the focus while the record still names it, since its LoseFocus
        // clears that record. Only then is this widget entered, and the container gains the focus
        // in turn, so the chain is marked up towards the root.
        if (_container->_focus_child && _container->_focus_child != this)
            _container->_focus_child->LoseFocus();
        _container->_focus_child = this;
        _container->GainFocus();
    }
    DoGainFocus();
}

void AWidget::LoseFocus()
{
    if (!_focused)
        return;
    // The flag falls before the hook runs, so a DoLoseFocus that calls back here finds nothing
    // left to do.
    _focused = false;
    DoLoseFocus();
    if (_container && _container->_focus_child == this)
        _container->_focus_child = nullptr;
}

bool AWidget::ProcessMouse(float)
{
    const bool design = DesignModeIsEnabled();
    if (!s_widgets_mask.empty() && !design
        && std::find(s_widgets_mask.begin(), s_widgets_mask.end(), this) == s_widgets_mask.end())
        return false;
    if (!IsActive() || WantMouse() == mouse_input_none || !kernel::mouse.available())
        return false;
    const IMouse* mouse = kernel::mouse.get();
    const core::point2<float> position { static_cast<float>(mouse->GetPosX()),
        static_cast<float>(mouse->GetPosY()) };
    const core::vector2f delta { static_cast<float>(mouse->GetDeltaX()),
        static_cast<float>(mouse->GetDeltaY()) };

    if (design) {
        if (mouse->IsPressed(btn::main)) {
            _design_mode->dragging = true;
            DesignModeImpl::start_mouse_pos = position;
            DesignModeImpl::start_widget_pos = { _left, _top };
        } else if (mouse->IsReleased(btn::main)) {
            _design_mode->dragging = false;
        }
        if (_design_mode->dragging && (delta.x != 0.0f || delta.y != 0.0f)) {
            // Measured from where the press began rather than added up from the frame's delta:
            // pressed at x = 100 with the widget at 20, a pointer at 130 puts it at 50. The two
            // start points are shared by all widgets and are written anew at each press.
            MoveTo(DesignModeImpl::start_widget_pos.x + (position.x - DesignModeImpl::start_mouse_pos.x),
                DesignModeImpl::start_widget_pos.y + (position.y - DesignModeImpl::start_mouse_pos.y));
        }
        return true;
    }

    if (mouse->IsPressed(btn::main))
        DoPressMainButton();
    else if (mouse->IsReleased(btn::main))
        DoReleaseMainButton();
    if (mouse->IsPressed(btn::second))
        DoPressOtherButton();
    else if (mouse->IsReleased(btn::second))
        DoReleaseOtherButton();
    if (const int scroll = mouse->GetDeltaScroll())
        DoScrollWheelButton(scroll);
    if (delta.x != 0.0f || delta.y != 0.0f)
        DoMoveMouse(position, delta);
    DoExtraProcessMouse();
    return true;
}

void AWidget::EnterMouse()
{
    if (_mouse_over || WantMouse() == mouse_input_none || !IsActive())
        return;
    _mouse_over = true;
    if (_container) {
        if (_container->_mouse_over_child && _container->_mouse_over_child != this)
            _container->_mouse_over_child->LeaveMouse();
        _container->_mouse_over_child = this;
        // The hold clock belongs to the container, so it starts again when the pointer comes to
        // another child.
        _container->_hold_time = 0.0f;
        _container->EnterMouse();
    }
    if (!DesignModeIsEnabled())
        DoEnterMouse();
}

void AWidget::LeaveMouse()
{
    if (!_mouse_over)
        return;
    _mouse_over = false;
    if (!DesignModeIsEnabled())
        DoLeaveMouse();
    if (_container && _container->_mouse_over_child == this) {
        _container->_mouse_over_child = nullptr;
        _container->_hold_time = 0.0f;
    }
}

void AWidget::HoldMouse()
{
    if (_mouse_over && !DesignModeIsEnabled())
        DoHoldMouse();
}

void AWidget::LoseLock()
{
    // Another child has the lock, so this one has none to give up.
    if (_container && _container->_lock_child && _container->_lock_child != this)
        return;
    DoLoseLock();
    if (_container && _container->_lock_child == this) {
        // Must be cleared before the next call: AWidgetContainer::LoseLock hands the call to its
        // lock child as long as there is one, and would send it straight back here.
        _container->_lock_child = nullptr;
        _container->LoseLock();
    }
}

bool AWidget::Contains(float x, float y) const
{
    if (!DesignModeIsEnabled())
        return DoContains(x, y);
    if (!_design_mode->shown)
        return false;
    const core::rect2<float> r = DesignModeGetRect();
    return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

bool AWidget::DoContains(float x, float y) const
{
    // Both edges count: with left 10 and width 20, x = 10 and x = 30 are inside.
    return _left <= x && x <= _left + _width && _top <= y && y <= _top + _height;
}

bool AWidget::Update(float dt)
{
    if (_view_state == view_closed)
        return false;
    return DoUpdate(dt);
}

void AWidget::Render()
{
    if (_view_state == view_closed)
        return;
    DoPreRender();
    // DoPreRender may have closed the widget, and then nothing of it is drawn.
    if (_view_state == view_closed)
        return;
    DoRender();
    DoPostRender();
    if (DesignModeIsEnabled())
        DesignModeRender();
}

void AWidget::DesignModeRender()
{
    const core::point2<float> position { _left, _top };
    _design_mode->RenderFrame(position, DesignModeGetRect(), _focused, _mouse_over, _design_mode->dragging);
    if (_mouse_over) {
        DesignModeDoRender();
        _design_mode->RenderInfo(position, _id, DesignModeGetState());
    }
}

std::string AWidget::DesignModeGetDesc(const CXmlNode*) const
{
    return std::string();
}

core::rect2<float> AWidget::DesignModeGetRect() const
{
    return { _left, _top, _left + _width, _top + _height };
}

void AWidget::SetId(const std::string& id)
{
    // Copied because the container's map still has the widget under its former name once _id has
    // changed.
    const std::string old_id = _id;
    _id = id;
    if (_container)
        _container->OnWidgetResetId(this, old_id);
}

void AWidget::SetOrder(std::int32_t order)
{
    _order = order;
    if (_container)
        _container->OnWidgetResetOrder(this);
}

// Tells neither DoMove nor the container, and in a container moves no children, unlike MoveTo.
void AWidget::SetPos(float x, float y)
{
    _left = x;
    _top = y;
}

void AWidget::SetSize(float width, float height)
{
    _width = width;
    _height = height;
}

void AWidget::Open()
{
    // A widget caught while closing can be opened again, and one that is open or opening is left
    // alone.
    if (_view_state != view_closed && _view_state != view_closing)
        return;
    // Whatever waits on a view state polls it once a frame: after a change the
    // next frame may act on it, however still this one's picture is.
    frame_due::within(0);
    // When DoOpening answers true the widget stays in view_opening until FinishOpening or
    // InstantOpen is called.
    _view_state = DoOpening() ? view_opening : view_open;
    DoOpen();
    if (!_container)
        return;
    if (_view_state == view_opening)
        _container->OnWidgetOpening(this);
    else
        _container->OnWidgetOpen(this);
}

// Also cuts short an opening under way. Open has run DoOpen by then, so the hook must bear being
// called twice.
void AWidget::InstantOpen()
{
    if (_view_state == view_open)
        return;
    frame_due::within(0);
    _view_state = view_open;
    DoOpen();
    if (_container)
        _container->OnWidgetOpen(this);
}

// DoOpen ran when the opening began, so only the state and the container's notice are left.
void AWidget::FinishOpening()
{
    if (_view_state != view_opening)
        return;
    frame_due::within(0);
    _view_state = view_open;
    if (_container)
        _container->OnWidgetOpen(this);
}

// Works from view_open only. A widget still opening is not affected, whereas InstantClose acts on
// any state but view_closed.
void AWidget::Close()
{
    if (_view_state != view_open)
        return;
    frame_due::within(0);
    _view_state = DoClosing() ? view_closing : view_closed;
    DoClose();
    // Without a container, focus and hover go at once, even if a closing phase follows. In a
    // container, a child that is merely closing has its focus noted, and OnWidgetClose waits for
    // FinishClosing.
    if (!_container)
        DropFocusAndMouse();
    else if (_view_state == view_closed)
        _container->OnWidgetClose(this);
    else
        StoreFocus();
}

void AWidget::InstantClose()
{
    if (_view_state == view_closed)
        return;
    frame_due::within(0);
    _view_state = view_closed;
    DoClose();
    if (_container)
        _container->OnWidgetClose(this);
    else
        DropFocusAndMouse();
}

// A widget on its own gave up focus and hover in Close, so there is only a container to tell.
void AWidget::FinishClosing()
{
    if (_view_state != view_closing)
        return;
    frame_due::within(0);
    _view_state = view_closed;
    if (_container)
        _container->OnWidgetClose(this);
}

void AWidget::Enable()
{
    if (_enabled)
        return;
    _enabled = true;
    DoEnable();
}

void AWidget::Disable()
{
    if (!_enabled)
        return;
    _enabled = false;
    DoDisable();
    // A container finds the inactive child by itself in its next ProcessKeyboard and ProcessMouse,
    // but a widget on its own must let go here.
    if (!_container)
        DropFocusAndMouse();
}

void AWidget::DropFocusAndMouse()
{
    LoseFocus();
    LeaveMouse();
}

void AWidget::SetModal(bool modal)
{
    if (modal == _modal)
        return;
    _modal = modal;
    // The container acts before the hook on the way in and after it on the way out. The flag is
    // changed before either, because OnWidgetSetModal reads it to choose what to do.
    if (modal) {
        if (_container)
            _container->OnWidgetSetModal(this);
        DoSetModal();
    } else {
        DoSetModal();
        if (_container)
            _container->OnWidgetSetModal(this);
    }
}

// Leaves the old container before entering the new one. A null container only detaches, and
// DoAttach runs in that case too. The widget must be owned by a shared pointer, because the
// container's list shares that ownership.
void AWidget::AttachToContainer(AWidgetContainer* container)
{
    if (container == _container)
        return;
    std::shared_ptr<AWidget> self;
    if (container) {
        self = GetShared();
        if (!self) {
            QUARN_FAIL(core::assert_error, "A widget no shared pointer owns cannot be attached.");
            return;
        }
    }
    // A widget on its own may have focus and hover that no container knows of. Carried along,
    // these flags would not match the new container's records.
    if (_container)
        DetachFromContainer();
    else
        DropFocusAndMouse();
    _container = container;
    if (_container)
        _container->OnWidgetAttach(self);
    DoAttach();
}

void AWidget::DetachFromContainer()
{
    if (!_container)
        return;
    // The container's records may hold the last owner; the call must finish on a live widget.
    const std::shared_ptr<AWidget> self = GetShared();
    _container->OnWidgetDetach(this);
    // Cleared only now, since LoseFocus, LeaveMouse and LoseLock, called from OnWidgetDetach,
    // reach the container's records through this pointer.
    _container = nullptr;
    DoDetach();
}

// Null when no shared pointer owns the widget, as during construction and destruction, where
// shared_from_this would throw.
std::shared_ptr<AWidget> AWidget::GetShared()
{
    return weak_from_this().lock();
}

std::shared_ptr<const AWidget> AWidget::GetShared() const
{
    return weak_from_this().lock();
}

void AWidget::DesignModeInit(const CXmlNode* node)
{
    if (!_design_mode)
        return;
    _design_mode->description = DesignModeGetDesc(node);
    DesignModeDoInit();
}

// Takes the widget out of design-mode hit tests, as Contains then answers false.
void AWidget::DesignModeHide()
{
    _design_mode->shown = false;
}

} // namespace quarn
