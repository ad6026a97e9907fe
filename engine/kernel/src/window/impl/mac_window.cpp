/*
 * Runs the game's window on SDL: opens it with an OpenGL context, turns SDL events into engine
 * callbacks and key and mouse events, and presents frames. PumpEvents drains the SDL queue into
 * HandleEvent, which sorts the events by type. The free functions at the end forward to the single
 * window instance. _desktop_gl decides the kind of context and may drop to ES once; _current_size
 * is the size frames are made for and follows what the X server really gives. Copying regions and
 * asking for the real size need the X functions that CreateGlContext looks up.
 */
#include "window/impl/mac_window.h"

#include "quarn/core/assert.h"
#include "quarn/core/unicode.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/video_start.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "quarn/sys/platform.h"
#include "window/impl/sdl_keymap.h"

#include <GLES/gl.h>
#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace quarn::kernel_impl {

namespace {

const char k_unknown_state[] = "CMacWindow: unknown window state encountered.";

} // namespace

// The order counts: video must run before the driver name and the display size can be asked, and
// the kind of context must be known before the window opens. The context itself is not made here
// but at the first CreateGlContext call.
CMacWindow::CMacWindow(const core::static_interface<ILog>& log, const Ini& ini)
    : _title(ini.title)
    , _log(log)
{
    if (_log.available())
        _log->Debug("Window system (Windows common) creating...");

    // A display that answers but drops this open (an X server resetting as its last
    // client, perhaps the shell's display check, left) takes the next try.
    const VideoStart video = StartVideo();
    if (!video.started) {
        const std::string displays = NamedDisplays();
        const std::string which = displays.empty() ? "" : "the display " + displays + " cannot be opened: ";
        if (_log.available())
            _log->Error("SDL video: %s%s", which.c_str(), video.failure.c_str());
        QUARN_FAIL(core::assert_crash, "Can't create window");
    }
    if (video.tries > 1 && _log.available())
        _log->Info("SDL video: opened at try %d; the try before: %s", video.tries, video.failure.c_str());
    LogSystemInformation();
    const char* driver = SDL_GetCurrentVideoDriver();
    _offscreen = driver && std::strcmp(driver, "offscreen") == 0;

    _windowed_size = _full_screen_size = GetVideoModeSize(ini.video_mode);
    _windowed = ini.windowed;
    if (ini.use_view_bounds) {
        // The display plays the part of the device's view.
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
            _full_screen_size = { mode.w, mode.h };
        else
            _full_screen_size = { 0, 0 };
    }
    _current_size = _windowed ? _windowed_size : _full_screen_size;

    _desktop_gl = WantsDesktopGl(ini.gl_context, driver);
    _flags = SDL_WINDOW_OPENGL;
    if (!_windowed)
        _flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // One fallback: a desktop GL window that cannot open is tried again as ES. A failed ES window
    // is not retried, and _handle stays null for the check below.
    if (!OpenWindow() && _desktop_gl) {
        FallBackToEs();
        OpenWindow();
    }
    if (!_handle) {
        if (_log.available())
            _log->Error("SDL window: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        QUARN_FAIL(core::assert_crash, "Can't create window");
    }
    // Set last, when the window is open; the destructor clears it before it takes the window down.
    os_impl::SetScreenKeyboardListener(&CMacWindow::OnScreenKeyboard);
}

CMacWindow::~CMacWindow()
{
    if (_log.available())
        _log->Debug("Window system (Windows common) destroying...");
    os_impl::SetScreenKeyboardListener(nullptr);
    // Taken down in the reverse order of making: the context is released and deleted while its
    // window still exists, then the window goes, then the video subsystem.
    if (_gl_context) {
        SDL_GL_MakeCurrent(_handle, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_gl_context));
    }
    if (_handle)
        SDL_DestroyWindow(_handle);
    if (_x11_library)
        SDL_UnloadObject(_x11_library);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Three sources in order of rank: the caller's explicit kind, then QUARN_GL, then the driver.
// QUARN_GL=desktop gives desktop GL under a driver other than x11 too; a value other than "es" or
// "desktop" is ignored and the driver decides.
bool CMacWindow::WantsDesktopGl(int kind, const char* driver)
{
    if (kind == gl_context_es || kind == gl_context_desktop)
        return kind == gl_context_desktop;
    if (const char* chosen = std::getenv("QUARN_GL")) {
        if (std::strcmp(chosen, "es") == 0)
            return false;
        if (std::strcmp(chosen, "desktop") == 0)
            return true;
    }
    // SDL opens ES 1.x on X11 only through EGL, whose presenting costs the
    // software rasteriser twice what GLX's does.
    return driver && std::strcmp(driver, "x11") == 0;
}

bool CMacWindow::OpenWindow()
{
    // The context's settings must be known before the surface is chosen.
    SDL_GL_ResetAttributes();
    if (_desktop_gl) {
        // The compatibility profile keeps the fixed-function calls that ES 1.1 is built on; a core
        // profile lacks them.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // The screen has no depth buffer: nothing tests depth on it, and render
    // targets bring their own, so one would only cost memory and clears.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The windowed size is used even for a full-screen start; the flag makes SDL cover the
    // desktop. A size of 0 x 480 is opened as 1 x 480.
    _handle = SDL_CreateWindow(_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        _windowed_size.width > 0 ? _windowed_size.width : 1,
        _windowed_size.height > 0 ? _windowed_size.height : 1, _flags);
    return _handle != nullptr;
}

// Must follow the failed call directly, because SDL_GetError tells of the latest error. It closes
// the window but does not open another: the caller calls OpenWindow next.
void CMacWindow::FallBackToEs()
{
    if (_log.available())
        _log->Warning("Desktop GL context: %s; using OpenGL ES 1.1", SDL_GetError());
    // There is a window when the context failed, and none when the window itself did.
    if (_handle) {
        SDL_DestroyWindow(_handle);
        _handle = nullptr;
    }
    // The window's going unloads the desktop GL library with it; ES loads its own.
    _desktop_gl = false;
}

void CMacWindow::LogSystemInformation()
{
    if (!_log.available())
        return;
    _log->Write(4, true, "Platform: %s", SDL_GetPlatform());
    _log->Write(4, true, "Processors: %d", SDL_GetCPUCount());
    _log->Write(4, true, "Memory: %d Mb", SDL_GetSystemRAM());
    const char* driver = SDL_GetCurrentVideoDriver();
    _log->Write(4, true, "Video driver: %s", driver ? driver : "none");
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
        _log->Write(4, true, "Display: %d x %d, %d Hz", mode.w, mode.h, mode.refresh_rate);
    else
        _log->Write(4, true, "%s", "Can't gather system information.");
}

void CMacWindow::SetWindowed(bool windowed)
{
    if (windowed == _windowed || !_handle)
        return;
    _windowed = windowed;
    _current_size = _windowed ? _windowed_size : _full_screen_size;
    SDL_SetWindowFullscreen(_handle, _windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // The window system may give another size than the one noted above. The real one is taken,
    // where it can be asked, before the callback runs, so listeners that read the size get the new
    // one.
    FollowDrawableSize();
    _repaint = true;
    if (_log.available())
        _log->Info("Application toggling to %s mode...", _windowed ? "windowed" : "full screen");
    _wnd_callbacks[wnd_callback_switched]();
}

// Turns the current state into the mode in use; -1 marks an unknown state, which sends the
// callers' switches to their default branch.
int CMacWindow::ResolveState(WindowState state) const
{
    switch (state) {
    case window_state_current:
        return _windowed ? window_state_windowed : window_state_full_screen;
    case window_state_windowed:
    case window_state_full_screen:
        return state;
    default:
        return -1;
    }
}

// The current size has a field of its own and is not resolved to one of the modes: ResetClientSize
// and FollowDrawableSize can make it differ from both.
const core::size2<int>* CMacWindow::SizeOf(WindowState state)
{
    switch (state) {
    case window_state_current:
        return &_current_size;
    case window_state_windowed:
        return &_windowed_size;
    case window_state_full_screen:
        return &_full_screen_size;
    default:
        QUARN_FAIL(core::assert_crash, k_unknown_state);
        return nullptr;
    }
}

int CMacWindow::GetClientWidth(WindowState state)
{
    const core::size2<int>* size = SizeOf(state);
    return size ? size->width : 0;
}

int CMacWindow::GetClientHeight(WindowState state)
{
    const core::size2<int>* size = SizeOf(state);
    return size ? size->height : 0;
}

// Changes the noted current size alone; the SDL window is not resized. The sizes of the two modes
// stay, so the next real switch in SetWindowed brings one of them back.
void CMacWindow::ResetClientSize(WindowState, int width, int height)
{
    _current_size = { width, height };
}

void CMacWindow::UseMode(WindowState state, bool usable)
{
    switch (ResolveState(state)) {
    case window_state_windowed:
        _usable_windowed = usable;
        break;
    case window_state_full_screen:
        _usable_full_screen = usable;
        break;
    default:
        QUARN_FAIL(core::assert_crash, k_unknown_state);
    }
}

bool CMacWindow::IsUsableMode(WindowState state)
{
    switch (ResolveState(state)) {
    case window_state_windowed:
        return _usable_windowed;
    case window_state_full_screen:
        return _usable_full_screen;
    default:
        QUARN_FAIL(core::assert_crash, k_unknown_state);
        return false;
    }
}

void CMacWindow::SetCallback(AppCallbackType type, AppCallback callback)
{
    if (type == app_callback_open_url)
        _app_callbacks.Add(callback);
    else if (_log.available())
        _log->Error("CMacWindow: try set unrecognized callback.");
}

void CMacWindow::SetCallback(WndCallbackType type, WndCallback callback)
{
    // The check guards the index: types 0 to 5 are taken, 6 or a negative one is logged and
    // dropped.
    if (type >= 0 && type < 6)
        _wnd_callbacks[type].Add(callback);
    else if (_log.available())
        _log->Error("CMacWindow: try set unrecognized callback.");
}

void CMacWindow::OffCallback(AppCallbackType type, AppCallback callback)
{
    if (type == app_callback_open_url)
        _app_callbacks.Off(callback);
    else if (_log.available())
        _log->Error("CMacWindow: try off unrecognized callback.");
}

void CMacWindow::OffCallback(WndCallbackType type, WndCallback callback)
{
    if (type >= 0 && type < 6)
        _wnd_callbacks[type].Off(callback);
    else if (_log.available())
        _log->Error("CMacWindow: try off unrecognized callback.");
}

void CMacWindow::OnActivating(bool active)
{
    // The same focus state may be reported twice; the callbacks run once per change.
    if (active == _active)
        return;
    _active = active;
    _wnd_callbacks[active ? wnd_callback_activated : wnd_callback_deactivated]();
}

bool CMacWindow::OnOpenUrl(const char* address)
{
    return _app_callbacks(address);
}

bool CMacWindow::OnClose()
{
    // With no listener the close goes ahead; a false answer from the listeners refuses it. The
    // list is tested first, so the answer of an empty one does not count.
    if (!_wnd_callbacks[wnd_callback_close].empty() && !_wnd_callbacks[wnd_callback_close]())
        return false;
    if (_log.available())
        _log->Info("Close application...");
    // Cleared without the deactivated callback; a focus loss that follows then finds no change and
    // stays silent.
    _active = false;
    return true;
}

void* CMacWindow::CreateGlContext()
{
    if (_gl_context)
        return _gl_context;
    _gl_context = SDL_GL_CreateContext(_handle);
    // The window was opened for desktop GL, so ES needs a new window and not just a new context:
    // _handle is a different window after this.
    if (!_gl_context && _desktop_gl) {
        FallBackToEs();
        if (OpenWindow())
            _gl_context = SDL_GL_CreateContext(_handle);
    }
    if (!_gl_context) {
        if (_log.available())
            _log->Error("SDL context: %s", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(_handle, static_cast<SDL_GLContext>(_gl_context));
    if (_log.available())
        _log->Write(4, true, "GL context: %s", _desktop_gl ? "desktop compatibility" : "OpenGL ES 1.1");
    // The glXGetCurrent calls in it need the context made current above.
    FindRegionPresent();
    return _gl_context;
}

// Looks for a way to copy parts of the back buffer to the window, and for the means to ask the
// window's size. A return before the extension search leaves _copy_sub_buffer null, and
// PresentGlRegions then does nothing unless the driver is offscreen.
void CMacWindow::FindRegionPresent()
{
    _copy_sub_buffer = nullptr;
    // SDL's offscreen driver draws to an EGL pbuffer, which a swap leaves as it is.
    if (_offscreen && _log.available())
        _log->Write(4, true, "GL present: the changed rectangles alone (one buffer)");
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!_desktop_gl || _offscreen || !driver || std::strcmp(driver, "x11") != 0)
        return;
    // GLX reached through SDL's loader, so that the kernel links no GL library of its own.
    using GetDisplay = void* (*)();
    using GetDrawable = unsigned long (*)();
    using GetContext = void* (*)();
    using QueryContext = int (*)(void*, void*, int, int*);
    using QueryExtensions = const char* (*)(void*, int);
    const auto get_display = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    const auto get_drawable = reinterpret_cast<GetDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
    const auto get_context = reinterpret_cast<GetContext>(SDL_GL_GetProcAddress("glXGetCurrentContext"));
    const auto query_context = reinterpret_cast<QueryContext>(SDL_GL_GetProcAddress("glXQueryContext"));
    const auto query_extensions
        = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    if (!get_display || !get_drawable || !get_context || !query_context || !query_extensions)
        return;
    void* display = get_display();
    const unsigned long drawable = get_drawable();
    constexpr int k_glx_screen = 0x800C;
    int screen = 0;
    // glXQueryContext returns 0 on success; the screen number it fills in is needed for the
    // extension list.
    if (!display || !drawable || query_context(display, get_context(), k_glx_screen, &screen) != 0)
        return;
    // A loader answers any name: the extension must be listed, as a whole word.
    const char* extensions = query_extensions(display, screen);
    const char* name = "GLX_MESA_copy_sub_buffer";
    const std::size_t length = std::strlen(name);
    // A match inside a longer name is skipped: in "GLX_MESA_copy_sub_buffer2" the next character
    // is "2", neither a blank nor the end, so the search goes on behind it. A null list ends the
    // loop at once.
    for (const char* at = extensions; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) {
            _copy_sub_buffer = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
            break;
        }
    }
    // Kept even when the extension is missing: DrawableSize needs them too.
    _glx_display = display;
    _glx_drawable = drawable;
    // SDL has the X library loaded already; its loader only counts one more user.
    if (!_x11_library)
        _x11_library = SDL_LoadObject("libX11.so.6");
    if (_x11_library)
        _get_geometry = reinterpret_cast<GetGeometry>(SDL_LoadFunction(_x11_library, "XGetGeometry"));
    if (_copy_sub_buffer && _log.available())
        _log->Write(4, true, "GL present: the changed rectangles alone");
}

void CMacWindow::PresentGlRegions(const int (*boxes)[4], int count)
{
    if (_offscreen) {
        // What was drawn is the picture: it only has to be finished, as a swap would.
        glFinish();
        return;
    }
    if (!_copy_sub_buffer)
        return;
    // A rectangle outside the window is an X error, which ends the program: the
    // window may be smaller than the frame (a size the window manager has not
    // applied yet), so each rectangle is cut to the window there is.
    core::size2<int> real = _current_size;
    // The result can be ignored: a failed query leaves the size as it was, here _current_size.
    DrawableSize(real);
    for (int i = 0; i < count; ++i) {
        // In a window of 800 x 600 the box (-10, 20, 50, 40) becomes x 0, y 20, right 40, top 60,
        // so 40 x 40 pixels are copied. A box starting at x 900 gets right 800 and is skipped as
        // empty.
        const int x = std::max(boxes[i][0], 0);
        const int y = std::max(boxes[i][1], 0);
        const int right = std::min(boxes[i][0] + boxes[i][2], real.width);
        const int top = std::min(boxes[i][1] + boxes[i][3], real.height);
        if (right > x && top > y)
            _copy_sub_buffer(_glx_display, _glx_drawable, x, y, right - x, top - y);
    }
}

// Asks the X server, so the answer can differ from the size noted here. It is false before
// CreateGlContext has found the X functions, and on drivers other than x11.
bool CMacWindow::DrawableSize(core::size2<int>& size) const
{
    if (!_get_geometry || !_glx_display || !_glx_drawable)
        return false;
    unsigned long root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (!_get_geometry(_glx_display, _glx_drawable, &root, &x, &y, &width, &height, &border, &depth))
        return false;
    size = { static_cast<int>(width), static_cast<int>(height) };
    return true;
}

// True when the size changed, so that the caller can tell the listeners. If 1024 x 768 was asked
// and the window became 1024 x 740, the latter is made the current size; a second call finds no
// difference and returns false.
bool CMacWindow::FollowDrawableSize()
{
    core::size2<int> real;
    if (!DrawableSize(real) || (real.width == _current_size.width && real.height == _current_size.height))
        return false;
    if (_log.available())
        _log->Info("Window: %d x %d on the screen (%d x %d asked)", real.width, real.height,
            _current_size.width, _current_size.height);
    _current_size = real;
    // In full screen the real size is also kept for the next switch to that mode; the windowed
    // size stays as configured.
    if (!_windowed)
        _full_screen_size = real;
    return true;
}

void CMacWindow::SwapGlBuffers()
{
    if (!_gl_context)
        return;
    SDL_GL_SwapWindow(_handle);
    // Swapping a surface that is never shown submits nothing: without a finish the
    // driver would queue every frame's work (and its memory) until the next read-back.
    if (_offscreen)
        glFinish();
}

bool CMacWindow::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
    return !_closed;
}

void CMacWindow::HandleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        // A refused close leaves _closed false and the program runs on. The flag is set before
        // AppTerminated is called.
        if (OnClose()) {
            _closed = true;
            AppTerminated();
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            OnActivating(true);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            OnActivating(false);
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN
            || event.window.event == SDL_WINDOWEVENT_RESTORED
            || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            _repaint = true;
        // A window manager applies a size when it likes: the frames follow it.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && FollowDrawableSize())
            _wnd_callbacks[wnd_callback_switched]();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleMouseButton(event);
        break;
    case SDL_MOUSEMOTION: {
        // Every move, held button or not: hover effects and the cursor follow the
        // pointer. A move never changes a button, so a drag measures as a finger's.
        const core::vector2f at = ClientToWorld(event.motion.x, event.motion.y);
        OnMouseEvent({ mouse_move, at.x, at.y, 0 });
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event);
        break;
    // Text that follows a mapped key press is normally taken from the queue by the key handlers,
    // so this case sees the rest. With the screen keyboard down it is dropped.
    case SDL_TEXTINPUT:
        // Text without a key before it (an input method): the field takes it.
        if (os_impl::IsScreenKeyboardUp())
            os_impl::TypeOnScreenKeyboard(event.text.text);
        break;
    default:
        break;
    }
}

void CMacWindow::HandleMouseButton(const SDL_Event& event)
{
    const bool down = event.type == SDL_MOUSEBUTTONDOWN;
    int type;
    switch (event.button.button) {
    case SDL_BUTTON_LEFT:
        type = down ? mouse_down_0 : mouse_up_0;
        break;
    case SDL_BUTTON_RIGHT:
        type = down ? mouse_down_1 : mouse_up_1;
        break;
    case SDL_BUTTON_MIDDLE:
        type = down ? mouse_down_2 : mouse_up_2;
        break;
    default:
        return;
    }
    const core::vector2f at = ClientToWorld(event.button.x, event.button.y);
    OnMouseEvent({ type, at.x, at.y, 0 });
}

void CMacWindow::OnScreenKeyboard(bool up)
{
    // Typed text reaches the keyboard's field only while it is up.
    if (up)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// True means the key press is dealt with and HandleKey stops; false, with the keyboard down, lets
// it report the key in the usual way. A key handled here is still sent to the engine, so the field
// and the engine both hear of it.
bool CMacWindow::TypeOnScreenKeyboard(const SDL_Event& event, int key)
{
    if (!os_impl::IsScreenKeyboardUp())
        return false;
    switch (event.key.keysym.scancode) {
    case SDL_SCANCODE_BACKSPACE:
        os_impl::EraseOnScreenKeyboard();
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        os_impl::PressScreenKeyboardReturn();
        break;
    case SDL_SCANCODE_ESCAPE:
        // The device's keyboard has no Escape: here it dismisses the keyboard, and
        // the engine's text entry hears it as a character.
        if (os::ios.available())
            os::ios->HideScreenKeyboard();
        // Returns after this event so that Escape is reported once, with its character, and not
        // again with 0 below.
        OnKeyboardEvent({ 0, key, k_escape_char });
        return true;
    default: {
        SDL_Event next;
        if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1
            && next.type == SDL_TEXTINPUT) {
            // The peek has shown a text event at the head of the queue, so this call, limited to
            // that type, removes the same one.
            SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
            os_impl::TypeOnScreenKeyboard(next.text.text);
        }
        break;
    }
    }
    OnKeyboardEvent({ 0, key, 0 });
    return true;
}

void CMacWindow::HandleKey(const SDL_Event& event)
{
    const int key = MapScancodeToKey(event.key.keysym.scancode);
    // Keys without an engine number are dropped, press and release alike. Text they produce stays
    // queued and comes to HandleEvent by itself.
    if (key == 0)
        return;
    if (event.type == SDL_KEYUP) {
        OnKeyboardEvent({ 1, key, 0 });
        return;
    }
    if (TypeOnScreenKeyboard(event, key))
        return;
    // The text a key produces arrives as the very next event; take it along.
    SDL_Event next;
    // Peeking first keeps the order of events: if something else is next, it stays in the queue
    // and the key is reported without a character.
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1
        && next.type == SDL_TEXTINPUT) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        const auto* p = reinterpret_cast<const unsigned char*>(next.text.text);
        const unsigned char* end = p + std::strlen(next.text.text);
        if (p == end) {
            OnKeyboardEvent({ 0, key, 0 });
            return;
        }
        // One event per character, with the same key: the text "ab" gives two. The step is the
        // byte length of the UTF-8 character, 2 for the lead byte 0xC3.
        while (p < end) {
            OnKeyboardEvent({ 0, key, unicode::to_utf32(p, end) });
            p += unicode::utf8_size_by_leading_byte[*p];
        }
        return;
    }
    OnKeyboardEvent({ 0, key, 0 });
}

