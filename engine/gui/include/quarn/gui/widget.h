#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/widget_types.h"
#include "quarn/systems/runnable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {

class AWidgetContainer;
class CXmlNode;

// The base of every element of the widget tree: scenes, dialogs, controls and the
// game's own widgets. A widget has an id, a z-order, a rectangle in world
// coordinates (not relative to its container), a view state, an enabled flag, a
// modal flag, focus and mouse-over flags and a mouse-hold delay. Each frame its
// input step turns the keyboard's and the pointer's state into calls of its Do
// hooks, which subclasses override; it updates and draws itself through further
// hooks. It belongs to at most one container, which routes input among its
// children and keeps their focus, mouse-over, lock and modal records; the widget
// keeps those records current through the container's notifications.
//
// Widgets are owned through std::shared_ptr; a widget no shared pointer owns
// cannot be attached. The root of a tree (the current scene) is run as an
// IRunnable.
class AWidget : public IRunnable, public std::enable_shared_from_this<AWidget> {
public:
    class DesignModeImpl;

    // The default mouse-hold delay in seconds.
    static float _s_mouse_hold_delay;
    // While not empty and design mode is off, only the widgets listed process the
    // mouse. Nothing in the engine fills it.
    static std::vector<AWidget*> s_widgets_mask;

    // Empty id, order 0, rectangle 0, enabled, the given view state.
    AWidget(KeyboardInputType keyboard, MouseInputType mouse, WidgetViewState view_state);
    // The same, then Construct with the node and the view state.
    AWidget(
        const CXmlNode& node, KeyboardInputType keyboard, MouseInputType mouse, WidgetViewState view_state);
    // Takes the inputs, the rectangle, the view state, the enabled and modal flags
    // and the hold delay; the copy has an empty id, order 0 and no container.
    AWidget(const AWidget& other);
    AWidget& operator=(const AWidget&) = delete;
    // Detaches from the container when still attached.
    ~AWidget() override;

    // Reads "id", "order", "left", "top", "width", "height", "enabled", "modal",
    // "disable_mouse", "mouse_hold_delay" and "visible" (default: open when
    // view_state is open); an invalid node changes nothing.
    void Construct(const CXmlNode& node, WidgetViewState view_state);

    // The input entry of a root widget: keyboard, then enter, leave and focus by
    // the pointer, then ProcessMouse.
    void ProcessInput(float dt) override;
    void PreRun() override { }
    void PostRun() override { }
    bool Awake() override { return true; }
    bool Hibernate() override { return true; }
    bool Terminate() override { return true; }
    bool Restore() override { return true; }

    // DoContains, without design mode.
    bool ContainsBySelf(float x, float y) const { return DoContains(x, y); }
    bool ContainsBySelf(const core::point2<float>& p) const { return DoContains(p.x, p.y); }

