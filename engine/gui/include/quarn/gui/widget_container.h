#pragma once

#include "quarn/gui/widget.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace quarn {

// The first child's order is lower than the second's; both must be non-empty.
bool widget_order_less(const std::shared_ptr<AWidget>& a, const std::shared_ptr<AWidget>& b);

// A widget that owns child widgets: scenes and dialogs are containers. It keeps
// its children sorted by order (equal orders in the order they joined), finds
// them by id, and routes each frame's input to them: to its modal child alone
// while it has one, else to the child holding the mouse lock, else to the
// topmost child under the pointer. It keeps the focus, mouse-over, lock and modal
// records of its level, updates and draws its children in order (later ones on
// top), and survives children joining, leaving or re-sorting in the middle of
// its own passes: every child that stays attached is served once per pass.
class AWidgetContainer : public AWidget {
public:
    AWidgetContainer(KeyboardInputType keyboard, MouseInputType mouse, WidgetViewState view_state);
    AWidgetContainer(
        const CXmlNode& node, KeyboardInputType keyboard, MouseInputType mouse, WidgetViewState view_state);
    // The widget's copy with every child cloned in list order under its id; a
    // child that cannot be cloned is left out (logged).
    AWidgetContainer(const AWidgetContainer& other);
    ~AWidgetContainer() override;

    // The widget's AttachToContainer(this); an empty pointer does nothing.
    void AttachWidget(const std::shared_ptr<AWidget>& widget);
    // Detaches every child and clears every record; a pass running over the
    // children ends.
    void DetachAllWidgets();
    // The child registered under the id. A missing id is a content error: logged
    // with the container's id and source file, answered with an empty pointer.
    std::shared_ptr<AWidget> GetWidget(const std::string& id) const;
    // The same typed; a child of another type is logged too and answered empty.
    template <class T> std::shared_ptr<T> GetWidget(const std::string& id) const;
    // The child under the id, or an empty pointer; no message.
    std::shared_ptr<AWidget> FindWidget(const std::string& id) const;
    // Calls f with every child's shared pointer in list order.
    template <class F> void ForEach(F&& f);
    void UpdateWidgets(float dt);
    void RenderWidgets();
    void AppearModalWidget(AWidget* widget);
    void DisappearModalWidget(AWidget* widget);
    // Moves the focus to the next (direction above 0) or previous (below 0)
    // focusable active child, wrapping around.
    void CycleFocusWidget(int direction);

    // Notifications from the children.
    void OnWidgetAttach(const std::shared_ptr<AWidget>& widget);
    void OnWidgetDetach(AWidget* widget);
    void OnWidgetResetId(AWidget* widget, const std::string& old_id);
    void OnWidgetResetOrder(AWidget* widget);
    void OnWidgetOpening(AWidget* widget);
    void OnWidgetOpen(AWidget* widget);
    void OnWidgetClose(AWidget* widget);
    void OnWidgetSetModal(AWidget* widget);

    void MoveTo(float x, float y) override;
    // The own modal flag or a modal child.
    bool IsModal() const override;
    // The own inputs raised to the children's highest.
    KeyboardInputType WantKeyboard() const override;
    MouseInputType WantMouse() const override;
    // Active, and modal (a modal container claims the whole screen), or over the
    // own rectangle or a child. Closing, over the own rectangle or a child: it
    // takes no input then, but shields what lies under it, and so it does once
    // closed until the frame drawn without it has been shown (StillOnScreen).
    bool TestMouseOver(const core::point2<float>& point) const override;
    bool HasMouseLock() override { return _lock_child != nullptr; }
    bool ProcessKeyboard() override;
    // The focus child's answer.
    bool KeepsKeys() const override;
    void LoseFocus() override;
    // The lock child, else the modal child, else the topmost child under the
    // pointer takes it; the container's own hooks run only where no child lies
    // and only over its own rectangle.
    bool ProcessMouse(float dt) override;
    void LeaveMouse() override;
    void LoseLock() override;
    void StoreFocus() override;
    // The widget's own hit test, or any child that is not closed.
    bool Contains(float x, float y) const override;
    using AWidget::Contains;
    // DoUpdate, then the children and DoUpdateAfterWidgets.
    bool Update(float dt) override;
    // DoPreRender, then DoRender, the children, DoRenderAfterWidgets and DoPostRender.
    void Render() override;
    void PrecacheResources() override;
    void DiscardResources() override;

