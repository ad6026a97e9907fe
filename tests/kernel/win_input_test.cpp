#include "keep_gl_driver.h"
#include "quarn/kernel/impl/input_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/input.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/mouse.h"
#include "quarn/os/os_mouse.h"
#include "quarn/registry/os.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// The OS pointer as this platform reports it: position (0, 0), a speed to read
// back, and whether it is inside the window.
class FakeOsMouse : public IOsMouse {
public:
    unsigned GetSpeed() override { return speed; }
    void SetSpeed(unsigned value) override { set_speeds.push_back(value); }
    bool IsRighthand() override { return true; }
    core::point2<int> GetClientPos(void*, bool* in) override
    {
        if (in)
            *in = inside;
        return { 0, 0 };
    }
    void SetClientPos(void*, const core::point2<int>& pos) override { moved_to.push_back(pos); }

    unsigned speed = 7;
    bool inside = true;
    std::vector<unsigned> set_speeds;
    std::vector<core::point2<int>> moved_to;
};

class WinInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        _window = kernel_impl::CreateMacWindow(kernel::log.handle(), window_ini);
        ASSERT_TRUE(_window.available());
        _input = kernel_impl::CreateWinInput(
            kernel::log.handle(), _window->GetWindow(), _window->GetWindowInternal(), {}, {});
        ASSERT_TRUE(_input.available());
        mouse = _input->GetMouse().get();
        keyboard = _input->GetKeyboard().get();
        internal = _input->GetInputInternal().get();
    }
    void TearDown() override
    {
        if (_input.available())
            _input->Destroy();
        _window->Destroy();
    }

    static void Mouse(int type, float x = 0, float y = 0) { kernel_impl::OnMouseEvent({ type, x, y, 0 }); }
    static void KeyDown(int key, unsigned c = 0) { kernel_impl::OnKeyboardEvent({ 0, key, c }); }
    static void KeyUp(int key) { kernel_impl::OnKeyboardEvent({ 1, key, 0 }); }
    // The main button's events between two frames, then what the next frame sees of it.
    void ExpectMainButton(const std::vector<int>& events, bool pressed, bool held, bool released)
    {
        for (int type : events)
            Mouse(type, 30, 40);
        internal->Update();
        EXPECT_EQ(mouse->IsPressed(btn::main), pressed);
        EXPECT_EQ(mouse->IsHeld(btn::main), held);
        EXPECT_EQ(mouse->IsReleased(btn::main), released);
    }
    // The end of one frame and the start of the next.
    void NextFrame()
    {
        internal->Clear();
        internal->Update();
    }

    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    FakeOsMouse os_mouse;
    ScopedSlot<os::layer, IOsMouse> os_mouse_slot { os::mouse, &os_mouse };
    core::static_interface<kernel_impl::IWindowManager> _window;
    core::static_interface<kernel_impl::IInputManager> _input;
    IMouse* mouse = nullptr;
    IKeyboard* keyboard = nullptr;
    IInputInternal* internal = nullptr;
};

TEST_F(WinInput, CreationLogsAndAppliesTheSpeed)
{
    EXPECT_TRUE(log.Contains("Input system (Win events) creating...", 5));
    // Speed 0 in the record keeps the OS speed.
    EXPECT_EQ(mouse->GetSpeed(), 7);
    EXPECT_TRUE(mouse->InClient());
    _input->Destroy();
    EXPECT_TRUE(log.Contains("Input system (Win events) destroying...", 5));
    // Gone, the input consumes no more events.
    EXPECT_FALSE(kernel_impl::OnMouseEvent({ mouse_down_0, 1, 1, 0 }));
}

TEST_F(WinInput, MainButtonEdgesOverFrames)
{
    // Each row: the events between two frames, then what that frame sees.
    const struct {
        std::vector<int> events;
        bool pressed, held, released;
    } frames[] = {
        { { mouse_down_0 }, true, true, false },
        { {}, false, true, false },
        { { mouse_move }, false, true, false },
        { { mouse_up_0 }, false, false, true },
        { {}, false, false, false },
        // A quick click between two frames: down in one frame, up in the next.
        { { mouse_down_0, mouse_up_0 }, true, true, false },
        { {}, false, false, true },
        // A double click: each change one frame later than the one before.
        { { mouse_down_0, mouse_up_0, mouse_down_0, mouse_up_0 }, true, true, false },
        { {}, false, false, true },
        { {}, true, true, false },
        { { mouse_move }, false, false, true },
        { {}, false, false, false },
        // A release that repeats one already seen changes nothing.
        { { mouse_up_0 }, false, false, false },
        { { mouse_down_0 }, true, true, false },
        { { mouse_up_0_alt }, false, false, true },
        { { 10 }, false, false, false },
    };
    int index = 0;
    for (const auto& frame : frames) {
        SCOPED_TRACE(index++);
        ExpectMainButton(frame.events, frame.pressed, frame.held, frame.released);
        EXPECT_EQ(_input->GetInput()->IsAnyPressed(), frame.pressed);
        internal->Clear();
    }
}