    // Moves the widget to (x, y) unless it stands there: DoMove may adjust both
    // and refuse. Containers move their children along.
    virtual void MoveTo(float x, float y);
    virtual bool IsModal() const { return _modal; }
    // Open and enabled; in design mode, not closed.
    virtual bool IsActive() const;
    // Active, and so is every container above.
    virtual bool IsActiveWithContainer() const;
    // The keyboard input; 2 in design mode.
    virtual KeyboardInputType WantKeyboard() const;
    // The mouse input; 1 in design mode.
    virtual MouseInputType WantMouse() const;
    // Open and Contains(point).
    virtual bool TestMouseOver(const core::point2<float>& point) const;
    virtual bool HasMouseLock() { return false; }
    // Asked of a modal widget that takes no pointer as it holds a main-button
    // press off the widgets under it: true when that press, still held once the
    // widget stops being modal, is to go down again on what is under it then (a
    // cover lifting off a picture the player already acts on).
    virtual bool PassesHeldPress() const { return false; }
    // Offers this frame's keys and typed characters to the hooks; in design mode
    // the arrow keys move the focused widget by one unit.
    virtual bool ProcessKeyboard();
    // Whether the widget, holding the focus, keeps this frame's keys from its
    // container (a text entry taking typing); the keys a focused widget leaves
    // go on to the dialogs and the scene above it.
    virtual bool KeepsKeys() const { return false; }
    // Refused for a widget inside a closed container.
    virtual void GainFocus();
    virtual void LoseFocus();
    // Turns this frame's pointer edges into the button, scroll and move hooks; in
    // design mode the main button drags the widget instead.
    virtual bool ProcessMouse(float dt);
    virtual void EnterMouse();
    virtual void LeaveMouse();
    // DoHoldMouse while under the mouse, outside design mode. The container
    // decides when (once per hold).
    virtual void HoldMouse();
    virtual void LoseLock();
    virtual void StoreFocus() { }
    // DoContains; in design mode the design-mode rectangle, and never while hidden.
    virtual bool Contains(float x, float y) const;
    bool Contains(const core::point2<float>& p) const { return Contains(p.x, p.y); }
    // DoUpdate unless closed; false when closed.
    bool Update(float dt) override;
    // DoPreRender, then, unless that closed the widget, DoRender, DoPostRender and
    // the design-mode frame.
    void Render() override;
    virtual void PrecacheResources() { DoPrecacheResources(); }
    virtual void DiscardResources() { DoDiscardResources(); }
    virtual void DesignModeDoInit() { }
    virtual void DesignModeDoProcessKeyboard() { }
    virtual void DesignModeDoRender() { }
    // The design-mode description of the widget built from the node; empty here.
    virtual std::string DesignModeGetDesc(const CXmlNode* node) const;
    virtual std::string DesignModeGetState() const { return std::string(); }
    virtual core::rect2<float> DesignModeGetRect() const;
    virtual void DebugOutHierarhy(int) { }

    // Identity and geometry. SetId and SetOrder tell the container (it re-keys its
    // id map, respectively re-sorts its children); SetPos and SetSize only store.
    const std::string& GetId() const { return _id; }
    void SetId(const std::string& id);
    std::int32_t GetOrder() const { return _order; }
    void SetOrder(std::int32_t order);
    void SetPos(float x, float y);
    void SetSize(float width, float height);
    float GetLeft() const { return _left; }
    float GetTop() const { return _top; }
    float GetWidth() const { return _width; }
    float GetHeight() const { return _height; }
    core::point2<float> GetPos() const { return { _left, _top }; }
    WidgetViewState GetViewState() const { return _view_state; }
    bool IsClosed() const { return _view_state == view_closed; }
    bool IsOpen() const { return _view_state == view_open; }
    // Not closed, and drawn to be seen: a dialog that fades answers false while
    // its last frame drew it faded out to nothing.
    virtual bool IsShown() const { return !IsClosed(); }
    bool IsEnabled() const { return _enabled; }
    bool IsFocused() const { return _focused; }
    bool IsMouseOver() const { return _mouse_over; }
    float GetMouseHoldDelay() const { return _mouse_hold_delay; }
    void SetMouseHoldDelay(float seconds) { _mouse_hold_delay = seconds; }
    AWidgetContainer* GetContainer() const { return _container; }

    // Open: from closed or closing, through opening when DoOpening asks for a
    // transition. Close: from open only, through closing when DoClosing asks.
    // The Instant forms skip the transitions; the Finish forms end them.
    void Open();
    void Close();
    void InstantOpen();
    void InstantClose();
    void FinishOpening();
    void FinishClosing();
    void View(bool open)
    {
        if (open)
            Open();
        else
            Close();
    }
    void InstantView(bool open)
    {
        if (open)
            InstantOpen();
        else
            InstantClose();
    }

    void Enable();
    // A widget without a container also drops its focus and mouse-over; an
    // attached one keeps them until its container notices.
    void Disable();
    void Enable(bool enable)
    {
        if (enable)
            Enable();
        else
            Disable();
    }
    void SetModal(bool modal);

