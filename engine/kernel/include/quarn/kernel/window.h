#pragma once

#include "quarn/core/geometry.h"
#include "quarn/registry/kernel.h"

namespace quarn {

// Which of the window's sizes a query means.
enum WindowState : int {
    window_state_current = 0, // the size of the state the window is in now
    window_state_windowed = 1,
    window_state_full_screen = 2,
};

// Window events a callback can be registered for.
enum WndCallbackType : int {
    wnd_callback_activated = 0,
    wnd_callback_deactivated = 1,
    wnd_callback_switched = 2, // after the window changed state and its current size
    wnd_callback_unused = 3, // accepted, never raised
    wnd_callback_cursor = 4, // the platform cursor should be set again
    wnd_callback_close = 5, // close requested; a callback answering false keeps it open
};

// Application events with a text argument.
enum AppCallbackType : int {
    app_callback_open_url = 0, // an address opened the application
};

// Index into the table of world and window sizes (GetVideoModeSize).
enum VideoMode : int {
    video_mode_800x600 = 1,
    video_mode_800x600_alt = 2,
    video_mode_1024x768 = 3,
    video_mode_1024x768_alt = 4,
    video_mode_320x480 = 5,
    video_mode_320x480_alt = 6,
    video_mode_480x480 = 7,
    video_mode_480x480_alt = 8,
    video_mode_640x640 = 9,
    video_mode_640x640_alt = 10,
};

// The size of a video mode: 1, 2: 800x600; 3, 4: 1024x768; 5, 6: 320x480;
// 7, 8: 480x480; 9, 10: 640x640; any other value 0x0.
core::size2<int> GetVideoModeSize(int mode);

// Pointer event types: downs, ups and moves of buttons 0 (main, every touch), 1 and 2.
enum MouseEventType : int {
    mouse_move = 0,
    mouse_down_1 = 1,
    mouse_down_2 = 2,
    mouse_down_0 = 3,
    mouse_up_1 = 4,
    mouse_up_2 = 5,
    mouse_up_0 = 6,
    mouse_up_1_alt = 7,
    mouse_up_2_alt = 8,
    mouse_up_0_alt = 9,
};

// One pointer event, in world coordinates of the virtual screen.
struct MouseEvent {
    int type = mouse_move;
    float x = 0.0f;
    float y = 0.0f;
    int extra = 0; // not read by the engine
};

// One key event; key is a DirectInput scan code 0..255.
struct KeyboardEvent {
    int type = 0; // 0 key down, anything else key up
    int key = 0;
    unsigned char_code = 0; // the character the key produced, 0 for none
};

using WndCallback = bool (*)();
using AppCallback = bool (*)(const char* text);
using MouseCallback = bool (*)(const MouseEvent& event);
using KeyboardCallback = bool (*)(const KeyboardEvent& event);

// The program's window.
class IWindow {
public:
    // The opaque handle of the parent window; null for a top-level window.
    virtual void* GetParentHandle() = 0;
    // The platform window's opaque handle.
    virtual void* GetHandle() = 0;
    // The title given at creation.
    virtual const char* GetTitle() = 0;
    // True while the application is in the foreground.
    virtual bool IsActive() = 0;
    // True while the window is not in full-screen state.
    virtual bool IsWindowed() = 0;
    // Leaves (true) or enters (false) full-screen state; raises wnd_callback_switched.
    virtual void SetWindowed(bool windowed) = 0;
    // The client size for the state; the current size is the windowed or the
    // full-screen one. Another state is a level-0 assert and gives 0.
    virtual int GetClientWidth(WindowState state) = 0;
    virtual int GetClientHeight(WindowState state) = 0;

    virtual ~IWindow() = default;
};

// The window's callback lists and size bookkeeping. Callbacks run on the main
// thread; a list must not be changed by one of its own callbacks.
class IWindowInternal {
public:
    // Sets the current client size, whatever the state.
    virtual void ResetClientSize(WindowState state, int width, int height) = 0;
    // Marks a state usable or not; state 0 means the current one. Another state is a level-0 assert.
    virtual void UseMode(WindowState state, bool usable) = 0;
    virtual bool IsUsableMode(WindowState state) = 0;

    // Append a non-null callback to the list of its type; an unknown type logs an error.
    virtual void SetCallback(AppCallbackType type, AppCallback callback) = 0;
    virtual void SetCallback(WndCallbackType type, WndCallback callback) = 0;
    // Called for every pointer or key event; the answers are or-ed.
    virtual void SetCallback(MouseCallback callback) = 0;
    virtual void SetCallback(KeyboardCallback callback) = 0;
    // Remove the first occurrence of the callback; others keep their order.
    virtual void OffCallback(AppCallbackType type, AppCallback callback) = 0;
    virtual void OffCallback(WndCallbackType type, WndCallback callback) = 0;
    virtual void OffCallback(MouseCallback callback) = 0;
    virtual void OffCallback(KeyboardCallback callback) = 0;

    virtual ~IWindowInternal() = default;
};

} // namespace quarn