TEST_F(WinInput, AButtonIsSeenWhereItChangedAndLaterMovesWaitForTheNextFrame)
{
    struct Event {
        int type;
        float x, y;
    };
    // Each row: the events between two frames, then the frames they give.
    const struct {
        const char* name;
        std::vector<Event> events;
        struct {
            bool pressed, released;
            int x;
        } frames[2];
    } cases[] = {
        { "a click that moves between down and up",
            { { mouse_down_0, 10, 10 }, { mouse_move, 50, 10 }, { mouse_up_0, 90, 10 } },
            { { true, false, 10 }, { false, true, 90 } } },
        { "a press and a drag", { { mouse_down_0, 10, 10 }, { mouse_move, 50, 10 } },
            { { true, false, 10 }, { false, false, 50 } } },
        { "moves before the press", { { mouse_move, 30, 10 }, { mouse_down_0, 40, 10 } },
            { { true, false, 40 }, { false, false, 40 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const Event& e : c.events)
            Mouse(e.type, e.x, e.y);
        for (const auto& frame : c.frames) {
            internal->Update();
            EXPECT_EQ(mouse->IsPressed(btn::main), frame.pressed);
            EXPECT_EQ(mouse->IsReleased(btn::main), frame.released);
            EXPECT_EQ(mouse->GetPosX(), frame.x);
            internal->Clear();
        }
        Mouse(mouse_up_0, 0, 0);
        NextFrame();
        NextFrame();
    }
}

TEST_F(WinInput, OtherButtonsAndTheirUpTypes)
{
    const struct {
        int down;
        int up;
        btn::ButtonType button;
    } cases[] = { { mouse_down_1, mouse_up_1, btn::second }, { mouse_down_1, mouse_up_1_alt, btn::second },
        { mouse_down_2, mouse_up_2, btn::third }, { mouse_down_2, mouse_up_2_alt, btn::third } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.up);
        Mouse(c.down);
        NextFrame();
        EXPECT_TRUE(mouse->IsHeld(c.button));
        EXPECT_FALSE(mouse->IsHeld(btn::main));
        Mouse(c.up);
        EXPECT_TRUE(mouse->IsReleased(c.button));
        NextFrame();
    }
    EXPECT_FALSE(mouse->IsPressed(static_cast<btn::ButtonType>(3)));
    EXPECT_FALSE(mouse->IsHeld(static_cast<btn::ButtonType>(-1)));
}

TEST_F(WinInput, FakedEdgesLastUntilTheNextClear)
{
    mouse->SetPressed(btn::second);
    EXPECT_TRUE(mouse->IsPressed(btn::second));
    internal->Clear();
    EXPECT_FALSE(mouse->IsPressed(btn::second));
    EXPECT_TRUE(mouse->IsHeld(btn::second));
    mouse->SetReleased(btn::second);
    EXPECT_TRUE(mouse->IsReleased(btn::second));
    mouse->SetHeld(btn::main);
    EXPECT_TRUE(mouse->IsHeld(btn::main));
    EXPECT_FALSE(mouse->IsPressed(btn::main));
    mouse->SetPressed(static_cast<btn::ButtonType>(5));
    EXPECT_FALSE(mouse->IsAnyPressed());
}

// A press held off from the widgets (by a cover that then let go) goes down
// again in the next frame while the button is still held; the release that
// comes meanwhile follows in the frame after, so the widget sees a whole click.
TEST_F(WinInput, APressAgainIsSeenInTheNextFrameAndKeepsTheRelease)
{
    struct Frame {
        std::vector<int> events; // before the frame
        bool again; // asked in the frame
        bool pressed, held, released;
    };
    const struct {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        { "held on",
            { { { mouse_down_0 }, false, true, true, false }, { {}, true, false, true, false },
                { {}, false, true, true, false }, { {}, false, false, true, false },
                { { mouse_up_0 }, false, false, false, true } } },
        { "released in the frame of the press again",
            { { { mouse_down_0 }, false, true, true, false }, { {}, true, false, true, false },
                { { mouse_up_0 }, false, true, true, false }, { {}, false, false, false, true },
                { {}, false, false, false, false } } },
        { "asked in the frame it went down",
            { { { mouse_down_0 }, true, true, true, false }, { {}, false, true, true, false },
                { { mouse_up_0 }, false, false, false, true } } },
        { "not held",
            { { { mouse_down_0 }, false, true, true, false }, { { mouse_up_0 }, true, false, false, true },
                { {}, false, false, false, false } } },
        { "a quick click whose release already waits",
            { { { mouse_down_0, mouse_up_0 }, true, true, true, false }, { {}, false, true, true, false },
                { {}, false, false, false, true }, { {}, false, false, false, false } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int index = 0;
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE(index++);
            ExpectMainButton(frame.events, frame.pressed, frame.held, frame.released);
            if (frame.again)
                mouse->PressAgain(btn::main);
            internal->Clear();
        }
    }
    // Outside the buttons it does nothing.
    mouse->PressAgain(static_cast<btn::ButtonType>(5));
    internal->Clear();
    EXPECT_FALSE(mouse->IsAnyPressed());
}

TEST_F(WinInput, PositionFollowsEventsAndUpdateMeasuresFromTheOsPointer)
{
    Mouse(mouse_move, 10.7f, 20.2f);
    EXPECT_EQ(mouse->GetPosX(), 10);
    EXPECT_EQ(mouse->GetPosY(), 20);
    EXPECT_FLOAT_EQ(mouse->GetPos().x, 10.0f);
    // The OS pointer answers (0, 0), so the movement is back to the origin.
    internal->Update();
    EXPECT_EQ(mouse->GetDeltaX(), -10);
    EXPECT_EQ(mouse->GetDeltaY(), -20);
    EXPECT_EQ(mouse->GetDeltaScroll(), 0);

    mouse->SetPos(300, 200);
    ASSERT_EQ(os_mouse.moved_to.size(), 1u);
    EXPECT_EQ(os_mouse.moved_to[0].x, 300);
    EXPECT_EQ(mouse->GetPosX(), 300);
    EXPECT_EQ(mouse->GetDeltaX(), 0);
}

TEST_F(WinInput, SpeedIsClampedAndGivenBackOnLeaving)
{
    const struct {
        int asked;
        int speed;
    } cases[] = { { 50, 20 }, { 0, 7 }, { -3, 1 }, { 12, 12 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        mouse->SetSpeed(c.asked);
        EXPECT_EQ(mouse->GetSpeed(), c.speed);
        ASSERT_FALSE(os_mouse.set_speeds.empty());
        EXPECT_EQ(os_mouse.set_speeds.back(), static_cast<unsigned>(c.speed));
    }
    const std::size_t calls = os_mouse.set_speeds.size();
    mouse->SetSpeed(12);
    EXPECT_EQ(os_mouse.set_speeds.size(), calls);

    os_mouse.inside = false;
    internal->Update();
    EXPECT_FALSE(mouse->InClient());
    EXPECT_EQ(os_mouse.set_speeds.back(), 7u);
}

TEST_F(WinInput, KeysAndTheirPairs)
{
    KeyDown(0x36);
    internal->Update();
    EXPECT_TRUE(keyboard->IsPressed(key::right_shift));
    EXPECT_TRUE(keyboard->IsHeld(key::shift));
    EXPECT_TRUE(keyboard->IsPressed(key::shift));
    EXPECT_FALSE(keyboard->IsHeld(key::control));
    EXPECT_FALSE(keyboard->IsHeld(static_cast<key::KeyType>(0x104)));
    EXPECT_TRUE(_input->GetInput()->IsAnyHeld());
    NextFrame();
    KeyUp(0x36);
    EXPECT_TRUE(keyboard->IsReleased(key::shift));
    EXPECT_TRUE(keyboard->IsAnyReleased());
    NextFrame();
    EXPECT_FALSE(keyboard->IsAnyHeld());

    // Codes outside 0..255 are not keys.
    kernel_impl::OnKeyboardEvent({ 0, 300, 'x' });
    EXPECT_FALSE(keyboard->IsCharPressed());
}

TEST_F(WinInput, AKeyTappedBetweenTwoFramesIsSeenDownThenUp)
{
    // Each row: the key events between two frames, then what that frame sees.
    const struct {
        std::vector<int> events; // 0 down, 1 up
        bool pressed, held, released;
    } frames[] = {
        { { 0, 1 }, true, true, false },
        { {}, false, false, true },
        { { 0, 0, 0 }, true, true, false }, // the key repeats while held
        { { 1, 0, 1 }, false, false, true },
        { {}, true, true, false },
        { {}, false, false, true },
        { {}, false, false, false },
    };
    int index = 0;
    for (const auto& frame : frames) {
        SCOPED_TRACE(index++);
        for (int type : frame.events)
            kernel_impl::OnKeyboardEvent({ type, 0x39, 0 });
        internal->Update();
        EXPECT_EQ(keyboard->IsPressed(key::space), frame.pressed);
        EXPECT_EQ(keyboard->IsHeld(key::space), frame.held);
        EXPECT_EQ(keyboard->IsReleased(key::space), frame.released);
        internal->Clear();
    }
}

TEST_F(WinInput, TypedCharactersQueueInOrder)
{
    KeyDown(0x1E, 97);
    KeyDown(0x30, 98);
    KeyDown(0x2A, 0);
    kernel_impl::OnKeyboardEvent({ 1, 0x1E, 99 });
    EXPECT_TRUE(keyboard->IsCharPressed());
    EXPECT_EQ(keyboard->GetChar(), 97u);
    EXPECT_EQ(keyboard->GetChar(), 98u);
    EXPECT_EQ(keyboard->GetChar(), 0u);
    EXPECT_FALSE(keyboard->IsCharPressed());
}

TEST_F(WinInput, ActivationForgetsKeysHeldMeanwhile)
{
    KeyDown(0x1C);
    NextFrame();
    EXPECT_TRUE(keyboard->IsHeld(key::enter));
    internal->Activate();
    EXPECT_FALSE(keyboard->IsHeld(key::enter));
    KeyUp(0x1C);
    EXPECT_FALSE(keyboard->IsReleased(key::enter));
}

} // namespace
} // namespace quarn::test
