#pragma once

// What the widget-tree tests stand on: a pointer and a keyboard whose state the
// test sets frame by frame, a loop with a chosen frame step, a recording log,
// widgets that write their hooks into a journal, and XML from text.

#include "fake_loop.h"
#include "fake_mouse.h"
#include "journal.h"
#include "memory_read_data.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/impl/controls_provider.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/mouse.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/design_mode.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "scripted_keyboard.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace quarn::test {

// Design mode for the life of the object.
class ScopedDesignMode {
public:
    explicit ScopedDesignMode(bool on = true) { DesignModeEnable(on); }
    ~ScopedDesignMode() { DesignModeEnable(false); }
    ScopedDesignMode(const ScopedDesignMode&) = delete;
    ScopedDesignMode& operator=(const ScopedDesignMode&) = delete;
};

// The services every widget test reaches through the registry.
class GuiRig {
public:
    RecordingLog log;
    FakeMouse mouse;
    ScriptedKeyboard keyboard;
    FakeLoop loop;
    Journal journal;

    // The next frame of input.
    void Next()
    {
        mouse.Next();
        keyboard.Next();
    }

private:
    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IMouse> _mouse_slot { kernel::mouse, &mouse };
    ScopedSlot<kernel::layer, IKeyboard> _keyboard_slot { kernel::keyboard, &keyboard };
    ScopedSlot<engine::layer, ILoop> _loop_slot { engine::loop, &loop };
};

// A widget that writes each hook it gets into the journal as "name.Hook".
class TestWidget : public AWidget {
public:
    TestWidget(Journal& journal, std::string name, KeyboardInputType keyboard = keyboard_focusable,
        MouseInputType mouse = mouse_input_pointer, WidgetViewState state = view_open)
        : AWidget(keyboard, mouse, state)
        , _journal(journal)
        , _name(std::move(name))
    {
        SetId(_name);
    }
    TestWidget(Journal& journal, const CXmlNode& node, KeyboardInputType keyboard, MouseInputType mouse,
        WidgetViewState state)
        : AWidget(node, keyboard, mouse, state)
        , _journal(journal)
        , _name(GetId())
    {
    }

    // Called by DoUpdate once, before its entry, when set.
    std::function<void()> on_update;
    bool opening = false;
    bool closing = false;
    bool keeps_keys = false; // as a text entry does while focused

    bool KeepsKeys() const override { return keeps_keys; }

protected:
    void Note(const char* hook) { _journal.push_back(_name + "." + hook); }

    bool DoOpening() override { return opening; }
    bool DoClosing() override { return closing; }
    void DoOpen() override { Note("Open"); }
    void DoClose() override { Note("Close"); }
    void DoAttach() override { Note("Attach"); }
    void DoDetach() override { Note("Detach"); }
    void DoSetModal() override { Note("SetModal"); }
    void DoGainFocus() override { Note("GainFocus"); }
    void DoLoseFocus() override { Note("LoseFocus"); }
    void DoEnterMouse() override { Note("Enter"); }
    void DoLeaveMouse() override { Note("Leave"); }
    void DoHoldMouse() override { Note("Hold"); }
    void DoLoseLock() override { Note("LoseLock"); }
    void DoPressMainButton() override { Note("Press"); }
    void DoReleaseMainButton() override { Note("Release"); }
    void DoPressOtherButton() override { Note("PressOther"); }
    void DoUseKeys() override { Note("Keys"); }
    void DoPressChar(unsigned int code) override
    {
        _journal.push_back(_name + ".Char" + std::to_string(code));
    }
    void DoMoveMouse(const core::point2<float>&, const core::vector2f&) override { Note("Move"); }
    bool DoUpdate(float) override
    {
        if (on_update) {
            const auto hook = on_update;
            hook();
        }
        Note("Update");
        return true;
    }
    void DoRender() override { Note("Render"); }
    std::shared_ptr<AWidget> DoClone() const override { return std::make_shared<TestWidget>(*this); }

private:
    Journal& _journal;
    std::string _name;
};

