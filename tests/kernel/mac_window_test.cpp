/*
 * Tests the window made by CreateMacWindow from three sides: its public interface, its internal
 * interface and the free functions in kernel_impl that take events without naming a window. A test
 * registers the free callbacks below, triggers something and compares what they appended to
 * g_calls, g_mouse or g_keys with the expected sequence. Input and quit events go through the real
 * SDL queue, while activation, close and address requests are mostly called directly. The fixture
 * clears the records before a test and destroys the window after it.
 */
#include "keep_gl_driver.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/window.h"
#include "recording_log.h"
#include "scoped_slot.h"
#include "sdl_events.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// The callbacks are free functions that get no context argument, so they can only report through
// globals. SetUp empties these before each test.
std::vector<std::string> g_calls;
std::vector<MouseEvent> g_mouse;
std::vector<KeyboardEvent> g_keys;

bool Activated()
{
    g_calls.push_back("activated");
    return false;
}
bool Deactivated()
{
    g_calls.push_back("deactivated");
    return false;
}
bool Switched()
{
    g_calls.push_back("switched");
    return false;
}
// Answering true and false from two callbacks for one event lets a test tell or-ed answers from an
// answer taken from the first or last callback alone.
bool AnswerTrue()
{
    g_calls.push_back("true");
    return true;
}
bool AnswerFalse()
{
    g_calls.push_back("false");
    return false;
}
// True claims the address. The test that uses this expects OnOpenUrl to return true as soon as one
// registered callback does so.
bool TakeAddress(const char* address)
{
    g_calls.push_back(std::string("took ") + address);
    return true;
}

bool LeaveAddress(const char* address)
{
    g_calls.push_back(std::string("left ") + address);
    return false;
}

// The event is stored by value, so its fields can be compared after the pump has returned.
bool RecordMouse(const MouseEvent& event)
{
    g_mouse.push_back(event);
    return true;
}
bool RecordKey(const KeyboardEvent& event)
{
    g_keys.push_back(event);
    return false;
}

// The members are destroyed in reverse order, so _manager goes before the slot and the log that it
// was created with.
class MacWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        g_mouse.clear();
        g_keys.clear();
    }
    void TearDown() override
    {
        // A test may never create a window, or may destroy it itself, and then there is nothing
        // left to destroy.
        if (_manager.available())
            _manager->Destroy();
    }

    // _window and _internal are raw pointers borrowed from the manager and must not be used after
    // Destroy. A failed ASSERT_TRUE in here leaves only this helper; the calling test would go on.
    void Create(int video_mode = video_mode_1024x768_alt, bool windowed = true, bool view_bounds = false)
    {
        kernel_impl::IWindowManager::Ini ini;
        ini.video_mode = video_mode;
        ini.windowed = windowed;
        ini.use_view_bounds = view_bounds;
        ini.title = "Velmora";
        _manager = kernel_impl::CreateMacWindow(kernel::log.handle(), ini);
        ASSERT_TRUE(_manager.available());
        _window = _manager->GetWindow().get();
        _internal = _manager->GetWindowInternal().get();
    }

    // Delivers the SDL events through the window's pump.
    bool Pump(std::initializer_list<SDL_Event> events)
    {
        // Creating the window can queue events of its own. They are dropped so that the callbacks
        // see just the events given here.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (SDL_Event event : events)
            SDL_PushEvent(&event);
        // The result is the pump's own: true after a refused quit, false once a quit has been
        // accepted.
        return kernel_impl::PumpEvents();
    }

    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    core::static_interface<kernel_impl::IWindowManager> _manager;
    IWindow* _window = nullptr;
    IWindowInternal* _internal = nullptr;
};

