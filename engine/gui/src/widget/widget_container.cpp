/*
 * Keeps child widgets in drawing order and routes updates, drawing, keyboard, mouse, focus and
 * modality to them. Drawing runs forward through the list and the search for the child under the
 * pointer runs backward, so what is drawn last is found first. The list and the id map own the
 * children; the pointers to the focused, hovered, locking, modal and stored child are mere
 * records, to be cleared when a child leaves. Handlers may add or remove children at nearly any
 * call, so such walks use Pass, whose position is corrected on each change, and a child is held by
 * a shared pointer while it is called.
 */
#include "quarn/gui/widget_container.h"

#include "quarn/core/frame_due.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/systems/design_mode.h"
#include "quarn/systems/loop.h"
#include "quarn/xml/xml_node.h"

#include <algorithm>
#include <utility>

namespace quarn {

bool widget_order_less(const std::shared_ptr<AWidget>& a, const std::shared_ptr<AWidget>& b)
{
    return a->GetOrder() < b->GetOrder();
}

// Passes nest when a handler starts another walk, and each links to the one outside it. Going
// forward, _position is the next index to give; going backward it is one past it, so with 3
// children it starts at 3 and gives index 2 first.
AWidgetContainer::Pass::Pass(AWidgetContainer& container, Direction direction)
    : _container(container)
    , _direction(direction)
    , _position(direction == forward ? 0 : container._children.size())
    , _outer(container._passes)
{
    container._passes = this;
}

AWidgetContainer::Pass::~Pass()
{
    _container._passes = _outer;
    // Only the outermost pass may sort, since an outer walk would otherwise repeat or skip
    // children.
    if (!_outer && _container._resort_pending)
        _container.SortChildren();
}

// The result owns the child, which therefore survives its own removal while it is being called.
// Null ends the walk, either at the end of the list or after DetachAllWidgets.
std::shared_ptr<AWidget> AWidgetContainer::Pass::Next()
{
    const std::vector<std::shared_ptr<AWidget>>& children = _container._children;
    if (_ended)
        return {};
    if (_direction == forward)
        return _position < children.size() ? children[_position++] : nullptr;
    _position = std::min(_position, children.size());
    return _position > 0 ? children[--_position] : nullptr;
}

AWidgetContainer::AWidgetContainer(
    KeyboardInputType keyboard, MouseInputType mouse, WidgetViewState view_state)
    : AWidget(keyboard, mouse, view_state)
{
    ResetInputSummary();
}

AWidgetContainer::AWidgetContainer(
    const CXmlNode& node, KeyboardInputType keyboard, MouseInputType mouse, WidgetViewState view_state)
    : AWidget(node, keyboard, mouse, view_state)
    , _source_file(node.GetDocumentName())
{
    ResetInputSummary();
}

AWidgetContainer::AWidgetContainer(const AWidgetContainer& other)
    : AWidget(other)
    , _children_keyboard(other._children_keyboard)
    , _children_mouse(other._children_mouse)
    , _keyboard_summary(other._keyboard_summary)
    , _mouse_summary(other._mouse_summary)
    , _focus_cycle_keys(other._focus_cycle_keys)
    , _source_file(other._source_file)
{
    for (const std::shared_ptr<AWidget>& child : other._children) {
        if (child->IsMadeBySibling())
            continue;
        std::shared_ptr<AWidget> copy = child->Clone();
        if (!copy) {
            if (kernel::log.available())
                kernel::log->Warning(
                    "Widget '%s' of container '%s' cannot be cloned; the copy goes without it.",
                    child->GetId().c_str(), other.GetId().c_str());
            continue;
        }
        // Named while it has no container yet, so that OnWidgetAttach finds the id and enters it
        // in the map.
        copy->SetId(child->GetId());
        copy->AttachToContainer(this);
    }
}

// Both steps are done here rather than left to the base destructor, so that handlers and the
// parent still meet a whole container.
AWidgetContainer::~AWidgetContainer()
{
    if (!_children.empty())
        DetachAllWidgets();
    DetachFromContainer();
}

void AWidgetContainer::AttachWidget(const std::shared_ptr<AWidget>& widget)
{
    if (widget)
        widget->AttachToContainer(this);
}

void AWidgetContainer::DetachAllWidgets()
{
    if (_children.empty())
        return;
    // Makes OnWidgetDetach return at once, so the records are not repaired child by child but
    // cleared together below.
    _detaching_all = true;
    for (Pass* pass = _passes; pass; pass = pass->_outer)
        pass->_ended = true;
    // Held here until every record is cleared; a child a handler attaches meanwhile stays.
    const std::vector<std::shared_ptr<AWidget>> children = std::move(_children);
    _children.clear();
    _id_map.clear();
    for (const std::shared_ptr<AWidget>& child : children)
        child->DetachFromContainer();
    _modal_child = nullptr;
    _press_cover = nullptr;
    // The local list still owns the old children, so these raw pointers are valid. Each record is
    // emptied before its call, and a handler that looks at it finds nothing.
    if (AWidget* focus = std::exchange(_focus_child, nullptr))
        focus->LoseFocus();
    if (AWidget* lock = std::exchange(_lock_child, nullptr))
        lock->LoseLock();
    if (AWidget* over = std::exchange(_mouse_over_child, nullptr))
        over->LeaveMouse();
    _stored_focus = nullptr;
    ResetInputSummary();
    // The reset also wiped out what children attached by handlers had raised, so the summary is
    // built again from those now present. An id already in the map is left as it is.
    for (const std::shared_ptr<AWidget>& child : _children) {
        RaiseInputSummary(*child);
        if (!child->GetId().empty())
            _id_map.emplace(child->GetId(), child);
    }
    _detaching_all = false;
}

// Logs a failed search, while FindWidget returns null in silence.
std::shared_ptr<AWidget> AWidgetContainer::GetWidget(const std::string& id) const
{
    std::shared_ptr<AWidget> widget = FindWidget(id);
    if (!widget)
        ReportMissingWidget(id, nullptr);
    return widget;
}

std::shared_ptr<AWidget> AWidgetContainer::FindWidget(const std::string& id) const
{
    const auto found = _id_map.find(id);
    return found == _id_map.end() ? nullptr : found->second;
}

void AWidgetContainer::ReportMissingWidget(const std::string& id, const char* type) const
{
    if (!kernel::log.available())
        return;
    if (type)
        kernel::log->Error("Error: Widget '%s' can't be cast to type '%s'! (container '%s', file '%s')",
            id.c_str(), type, GetId().c_str(), _source_file.c_str());
    else
        kernel::log->Error("Error: Widget '%s' not found in container '%s'! (file '%s')", id.c_str(),
            GetId().c_str(), _source_file.c_str());
}

void AWidgetContainer::UpdateWidgets(float dt)
{
    Pass pass(*this, Pass::forward);
    while (const std::shared_ptr<AWidget> child = pass.Next())
        child->Update(dt);
}

void AWidgetContainer::RenderWidgets()
{
    Pass pass(*this, Pass::forward);
    while (const std::shared_ptr<AWidget> child = pass.Next())
        child->Render();
}

// Turns a raw record into an owner for the length of a call. The result is also null for a widget
// already in its destructor.
std::shared_ptr<AWidget> AWidgetContainer::Hold(AWidget* widget) const
{
    return widget ? widget->GetShared() : nullptr;
}

void AWidgetContainer::InsertChild(const std::shared_ptr<AWidget>& widget)
{
    // After every child whose order is not higher; a scan, so that a list waiting
    // for its re-sort is read as it stands.
    std::size_t at = _children.size();
    // Equal orders keep the sequence of arrival: among orders 1, 2, 2, 5 a new 2 goes in at index
    // 3.
    while (at > 0 && _children[at - 1]->GetOrder() > widget->GetOrder())
        --at;
    _children.insert(_children.begin() + static_cast<std::ptrdiff_t>(at), widget);
    for (Pass* pass = _passes; pass; pass = pass->_outer) {
        // Children behind the insertion move up by one. Without this step a forward walk would
        // give the child it has just served a second time.
        if (!pass->_ended && at < pass->_position)
            ++pass->_position;
    }
}

void AWidgetContainer::RemoveChild(AWidget* widget)
{
    const auto found = std::find_if(_children.begin(), _children.end(),
        [widget](const std::shared_ptr<AWidget>& child) { return child.get() == widget; });
    if (found == _children.end())
        return;
    const auto at = static_cast<std::size_t>(found - _children.begin());
    // Keeps the widget alive until the list and the map no longer name it.
    const std::shared_ptr<AWidget> keep = *found;
    _children.erase(found);
    for (Pass* pass = _passes; pass; pass = pass->_outer) {
        // With the position at 3, removing index 1 moves the next child from 3 to 2, and the
        // position follows it.
        if (!pass->_ended && at < pass->_position)
            --pass->_position;
    }
    const std::string& id = widget->GetId();
    if (!id.empty()) {
        const auto entry = _id_map.find(id);
        // Ids may repeat, but the map names one child for each. Only when that is the widget
        // leaving does the entry pass to another child.
        if (entry != _id_map.end() && entry->second.get() == widget) {
            _id_map.erase(entry);
            EnterFirstWithId(id);
        }
    }
}

// The first child in list order with this id takes over the free entry. If there is none, the id
// stays out of the map.
void AWidgetContainer::EnterFirstWithId(const std::string& id)
{
    for (const std::shared_ptr<AWidget>& child : _children) {
        if (child->GetId() == id) {
            _id_map.emplace(id, child);
            return;
        }
    }
}

void AWidgetContainer::SortChildren()
{
    _resort_pending = false;
    // Stable, so children of equal order keep their places and what is drawn on top does not
    // change between them.
    std::stable_sort(_children.begin(), _children.end(), &widget_order_less);
}

// The _children_ pair holds the highest demand among the children alone, and the summary pair adds
// the container's own. After a reset the caller must raise both again for the children still
// present.
void AWidgetContainer::ResetInputSummary()
{
    _children_keyboard = keyboard_none;
    _children_mouse = mouse_input_none;
    if (DesignModeIsEnabled()) {
        _keyboard_summary = keyboard_focusable;
        _mouse_summary = mouse_input_pointer;
    } else {
        // Called by its qualified name, because the container's override would return the very
        // summary being set here.
        _keyboard_summary = AWidget::WantKeyboard();
        _mouse_summary = AWidget::WantMouse();
    }
}

// Compares the input types as levels and can only go up. Lowering them takes a reset and a fresh
// scan, as in OnWidgetDetach.
void AWidgetContainer::RaiseInputSummary(const AWidget& widget)
{
    const KeyboardInputType keyboard = widget.WantKeyboard();
    if (keyboard > _children_keyboard) {
        _children_keyboard = keyboard;
        _keyboard_summary = std::max(_keyboard_summary, keyboard);
    }
    const MouseInputType mouse = widget.WantMouse();
    if (mouse > _children_mouse) {
        _children_mouse = mouse;
        _mouse_summary = std::max(_mouse_summary, mouse);
    }
}

// Clears the pointers without calling the widget, and so catches what the hooks run before it have
// left or set again.
void AWidgetContainer::ForgetRecords(AWidget* widget)
{
    if (_modal_child == widget)
        _modal_child = nullptr;
    if (_focus_child == widget)
        _focus_child = nullptr;
    if (_mouse_over_child == widget) {
        _mouse_over_child = nullptr;
        _hold_time = 0.0f;
    }
    if (_lock_child == widget)
        _lock_child = nullptr;
    if (_stored_focus == widget)
        _stored_focus = nullptr;
    if (_press_cover == widget)
        _press_cover = nullptr;
}

void AWidgetContainer::OnWidgetAttach(const std::shared_ptr<AWidget>& widget)
{
    InsertChild(widget);
    // An existing entry wins, so among children with the same id the one entered earlier is still
    // the one found.
    if (!widget->GetId().empty())
        _id_map.emplace(widget->GetId(), widget);
    RaiseInputSummary(*widget);
    if (widget->IsModal() && !widget->IsClosed())
        AppearModalWidget(widget.get());
}

// Modality, focus, hover and lock are given up while the widget is still in the list, as the hooks
// and the focus search need it there. Then the records go, and the list entry last.
void AWidgetContainer::OnWidgetDetach(AWidget* widget)
{
    if (_detaching_all)
        return;
    const std::shared_ptr<AWidget> keep = Hold(widget);
    if (widget->IsModal())
        DisappearModalWidget(widget);
    if (_focus_child == widget) {
        // Tries to pass the focus on. With no other candidate an active widget keeps it, and the
        // next lines take it away.
        CycleFocusWidget(+1);
        if (_focus_child == widget)
            widget->LoseFocus();
    }
    if (_mouse_over_child == widget)
        widget->LeaveMouse();
    if (_lock_child == widget)
        widget->LoseLock();
    ForgetRecords(widget);
    RemoveChild(widget);

    const bool held_keyboard
        = widget->WantKeyboard() == _children_keyboard && _children_keyboard > keyboard_none;
    const bool held_mouse = widget->WantMouse() == _children_mouse && _children_mouse > mouse_input_none;
    // Only a child at the highest level can lower the maximum by leaving. The scan stops once both
    // levels are at the top, where no further child can raise them.
    if (held_keyboard || held_mouse) {
        ResetInputSummary();
        for (const std::shared_ptr<AWidget>& child : _children) {
            RaiseInputSummary(*child);
            if (_children_keyboard == keyboard_focusable && _children_mouse == mouse_input_pointer)
                break;
        }
    }
}

// The widget already bears its new id, so the old name goes to another child that has it. The new
// id is entered only if no child holds it yet.
void AWidgetContainer::OnWidgetResetId(AWidget* widget, const std::string& old_id)
{
    if (!old_id.empty()) {
        const auto entry = _id_map.find(old_id);
        if (entry != _id_map.end() && entry->second.get() == widget) {
            _id_map.erase(entry);
            EnterFirstWithId(old_id);
        }
    }
    if (!widget->GetId().empty() && _id_map.find(widget->GetId()) == _id_map.end()) {
        if (const std::shared_ptr<AWidget> shared = Hold(widget))
            _id_map.emplace(widget->GetId(), shared);
    }
}

void AWidgetContainer::OnWidgetResetOrder(AWidget*)
{
    // A running walk must not see the list reordered, so the sort waits for the outermost Pass to
    // end.
    if (_passes)
        _resort_pending = true;
    else
        SortChildren();
}

void AWidgetContainer::OnWidgetOpening(AWidget* widget)
{
    if (widget->IsModal() && !widget->IsClosed())
        AppearModalWidget(widget);
}

void AWidgetContainer::OnWidgetOpen(AWidget* widget)
{
    OnWidgetOpening(widget);
}

void AWidgetContainer::OnWidgetClose(AWidget* widget)
{
    // A container puts its focused child into _stored_focus here, from where ProcessKeyboard
    // brings it back once the container is served again.
    widget->StoreFocus();
    if (widget->IsModal())
        DisappearModalWidget(widget);
}

void AWidgetContainer::OnWidgetSetModal(AWidget* widget)
{
    if (widget->IsModal()) {
        if (!widget->IsClosed())
            AppearModalWidget(widget);
    } else {
        DisappearModalWidget(widget);
    }
}

void AWidgetContainer::AppearModalWidget(AWidget* widget)
{
    // The higher order wins and a tie changes nothing: with a modal child of order 5 in place, a
    // newcomer needs at least 6. The same test ends a repeated notice for one widget.
    if (_modal_child && _modal_child->GetOrder() >= widget->GetOrder())
        return;
    // Noted before the focus is taken away at the end, so that it can return when the modal child
    // has gone.
    if (_modal_child)
        _modal_child->StoreFocus();
    else
        StoreFocus();
    // Read before the assignment, since IsModal counts _modal_child. Only the change from not
    // modal to modal is passed up to the parent.
    const bool was_modal = IsModal();
    _modal_child = widget;
    if (!was_modal) {
        if (!IsClosed() && GetContainer())
            GetContainer()->AppearModalWidget(this);
        DoSetModal();
    }
    if (_lock_child)
        _lock_child->LoseLock();
    if (_mouse_over_child && _mouse_over_child != widget)
        _mouse_over_child->LeaveMouse();
    if (_focus_child && _focus_child != widget)
        _focus_child->LoseFocus();
}

void AWidgetContainer::DisappearModalWidget(AWidget* widget)
{
    if (_modal_child != widget)
        return;
    _modal_child = nullptr;
    // The press the cover held off reaches what it uncovers in the next frame.
    if (std::exchange(_press_cover, nullptr) == widget && kernel::mouse.available())
        kernel::mouse->PressAgain(btn::main);
    // Searched from the back, so the topmost modal child that is not closed takes over. The
    // leaving widget is passed over by name, because on a detach it may still be open and modal.
    for (auto it = _children.rbegin(); it != _children.rend(); ++it) {
        AWidget* child = it->get();
        if (child != widget && child->IsModal() && !child->IsClosed()) {
            _modal_child = child;
            break;
        }
    }
    // With a successor, or with its own flag set, the container stays modal and the parent has
    // nothing to withdraw.
    if (!IsModal()) {
        if (!IsClosed() && GetContainer())
            GetContainer()->DisappearModalWidget(this);
        DoSetModal();
    }
    if (_focus_child == widget)
        widget->LoseFocus();
}

// Moves the focus to the next active child that can take it, forward or backward by the sign,
// wrapping round at the ends.
void AWidgetContainer::CycleFocusWidget(int direction)
{
    if (direction == 0)
        return;
    const auto candidate
        = [](const AWidget* w) { return w->WantKeyboard() == keyboard_focusable && w->IsActive(); };
    const std::size_t count = _children.size();
    AWidget* result = nullptr;
    std::size_t focus_at = count;
    for (std::size_t i = 0; i < count; ++i) {
        if (_children[i].get() == _focus_child)
            focus_at = i;
    }
    // With no focused child the search covers the whole list, from the front or the back by
    // direction.
    if (focus_at == count) {
        for (std::size_t n = 0; n < count && !result; ++n) {
            AWidget* w = _children[direction > 0 ? n : count - 1 - n].get();
            if (candidate(w))
                result = w;
        }
    } else {
        for (std::size_t n = 1; n < count && !result; ++n) {
            // Adding count keeps the unsigned value from dropping below zero: with 4 children, the
            // focus at 1 and n = 2, the backward step gives (1 + 4 - 2) % 4 = 3.
            const std::size_t i = direction > 0 ? (focus_at + n) % count : (focus_at + count - n) % count;
            if (candidate(_children[i].get()))
                result = _children[i].get();
        }
        // With no other candidate an active holder keeps the focus. An inactive one leaves result
        // null, and the focus is dropped.
        if (!result && _focus_child->IsActive())
            result = _focus_child;
    }
    if (result == _focus_child)
        return;
    // The LoseFocus handler may remove the chosen child, which must live on until GainFocus has
    // returned.
    const std::shared_ptr<AWidget> keep = Hold(result);
    if (_focus_child)
        _focus_child->LoseFocus();
    if (result)
        result->GainFocus();
}

// Children share the container's coordinates, so they travel the same distance: from left 10 to
// 25, each goes 15 further right. If DoMove refuses, neither they nor the container move.
void AWidgetContainer::MoveTo(float x, float y)
{
    if (!DoMove(x, y))
        return;
    const float dx = x - GetLeft();
    const float dy = y - GetTop();
    ForEach([dx, dy](const std::shared_ptr<AWidget>& child) {
        child->MoveTo(child->GetLeft() + dx, child->GetTop() + dy);
    });
    SetPos(x, y);
}

// Counts a modal child as well, which is how modality climbs through nested containers.
bool AWidgetContainer::IsModal() const
{
    return AWidget::IsModal() || _modal_child != nullptr;
}

KeyboardInputType AWidgetContainer::WantKeyboard() const
{
    return DesignModeIsEnabled() ? keyboard_focusable : _keyboard_summary;
}

MouseInputType AWidgetContainer::WantMouse() const
{
    return DesignModeIsEnabled() ? mouse_input_pointer : _mouse_summary;
}

bool AWidgetContainer::TestMouseOver(const core::point2<float>& point) const
{
    // Closing, it is still drawn where it stands: it takes nothing, and what lies
    // under it gets nothing through it until the player has seen it gone.
    if (!DesignModeIsEnabled()) {
        if (GetViewState() == view_closing)
            return Contains(point);
        if (IsClosed())
            return StillOnScreen() && Contains(point);
    }
    if (!IsActive())
        return false;
    // A modal container claims the pointer wherever it is, which keeps it from siblings beneath.
    if (IsModal() || ContainsBySelf(point))
        return true;
    return std::any_of(_children.begin(), _children.end(),
        [&point](const std::shared_ptr<AWidget>& child) { return child->TestMouseOver(point); });
}

// A modal child is served alone. Otherwise the focused child comes first, then children that take
// keys without focus, from the top down until one reports them used, and last the container
// itself.
bool AWidgetContainer::ProcessKeyboard()
{
    if (!kernel::keyboard.available())
        return false;
    IKeyboard* keyboard = kernel::keyboard.get();
    if (_modal_child) {
        const std::shared_ptr<AWidget> modal = Hold(_modal_child);
        if (!modal || !modal->IsActive())
            return false;
        if (_focus_child != modal.get() && modal->WantKeyboard() == keyboard_focusable)
            modal->GainFocus();
        return modal->WantKeyboard() > keyboard_none && modal->ProcessKeyboard();
    }

    if (_focus_child && _focus_child->WantKeyboard() != keyboard_focusable)
        _focus_child->LoseFocus();
    // Taken out of the record before the test, so a stored child that is no longer active is
    // forgotten and not tried again.
    if (AWidget* stored = std::exchange(_stored_focus, nullptr)) {
        if (stored->IsActive())
            stored->GainFocus();
    }
    if (_focus_cycle_keys == 1 && _children_keyboard == keyboard_focusable && keyboard->IsPressed(key::tab))
        CycleFocusWidget(keyboard->IsHeld(key::shift) ? -1 : +1);
    if (_focus_child) {
        // A holder that was closed or disabled passes the focus on, possibly to no child at all,
        // so the record is read afresh below.
        if (!_focus_child->IsActive())
            CycleFocusWidget(+1);
        if (const std::shared_ptr<AWidget> focus = Hold(_focus_child)) {
            // A clicked button keeps the focus; Escape must still reach the dialog
            // or scene that owns it. Only a control taking typing keeps the keys.
            const bool keeps = DesignModeIsEnabled() || focus->KeepsKeys();
            // May move the focus or close the widget, which is why keeps was read beforehand.
            const bool used = focus->ProcessKeyboard();
            if (keeps)
                return used;
        }
    }

    if (_children_keyboard > keyboard_none) {
        Pass pass(*this, Pass::backward);
        while (const std::shared_ptr<AWidget> child = pass.Next()) {
            if (child->WantKeyboard() == keyboard_keys && child->IsActive() && child->ProcessKeyboard())
                return true;
        }
    }
    if (DesignModeIsEnabled() || AWidget::WantKeyboard() > keyboard_none)
        return AWidget::ProcessKeyboard();
    return false;
}

// Asks down the chain of focused children, and without one the answer is no.
bool AWidgetContainer::KeepsKeys() const
{
    return _focus_child && _focus_child->KeepsKeys();
}

// The focused child goes first, so the hooks run from the innermost widget outwards.
void AWidgetContainer::LoseFocus()
{
    if (!IsFocused())
        return;
    if (_focus_child)
        _focus_child->LoseFocus();
    AWidget::LoseFocus();
}

// A lock child has first claim, then a modal child, then the topmost child under the pointer, and
// last the container itself.
bool AWidgetContainer::ProcessMouse(float dt)
{
    if (!kernel::mouse.available())
        return false;
    const IMouse* mouse = kernel::mouse.get();
    const core::point2<float> position { static_cast<float>(mouse->GetPosX()),
        static_cast<float>(mouse->GetPosY()) };
    // The cover lapses once the button is up or another child is modal, and no press is then
    // repeated when the child goes.
    if (_press_cover && (_press_cover != _modal_child || !mouse->IsHeld(btn::main)))
        _press_cover = nullptr;

    if (_lock_child && _lock_child->IsActive()) {
        const std::shared_ptr<AWidget> lock = Hold(_lock_child);
        const bool over = lock->TestMouseOver(position) && lock->IsActive();
        if (over && _mouse_over_child != lock.get())
            lock->EnterMouse();
        else if (!over && _mouse_over_child == lock.get())
            lock->LeaveMouse();
        // A fresh press outside the child ends its lock.
        if (mouse->IsAnyPressed() && !lock->TestMouseOver(position))
            lock->LoseLock();
        // The calls in this branch run handlers that may drop the lock, so the record is tested
        // again after them.
        if (!_lock_child)
            return true;
        const std::shared_ptr<AWidget> served = Hold(_lock_child);
        const bool result = served->ProcessMouse(dt);
        if (!_lock_child)
            return result;
        // The lock lasts as long as a button is held. Hover ends with it, and the next call enters
        // whatever then lies under the pointer.
        if (!mouse->IsAnyHeld()) {
            const std::shared_ptr<AWidget> released = Hold(_lock_child);
            released->LeaveMouse();
            released->LoseLock();
            if (!_lock_child)
                return result;
        }
        // HoldMouse is called once, in the frame that crosses the delay: with a delay of 0.1,
        // going from 0.09 to 0.11 calls it, and from 0.11 to 0.13 does not.
        const float before = _hold_time;
        _hold_time += dt;
        const float hold_delay = _lock_child->GetMouseHoldDelay();
        if (_hold_time > hold_delay && !(before > hold_delay))
            Hold(_lock_child)->HoldMouse();
        else if (!(_hold_time > hold_delay))
            frame_due::within_seconds(hold_delay - _hold_time);
        return result;
    }
    // The lock child is no longer active, so it is released and the pointer is offered afresh
    // below.
    if (_lock_child) {
        const std::shared_ptr<AWidget> lock = Hold(_lock_child);
        if (_mouse_over_child == lock.get())
            lock->LeaveMouse();
        lock->LoseLock();
        _lock_child = nullptr;
    }

    // A modal child leaving that has faded out to nothing claims no more than
    // where it stood: what the screen shows again beside it takes the pointer.
    if (_modal_child && (_modal_child->GetViewState() != view_closing || _modal_child->IsShown())) {
        const std::shared_ptr<AWidget> modal = Hold(_modal_child);
        if (modal->WantMouse() > mouse_input_none && modal->TestMouseOver(position) && modal->IsActive()) {
            if (_mouse_over_child != modal.get())
                modal->EnterMouse();
            if (mouse->IsAnyPressed()) {
                // Locked on the press, so the release reaches the modal child even outside its
                // bounds.
                _lock_child = modal.get();
                frame_due::within_seconds(modal->GetMouseHoldDelay() - _hold_time);
            }
            return modal->ProcessMouse(dt);
        }
        // A main press that reaches a modal child taking no mouse is remembered if the child
        // allows it. Should the child go while the button is held, DisappearModalWidget has the
        // press repeated.
        if (mouse->IsPressed(btn::main))
            _press_cover
                = modal->WantMouse() == mouse_input_none && modal->PassesHeldPress() ? modal.get() : nullptr;
        if (_mouse_over_child)
            Hold(_mouse_over_child)->LeaveMouse();
        return false;
    }

    // Only the owning pointer leaves the inner scope. The pass is over before the handlers below
    // run, so it does not hold up a sort they ask for.
    std::shared_ptr<AWidget> top;
    {
        Pass pass(*this, Pass::backward);
        while (std::shared_ptr<AWidget> child = pass.Next()) {
            if (child->TestMouseOver(position)) {
                top = std::move(child);
                break;
            }
        }
    }
    if (top && top->IsActive() && top->WantMouse() == mouse_input_pointer) {
        if (_mouse_over_child != top.get()) {
            if (_mouse_over_child)
                Hold(_mouse_over_child)->LeaveMouse();
            top->EnterMouse();
        }
        // EnterMouse may refuse, or its handler may remove the child, so the record is read again
        // instead of going on with top.
        const std::shared_ptr<AWidget> over = Hold(_mouse_over_child);
        if (!over)
            return false;
        if (mouse->IsAnyPressed()) {
            if (_lock_child && _lock_child != over.get())
                Hold(_lock_child)->LoseLock();
            _lock_child = over.get();
            // A still press changes nothing until its hold.
            frame_due::within_seconds(over->GetMouseHoldDelay() - _hold_time);
            // A press on a child that uses keys takes the focus from its holder, but only a
            // focusable child receives it. A press on a child without keyboard input leaves the
            // focus where it is.
            if (_focus_child != over.get() && over->WantKeyboard() >= keyboard_keys) {
                if (_focus_child)
                    Hold(_focus_child)->LoseFocus();
                if (over->WantKeyboard() == keyboard_focusable)
                    over->GainFocus();
            }
        }
        return over->ProcessMouse(dt);
    }

    // No child takes the pointer, so the old hover ends even if the container goes on to use the
    // mouse itself.
    if (_mouse_over_child)
        Hold(_mouse_over_child)->LeaveMouse();
    const bool design = DesignModeIsEnabled();
    if (!design && AWidget::WantMouse() == mouse_input_none)
        return false;
    // A child under the pointer that takes no mouse shields the container as well.
    if (top)
        return false;
    // The container's own rectangle, not the one its children widen.
    if (!AWidget::IsModal()
        && !(IsOpen() && AWidget::Contains(position.x, position.y) && (IsEnabled() || design)))
        return false;
    return AWidget::ProcessMouse(dt);
}

void AWidgetContainer::LeaveMouse()
{
    if (!IsMouseOver())
        return;
    if (_mouse_over_child)
        Hold(_mouse_over_child)->LeaveMouse();
    AWidget::LeaveMouse();
}

// Goes down to the innermost lock child first. AWidget::LoseLock clears the record and calls back
// up, so the container's own hook runs with _lock_child already empty, and the early return keeps
// it from running twice.
void AWidgetContainer::LoseLock()
{
    if (_lock_child) {
        Hold(_lock_child)->LoseLock();
        return;
    }
    DoLoseLock();
    AWidgetContainer* container = GetContainer();
    if (container && container->_lock_child == this) {
        container->_lock_child = nullptr;
        container->LoseLock();
    }
}

// A child stored earlier is kept, so a second call before the next ProcessKeyboard does not
// replace it. The call then goes on down the focus chain.
void AWidgetContainer::StoreFocus()
{
    if (!_focus_child)
        return;
    if (!_stored_focus)
        _stored_focus = _focus_child;
    _focus_child->StoreFocus();
}

// Children may stick out of the container's rectangle, so the area of those not closed counts too.
bool AWidgetContainer::Contains(float x, float y) const
{
    if (AWidget::Contains(x, y))
        return true;
    return std::any_of(_children.begin(), _children.end(), [x, y](const std::shared_ptr<AWidget>& child) {
        return !child->IsClosed() && child->Contains(x, y);
    });
}

bool AWidgetContainer::Update(float dt)
{
    // A false from DoUpdate holds back the children and the closing hook as well.
    if (IsClosed() || !DoUpdate(dt))
        return false;
    UpdateWidgets(dt);
    return DoUpdateAfterWidgets(dt);
}

// Holds for two frames after the last picture of the closing phase: drawn in frame 100, the answer
// is still true in 102 and false in 103.
bool AWidgetContainer::StillOnScreen() const
{
    return _shown_closing && engine::loop.available() && engine::loop->GetFrame() - _shown_frame <= 2;
}

void AWidgetContainer::Render()
{
    if (IsClosed())
        return;
    DoPreRender();
    if (IsClosed())
        return;
    if (IsShown() && engine::loop.available()) {
        // Tells StillOnScreen which picture was the last one shown. If that was not of the closing
        // phase, as after InstantClose on an open container, it shields nothing.
        _shown_frame = engine::loop->GetFrame();
        _shown_closing = GetViewState() == view_closing;
    }
    DoRender();
    RenderWidgets();
    DoRenderAfterWidgets();
    DoPostRender();
}

// The children are served before the container's own hook, and DiscardResources keeps the same
// order.
void AWidgetContainer::PrecacheResources()
{
    ForEach([](const std::shared_ptr<AWidget>& child) { child->PrecacheResources(); });
    DoPrecacheResources();
}

void AWidgetContainer::DiscardResources()
{
    ForEach([](const std::shared_ptr<AWidget>& child) { child->DiscardResources(); });
    DoDiscardResources();
}

} // namespace quarn