// A container that writes its own hooks into the journal too.
class TestContainer : public AWidgetContainer {
public:
    TestContainer(Journal& journal, std::string name, KeyboardInputType keyboard = keyboard_none,
        MouseInputType mouse = mouse_input_none, WidgetViewState state = view_open)
        : AWidgetContainer(keyboard, mouse, state)
        , _journal(journal)
        , _name(std::move(name))
    {
        SetId(_name);
    }

    bool closing = false; // Close leaves it closing until FinishClosing

protected:
    void Note(const char* hook) { _journal.push_back(_name + "." + hook); }

    bool DoClosing() override { return closing; }
    void DoSetModal() override { Note("SetModal"); }
    void DoEnterMouse() override { Note("Enter"); }
    void DoLeaveMouse() override { Note("Leave"); }
    void DoLoseLock() override { Note("LoseLock"); }
    void DoPressMainButton() override { Note("Press"); }
    void DoGainFocus() override { Note("GainFocus"); }
    void DoLoseFocus() override { Note("LoseFocus"); }
    void DoUseKeys() override { Note("Keys"); }
    bool DoUpdate(float) override { return true; }
    void DoRender() override { Note("Render"); }

private:
    Journal& _journal;
    std::string _name;
};

// A control that reports the main button, and Space while it has the focus, as
// a button would, and draws itself as a solid red rectangle.
class TestControl : public CGuiControl {
public:
    TestControl(const CXmlNode& node, IGuiEventReceiver* receiver)
        : CGuiControl(node, receiver, keyboard_focusable, mouse_input_pointer)
    {
    }
    static CGuiControl* CreateControl(const CXmlNode& node, IGuiEventReceiver* receiver)
    {
        return new TestControl(node, receiver);
    }

protected:
    bool DoUpdate(float) override { return true; }
    void DoRender() override
    {
        if (!kernel::graphics.available())
            return;
        Quad quad;
        const float l = GetLeft();
        const float t = GetTop();
        const float r = l + GetWidth();
        const float b = t + GetHeight();
        constexpr std::uint32_t red = 0xFF0000FFu;
        quad.v[0] = { l, t, 0.0f, red, 0.0f, 0.0f };
        quad.v[1] = { r, t, 0.0f, red, 1.0f, 0.0f };
        quad.v[2] = { r, b, 0.0f, red, 1.0f, 1.0f };
        quad.v[3] = { l, b, 0.0f, red, 0.0f, 1.0f };
        kernel::graphics->Render(quad);
    }
    void DoPressMainButton() override
    {
        if (GetEventReceiver())
            GetEventReceiver()->OnControlDown(this);
    }
    void DoReleaseMainButton() override
    {
        if (!GetEventReceiver())
            return;
        GetEventReceiver()->OnControlUp(this);
        if (IsMouseOver())
            GetEventReceiver()->OnControlClick(this);
    }
    void DoUseKeys() override
    {
        if (GetEventReceiver() && kernel::keyboard->IsPressed(key::space))
            GetEventReceiver()->OnControlClick(this);
    }
    std::shared_ptr<AWidget> DoClone() const override { return std::make_shared<TestControl>(*this); }
};

// The engine's control kinds, with the test control as "TEST", for the life of the object.
class ControlKinds {
public:
    ControlKinds()
        : _provider(engine_impl::CreateControlsSystem())
    {
        engine::controls.fill(_provider->GetControlsSystem());
        engine::controls->Register("TEST", &TestControl::CreateControl);
    }
    ~ControlKinds()
    {
        engine::controls.empty();
        _provider->Destroy();
    }
    ControlKinds(const ControlKinds&) = delete;
    ControlKinds& operator=(const ControlKinds&) = delete;

private:
    core::static_interface<engine_impl::IControlsProvider> _provider;
};

// The root element of a document parsed from text, named as messages give its file.
inline CXmlNode Xml(const std::string& text, const char* root, const char* name = "test.xml")
{
    CXmlFile file(read_data_handle(new MemoryReadData(text)), name);
    return file.SelectFirstNode(root);
}

} // namespace quarn::test