TEST_F(MacWindow, CreationTakesTheVideoModesSize)
{
    const struct {
        int mode;
        int width;
        int height;
    } cases[] = { { 1, 800, 600 }, { 4, 1024, 768 }, { 5, 320, 480 }, { 8, 480, 480 }, { 9, 640, 640 },
        { 11, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Create(c.mode);
        // Without view bounds the mode's size holds for every state, full screen included: mode 4
        // gives 1024 by 768 three times.
        for (WindowState state : { window_state_current, window_state_windowed, window_state_full_screen }) {
            EXPECT_EQ(_window->GetClientWidth(state), c.width);
            EXPECT_EQ(_window->GetClientHeight(state), c.height);
        }
        // The next round creates a new window, so this one has to go first. After the last round
        // TearDown finds the manager unavailable.
        _manager->Destroy();
    }
    EXPECT_TRUE(log.Contains("Window system (Windows common) creating...", 5));
    EXPECT_TRUE(log.Contains("Window system (Windows common) destroying...", 5));
}

TEST_F(MacWindow, FullScreenSizeComesFromTheDisplay)
{
    // With view bounds on, full screen takes the display's width instead of the mode's. The window
    // starts in full screen, so the current width follows the display while the windowed width
    // stays 800.
    Create(video_mode_800x600, false, true);
    SDL_DisplayMode mode;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
    EXPECT_EQ(_window->GetClientWidth(window_state_full_screen), mode.w);
    EXPECT_EQ(_window->GetClientWidth(window_state_windowed), 800);
    EXPECT_EQ(_window->GetClientWidth(window_state_current), mode.w);
    EXPECT_FALSE(_window->IsWindowed());
    EXPECT_STREQ(_window->GetTitle(), "Velmora");
    EXPECT_NE(_window->GetHandle(), nullptr);
    EXPECT_EQ(_window->GetParentHandle(), nullptr);
}

TEST_F(MacWindow, UnknownStatesAreCrashAsserts)
{
    Create();
    // The values 3 and 7 lie outside the three known states. They must throw rather than fall back
    // to some default size or mode.
    EXPECT_THROW(_window->GetClientWidth(static_cast<WindowState>(3)), core::crush_exception);
    EXPECT_THROW(_internal->UseMode(static_cast<WindowState>(7), true), core::crush_exception);
}

TEST_F(MacWindow, SwitchingModesChangesTheCurrentSizeThenCalls)
{
    Create(video_mode_800x600, true, false);
    // Resetting the size changes only the current one: it becomes 1024 while the windowed state
    // still answers 800. Switching to full screen afterwards takes the size from the mode again,
    // hence 800 at the end.
    _internal->ResetClientSize(window_state_windowed, 1024, 768);
    EXPECT_EQ(_window->GetClientWidth(window_state_current), 1024);
    EXPECT_EQ(_window->GetClientWidth(window_state_windowed), 800);

    _internal->SetCallback(wnd_callback_switched, &Switched);
    // The window is already windowed, so this is no change and must not reach the callback.
    _window->SetWindowed(true);
    EXPECT_TRUE(g_calls.empty());
    _window->SetWindowed(false);
    EXPECT_EQ(g_calls, std::vector<std::string> { "switched" });
    EXPECT_FALSE(_window->IsWindowed());
    EXPECT_EQ(_window->GetClientWidth(window_state_current), 800);
    EXPECT_TRUE(log.Contains("Application toggling to full screen mode...", 4));
}

TEST_F(MacWindow, UsableModesFollowTheCurrentState)
{
    Create();
    // window_state_current stands for the state in effect, so this bars windowed mode. After the
    // switch the same value means full screen, which was never barred.
    _internal->UseMode(window_state_current, false);
    EXPECT_FALSE(_internal->IsUsableMode(window_state_windowed));
    EXPECT_TRUE(_internal->IsUsableMode(window_state_full_screen));
    _window->SetWindowed(false);
    EXPECT_TRUE(_internal->IsUsableMode(window_state_current));
}

TEST_F(MacWindow, ActivationCallsOnlyOnChange)
{
    Create();
    _internal->SetCallback(wnd_callback_activated, &Activated);
    _internal->SetCallback(wnd_callback_deactivated, &Deactivated);
    EXPECT_FALSE(_window->IsActive());
    // The window starts inactive, so this call and the second true change nothing. Four calls
    // therefore leave two records.
    kernel_impl::OnActivating(false);
    kernel_impl::OnActivating(true);
    kernel_impl::OnActivating(true);
    kernel_impl::OnActivating(false);
    EXPECT_EQ(g_calls, (std::vector<std::string> { "activated", "deactivated" }));
}

TEST_F(MacWindow, CloseRequestsAskTheCloseCallbacks)
{
    Create();
    // The window is made active first, so that an accepted close can be seen to make it inactive
    // and a refused one to leave it as it was.
    kernel_impl::OnActivating(true);
    _internal->SetCallback(wnd_callback_close, &AnswerFalse);
    EXPECT_FALSE(kernel_impl::OnClose());
    EXPECT_TRUE(_window->IsActive());
    // Every callback runs even after one answered true; the answers are or-ed.
    _internal->SetCallback(wnd_callback_close, &AnswerTrue);
    _internal->SetCallback(wnd_callback_close, &AnswerFalse);
    EXPECT_TRUE(kernel_impl::OnClose());
    // The first entry comes from the refused request, the other three from the second one.
    // AnswerFalse was registered twice and runs twice, in order of registration.
    EXPECT_EQ(g_calls, (std::vector<std::string> { "false", "false", "true", "false" }));
    EXPECT_FALSE(_window->IsActive());
    EXPECT_TRUE(log.Contains("Close application...", 4));
}

// The address that opened the application reaches every application callback.
TEST_F(MacWindow, AnAddressGoesToTheApplicationCallbacks)
{
    Create();
    EXPECT_FALSE(kernel_impl::OnOpenUrl("velmora://open")) << "no callback registered";
    _internal->SetCallback(app_callback_open_url, &LeaveAddress);
    EXPECT_FALSE(kernel_impl::OnOpenUrl("velmora://a"));
    _internal->SetCallback(app_callback_open_url, &TakeAddress);
    _internal->SetCallback(app_callback_open_url, &LeaveAddress);
    EXPECT_TRUE(kernel_impl::OnOpenUrl("velmora://b"));
    // Removing one callback leaves the others in place: LeaveAddress is registered twice and still
    // sees the last address twice.
    _internal->OffCallback(app_callback_open_url, &TakeAddress);
    EXPECT_FALSE(kernel_impl::OnOpenUrl("velmora://c"));
    // A null address is turned away before any callback runs. The callbacks build a string from
    // the pointer, so they must never be given null.
    EXPECT_FALSE(kernel_impl::OnOpenUrl(nullptr));
    EXPECT_EQ(g_calls,
        (std::vector<std::string> { "left velmora://a", "left velmora://b", "took velmora://b",
            "left velmora://b", "left velmora://c", "left velmora://c" }));
}

TEST_F(MacWindow, UnknownCallbackTypesAreRefused)
{
    Create();
    _internal->SetCallback(static_cast<WndCallbackType>(6), &AnswerTrue);
    EXPECT_TRUE(log.Contains("CMacWindow: try set unrecognized callback.", 2));
    _internal->OffCallback(static_cast<WndCallbackType>(6), &AnswerTrue);
    EXPECT_TRUE(log.Contains("CMacWindow: try off unrecognized callback.", 2));
    // This third refused call also logs an error, which brings the count at level 2 to three.
    _internal->SetCallback(static_cast<AppCallbackType>(1), static_cast<AppCallback>(nullptr));
    EXPECT_EQ(log.GetCount(2), 3u);
}

TEST_F(MacWindow, PointerEventsStandInForAFingerAndEveryMoveIsPassed)
{
    Create();
    _internal->SetCallback(&RecordMouse);
    // Nine events give eight records: the X1 button is not passed on. Motion is passed with and
    // without a button held, and both carry type 0.
    EXPECT_TRUE(
        Pump({ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50), Motion(110, 60, SDL_BUTTON_LMASK),
            Motion(120, 70, 0), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 70),
            Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 2),
            Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, 2),
            Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 3, 4),
            Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 3, 4),
            Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 6) }));
    // Presses have types 3, 1 and 2 for left, right and middle, and the matching releases are
    // three higher: 6, 4 and 5.
    const struct {
        int type;
        float x;
        float y;
    } expected[] = { { 3, 100, 50 }, { 0, 110, 60 }, { 0, 120, 70 }, { 6, 120, 70 }, { 1, 1, 2 }, { 4, 1, 2 },
        { 2, 3, 4 }, { 5, 3, 4 } };
    ASSERT_EQ(g_mouse.size(), std::size(expected));
    for (std::size_t i = 0; i < g_mouse.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_mouse[i].type, expected[i].type);
        EXPECT_FLOAT_EQ(g_mouse[i].x, expected[i].x);
        EXPECT_FLOAT_EQ(g_mouse[i].y, expected[i].y);
    }
}

