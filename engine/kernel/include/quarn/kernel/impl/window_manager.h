#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/window.h"

#include <string>

namespace quarn::kernel_impl {

// The kind of GL context the window draws through. Automatic takes the QUARN_GL
// environment variable ("es" or "desktop") when set, else a desktop compatibility
// context where the video driver is X11 (GLX presents fastest there) and the
// OpenGL ES 1.1 context through EGL elsewhere (headless).
enum GlContextKind { gl_context_auto, gl_context_es, gl_context_desktop };

// Manager of the window; the getters answer {null, no_availability} once it is gone.
class IWindowManager : public core::ISingleton {
public:
    struct Ini {
        int video_mode = video_mode_1024x768_alt; // a VideoMode: the windowed and full-screen sizes
        bool windowed = true; // start windowed rather than full screen
        bool use_view_bounds = true; // the full-screen size is the display's size
        int flags = 0; // not read on this platform
        std::string name = "Unnamed Game"; // not read on this platform
        std::string title = "Unnamed Game Title";
        int icon = 0; // not read on this platform
        int gl_context = gl_context_auto; // a GlContextKind
    };

    virtual core::static_interface<IWindow> GetWindow() = 0;
    virtual core::static_interface<IWindowInternal> GetWindowInternal() = 0;
};

// Creates the window (SDL2, with the GL context kind the ini asks for; a desktop
// context that cannot be made falls back to OpenGL ES 1.1) and logs its creation. A window
// the platform cannot make is a level-0 assert ("Can't create window").
core::static_interface<IWindowManager> CreateMacWindow(
    const core::static_interface<ILog>& log, const IWindowManager::Ini& ini);

// The shell's side of the window, called between frames on the main thread; each
// does nothing (and answers false) while no window exists.

// Handles every pending platform event: pointer and key events go to the window's
// callbacks, focus changes to OnActivating, a quit request to OnClose. Answers
// false once a close request was granted; the shell then ends the run.
bool PumpEvents();
// The application became active (true) or inactive (false); raises the callbacks
// of wnd_callback_activated or wnd_callback_deactivated when the state changes.
void OnActivating(bool active);
// A close request: false when a wnd_callback_close callback refuses it; otherwise
// logs "Close application...", drops the active flag and answers true.
bool OnClose();
// An address opened the application: hands it (UTF-8) to the application
// callbacks; true when any of them took it, false when none is registered.
bool OnOpenUrl(const char* address);
// Hand one event to the pointer or key callbacks; answer their or-ed answers.
bool OnMouseEvent(const MouseEvent& event);
bool OnKeyboardEvent(const KeyboardEvent& event);

} // namespace quarn::kernel_impl