    // Leaves the old container, joins the new one (null: none) and calls DoAttach.
    void AttachToContainer(AWidgetContainer* container);
    void DetachFromContainer();
    // The shared pointer that owns the widget; empty when none does.
    std::shared_ptr<AWidget> GetShared();
    std::shared_ptr<const AWidget> GetShared() const;
    // A copy made by DoClone; empty when the widget cannot be cloned.
    std::shared_ptr<AWidget> Clone() const { return DoClone(); }
    // A widget another child of its container made and copies along with itself
    // (a page control's pages, a button group's items): a container's copy leaves
    // it to that child. Copies keep the mark.
    void SetMadeBySibling(bool made) { _made_by_sibling = made; }
    bool IsMadeBySibling() const { return _made_by_sibling; }

    // Stores DesignModeGetDesc(node) as the design-mode description, then
    // DesignModeDoInit. Controls call it from their constructors.
    void DesignModeInit(const CXmlNode* node);
    // The widget draws no design-mode frame and is never hit in design mode.
    void DesignModeHide();
    const DesignModeImpl& GetDesignMode() const { return *_design_mode; }

protected:
    // Hooks. The public operations keep the state and the container's records
    // current and then call these; subclasses override what they need.

    // May adjust the new position; false refuses the move.
    virtual bool DoMove(float&, float&) { return true; }
    // The rectangle, edges included.
    virtual bool DoContains(float x, float y) const;
    virtual void DoAttach() { }
    virtual void DoDetach() { }
    // True asks for an opening (or closing) transition; FinishOpening (or
    // FinishClosing) ends it.
    virtual bool DoOpening() { return false; }
    virtual void DoOpen() { }
    virtual bool DoClosing() { return false; }
    virtual void DoClose() { }
    virtual void DoEnable() { }
    virtual void DoDisable() { }
    virtual void DoSetModal() { }
    virtual void DoGainFocus() { }
    virtual void DoLoseFocus() { }
    virtual void DoEnterMouse() { }
    virtual void DoLeaveMouse() { }
    virtual void DoHoldMouse() { }
    virtual void DoLoseLock() { }
    virtual void DoUseKeys() { }
    virtual void DoPressChar(unsigned int) { }
    virtual void DoExtraProcessKeyboard() { }
    virtual void DoPressMainButton() { }
    virtual void DoReleaseMainButton() { }
    virtual void DoPressOtherButton() { }
    virtual void DoReleaseOtherButton() { }
    virtual void DoScrollWheelButton(int) { }
    virtual void DoMoveMouse(const core::point2<float>&, const core::vector2f&) { }
    virtual void DoExtraProcessMouse() { }
    // Advances the widget; false stops it (and, in a container, its children).
    virtual bool DoUpdate(float dt) = 0;
    virtual void DoPreRender() { }
    virtual void DoRender() = 0;
    virtual void DoPostRender() { }
    virtual void DoPrecacheResources() { }
    virtual void DoDiscardResources() { }
    // A copy owned by a shared pointer; empty: the widget cannot be cloned.
    virtual std::shared_ptr<AWidget> DoClone() const { return {}; }

    // The design-mode frame, cross and information line of a widget that is not a container.
    void DesignModeRender();

private:
    friend class AWidgetContainer;

    // A widget outside any container drops what its container would otherwise keep.
    void DropFocusAndMouse();

    std::string _id;
    std::int32_t _order = 0;
    KeyboardInputType _keyboard_input;
    MouseInputType _mouse_input;
    float _left = 0.0f;
    float _top = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;
    WidgetViewState _view_state;
    bool _enabled = true;
    bool _focused = false;
    bool _modal = false;
    bool _mouse_over = false;
    bool _made_by_sibling = false;
    float _mouse_hold_delay;
    AWidgetContainer* _container = nullptr;
    std::unique_ptr<DesignModeImpl> _design_mode;
};

} // namespace quarn