TEST_F(MacWindow, KeysArriveAsScanCodesWithTheirCharacters)
{
    Create();
    _internal->SetCallback(&RecordKey);
    // Ten events give seven records. A text event adds no record but fills in the character of the
    // key press before it, and the play key is dropped. The two bytes C3 A9 are UTF-8 for U+00E9,
    // so E arrives with character 0xE9.
    EXPECT_TRUE(Pump({ Key(SDL_KEYDOWN, SDL_SCANCODE_F2), Key(SDL_KEYUP, SDL_SCANCODE_F2),
        Key(SDL_KEYDOWN, SDL_SCANCODE_A), Text("a"), Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT),
        Key(SDL_KEYDOWN, SDL_SCANCODE_E), Text("\xC3\xA9"), Key(SDL_KEYDOWN, SDL_SCANCODE_UP),
        Key(SDL_KEYDOWN, SDL_SCANCODE_RGUI), Key(SDL_KEYDOWN, SDL_SCANCODE_AUDIOPLAY) }));
    const struct {
        int type;
        int key;
        unsigned char_code;
    } expected[] = { { 0, 0x3C, 0 }, { 1, 0x3C, 0 }, { 0, 0x1E, 'a' }, { 0, 0x2A, 0 }, { 0, 0x12, 0xE9 },
        { 0, 0xC8, 0 }, { 0, 0xDC, 0 } };
    ASSERT_EQ(g_keys.size(), std::size(expected));
    for (std::size_t i = 0; i < g_keys.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_keys[i].type, expected[i].type);
        EXPECT_EQ(g_keys[i].key, expected[i].key);
        EXPECT_EQ(g_keys[i].char_code, expected[i].char_code);
    }
}