core::vector2f CMacWindow::ClientToWorld(int x, int y) const
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    // The window is created before graphics and destroyed after it; while there is no graphics,
    // client coordinates pass unchanged.
    if (kernel::graphics.available())
        return kernel::graphics->MapClientToWorld(fx, fy);
    return { fx, fy };
}

bool PumpEvents()
{
    CMacWindow* window = CMacWindow::instance();
    return window && window->PumpEvents();
}

void OnActivating(bool active)
{
    if (CMacWindow* window = CMacWindow::instance())
        window->OnActivating(active);
}

bool OnClose()
{
    CMacWindow* window = CMacWindow::instance();
    return window && window->OnClose();
}

bool OnOpenUrl(const char* address)
{
    CMacWindow* window = CMacWindow::instance();
    // A null address is refused here, so the callbacks are not called with one.
    return window && address && window->OnOpenUrl(address);
}

bool OnMouseEvent(const MouseEvent& event)
{
    CMacWindow* window = CMacWindow::instance();
    return window && window->OnMouseEvent(event);
}

bool OnKeyboardEvent(const KeyboardEvent& event)
{
    CMacWindow* window = CMacWindow::instance();
    return window && window->OnKeyboardEvent(event);
}

core::static_interface<IWindowManager> CreateMacWindow(
    const core::static_interface<ILog>& log, const IWindowManager::Ini& ini)
{
    return CMacWindow::Create(log, ini);
}

} // namespace quarn::kernel_impl