    // The children in list order.
    const std::vector<std::shared_ptr<AWidget>>& GetWidgets() const { return _children; }
    AWidget* GetModalWidget() const { return _modal_child; }
    AWidget* GetFocusWidget() const { return _focus_child; }
    AWidget* GetMouseOverWidget() const { return _mouse_over_child; }
    AWidget* GetLockWidget() const { return _lock_child; }
    AWidget* GetStoredFocus() const { return _stored_focus; }
    float GetHoldTime() const { return _hold_time; }
    // The content file the container was built from, for messages; empty when none.
    const std::string& GetSourceFile() const { return _source_file; }

protected:
    virtual bool DoUpdateAfterWidgets(float) { return true; }
    virtual void DoRenderAfterWidgets() { }

    void SetSourceFile(const std::string& file) { _source_file = file; }
    // Logs a content error about this container's child id.
    void ReportMissingWidget(const std::string& id, const char* type) const;
    // Shown while closing by a frame that may still be on the screen: that
    // frame stays there until the next one has been drawn and presented, and
    // the input taken at the start of the frame after may have been given
    // while it showed. Never for a container that closed at once.
    bool StillOnScreen() const;

private:
    friend class AWidget;

    // A walk over the live list. Forward passes (update, render, discard, ForEach)
    // serve from the first child, backward ones (keyboard, mouse) from the last.
    // Children joining or leaving move the walks that run, so no child that stays
    // attached is served twice or skipped; re-sorting waits until the outermost
    // walk ends.
    class Pass {
    public:
        enum Direction { forward, backward };

        Pass(AWidgetContainer& container, Direction direction);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        // The next child to serve, held for the call; empty when the walk is over.
        std::shared_ptr<AWidget> Next();

    private:
        friend class AWidgetContainer;

        AWidgetContainer& _container;
        Direction _direction;
        // forward: the index of the next child; backward: how many are left.
        std::size_t _position;
        bool _ended = false;
        Pass* _outer;
    };

    void InsertChild(const std::shared_ptr<AWidget>& widget);
    void RemoveChild(AWidget* widget);
    void SortChildren();
    void ResetInputSummary();
    void RaiseInputSummary(const AWidget& widget);
    // Clears every record that names the widget.
    void ForgetRecords(AWidget* widget);
    // Enters the first child with the id in the map; nothing when none has it.
    void EnterFirstWithId(const std::string& id);
    std::shared_ptr<AWidget> Hold(AWidget* widget) const;

    std::vector<std::shared_ptr<AWidget>> _children;
    std::map<std::string, std::shared_ptr<AWidget>> _id_map;
    KeyboardInputType _children_keyboard = keyboard_none;
    MouseInputType _children_mouse = mouse_input_none;
    KeyboardInputType _keyboard_summary = keyboard_none;
    MouseInputType _mouse_summary = mouse_input_none;
    // 1: Tab cycles the focus.
    int _focus_cycle_keys = 1;
    bool _detaching_all = false;
    AWidget* _modal_child = nullptr;
    AWidget* _focus_child = nullptr;
    AWidget* _mouse_over_child = nullptr;
    AWidget* _lock_child = nullptr;
    AWidget* _stored_focus = nullptr;
    // The modal child that held off the main button's press still held, to pass
    // it on as it lets go.
    AWidget* _press_cover = nullptr;
    // Seconds since the mouse-over child last changed, counted while a lock child is served.
    float _hold_time = 0.0f;
    // The innermost walk running over the children; null outside passes.
    Pass* _passes = nullptr;
    bool _resort_pending = false;
    std::string _source_file;
    // The loop's frame that last drew it shown, and whether it was closing then.
    std::uint32_t _shown_frame = 0;
    bool _shown_closing = false;
};

template <class T> std::shared_ptr<T> AWidgetContainer::GetWidget(const std::string& id) const
{
    const std::shared_ptr<AWidget> widget = GetWidget(id);
    if (!widget)
        return {};
    std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(widget);
    if (!typed)
        ReportMissingWidget(id, typeid(T).name());
    return typed;
}

template <class F> void AWidgetContainer::ForEach(F&& f)
{
    Pass pass(*this, Pass::forward);
    while (const std::shared_ptr<AWidget> child = pass.Next())
        f(child);
}

} // namespace quarn