TEST_F(MacWindow, QuitAsksTheCloseCallbacksAndFocusActivates)
{
    Create();
    SDL_Event quit {};
    quit.type = SDL_QUIT;
    _internal->SetCallback(wnd_callback_close, &AnswerFalse);
    // A refused quit keeps the pump going, so it still returns true, and the closing message must
    // not be logged yet.
    EXPECT_TRUE(Pump({ quit }));
    EXPECT_FALSE(log.Contains("Close application..."));

    SDL_Event focus {};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Pump({ focus });
    EXPECT_TRUE(_window->IsActive());

    // With no close callback left nobody can refuse, so the same quit event is now accepted.
    _internal->OffCallback(wnd_callback_close, &AnswerFalse);
    EXPECT_FALSE(Pump({ quit }));
    EXPECT_TRUE(log.Contains("Close application...", 4));
    EXPECT_FALSE(_window->IsActive());
    // Once closed, the pump keeps answering false on later calls.
    EXPECT_FALSE(kernel_impl::PumpEvents());
}

// No window is created here, so every entry point must cope with having none and answer false.
TEST_F(MacWindow, ShellCallsWithoutAWindowDoNothing)
{
    EXPECT_FALSE(kernel_impl::PumpEvents());
    EXPECT_FALSE(kernel_impl::OnClose());
    EXPECT_FALSE(kernel_impl::OnOpenUrl("velmora://open"));
    EXPECT_FALSE(kernel_impl::OnMouseEvent({}));
    EXPECT_FALSE(kernel_impl::OnKeyboardEvent({}));
}

} // namespace
} // namespace quarn::test
