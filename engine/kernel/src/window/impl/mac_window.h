#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/impl/callback_vector.h"
#include "quarn/kernel/impl/window_manager.h"

#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace quarn::kernel_impl {

// The desktop window on SDL2: one window with a desktop GL or OpenGL ES 1.1 surface,
// its client sizes, its active and windowed states and the engine's callback
// lists. SDL events reach the engine only through PumpEvents, which the shell
// calls once per frame, so everything stays on the main thread.
class CMacWindow final : public IWindow,
                         public IWindowInternal,
                         public IWindowManager,
                         public core::singleton<CMacWindow> {
public:
    static core::static_interface<IWindowManager> Create(
        const core::static_interface<ILog>& log, const Ini& ini)
    {
        return create<IWindowManager>(log, ini);
    }
    ~CMacWindow() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IWindow> GetWindow() override { return face<IWindow>(); }
    core::static_interface<IWindowInternal> GetWindowInternal() override { return face<IWindowInternal>(); }

    void* GetParentHandle() override { return nullptr; }
    void* GetHandle() override { return _handle; }
    const char* GetTitle() override { return _title.c_str(); }
    bool IsActive() override { return _active; }
    bool IsWindowed() override { return _windowed; }
    void SetWindowed(bool windowed) override;
    int GetClientWidth(WindowState state) override;
    int GetClientHeight(WindowState state) override;

    void ResetClientSize(WindowState state, int width, int height) override;
    void UseMode(WindowState state, bool usable) override;
    bool IsUsableMode(WindowState state) override;
    void SetCallback(AppCallbackType type, AppCallback callback) override;
    void SetCallback(WndCallbackType type, WndCallback callback) override;
    void SetCallback(MouseCallback callback) override { _mouse_callbacks.Add(callback); }
    void SetCallback(KeyboardCallback callback) override { _keyboard_callbacks.Add(callback); }
    void OffCallback(AppCallbackType type, AppCallback callback) override;
    void OffCallback(WndCallbackType type, WndCallback callback) override;
    void OffCallback(MouseCallback callback) override { _mouse_callbacks.Off(callback); }
    void OffCallback(KeyboardCallback callback) override { _keyboard_callbacks.Off(callback); }

    // The shell's operations (see window_manager.h).
    bool PumpEvents();
    void OnActivating(bool active);
    bool OnOpenUrl(const char* address);
    bool OnClose();
    bool OnMouseEvent(const MouseEvent& event) { return _mouse_callbacks(event); }
    bool OnKeyboardEvent(const KeyboardEvent& event) { return _keyboard_callbacks(event); }

    // The window's GL context, made on the first call and kept until the window goes.
    void* CreateGlContext();
    // Presents the frame; without a real surface it waits until the frame is drawn.
    void SwapGlBuffers();
    // Whether PresentGlRegions can present: the desktop context on an X server that
    // copies a part of the back buffer to the window, or a surface of one buffer
    // (headless), which a swap never clears.
    bool PresentsGlRegions() const { return _copy_sub_buffer != nullptr || _offscreen; }
    // Copies the rectangles (x, y from the bottom left, width, height) of the back
    // buffer to the window, without a swap: the back buffer keeps its pixels. On
    // a surface of one buffer the rectangles are already there.
    void PresentGlRegions(const int (*boxes)[4], int count);
    // True once after the window's picture was lost or shown anew.
    bool TakeRepaintRequest()
    {
        const bool repaint = _repaint;
        _repaint = false;
        return repaint;
    }
    // The context is a desktop compatibility one rather than OpenGL ES 1.1.
    bool IsDesktopGl() const { return _desktop_gl; }

private:
    friend class core::singleton<CMacWindow>;

    CMacWindow(const core::static_interface<ILog>& log, const Ini& ini);

    void LogSystemInformation();
    // Whether a desktop context is wanted for the ini's GlContextKind on the video driver.
    static bool WantsDesktopGl(int kind, const char* driver);
    // Makes the SDL window for the chosen context kind; false when SDL cannot.
    bool OpenWindow();
    // Gives up the desktop context: the window goes and ES 1.1 is chosen.
    void FallBackToEs();
    // A state with 0 replaced by the one the window is in; -1 for an unknown state.
    int ResolveState(WindowState state) const;
    const core::size2<int>* SizeOf(WindowState state);
    // Finds the X server's copy of a part of the back buffer for the current context.
    void FindRegionPresent();
    // The size of the window as the X server has it; false where it cannot be asked.
    // It may differ from what SDL reports: a window manager resizes the window
    // later, or never (no window manager at all).
    bool DrawableSize(core::size2<int>& size) const;
    // Takes the window's real size as the client size, so that the frames are drawn
    // and presented for the window there is; true when it changed.
    bool FollowDrawableSize();

    void HandleEvent(const SDL_Event& event);
    void HandleMouseButton(const SDL_Event& event);
    void HandleKey(const SDL_Event& event);
    // While the screen keyboard is up, a key down edits its field (text, Backspace,
    // Return) instead of giving the engine a character; true when it did.
    bool TypeOnScreenKeyboard(const SDL_Event& event, int key);
    // Starts SDL's text input while the screen keyboard is up, stops it after.
    static void OnScreenKeyboard(bool up);
    static constexpr unsigned k_escape_char = 27;
    core::vector2f ClientToWorld(int x, int y) const;

    bool _usable_windowed = true;
    bool _usable_full_screen = true;
    std::string _title;
    SDL_Window* _handle = nullptr;
    void* _gl_context = nullptr;
    std::uint32_t _flags = 0;
    bool _desktop_gl = false;
    using CopySubBuffer
        = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    CopySubBuffer _copy_sub_buffer = nullptr;
    void* _glx_display = nullptr;
    unsigned long _glx_drawable = 0;
    using GetGeometry = int (*)(void* display, unsigned long drawable, unsigned long* root, int* x, int* y,
        unsigned* width, unsigned* height, unsigned* border, unsigned* depth);
    GetGeometry _get_geometry = nullptr;
    void* _x11_library = nullptr;
    bool _repaint = true;
    // The video driver draws into memory and never presents (headless), on a
    // surface of one buffer.
    bool _offscreen = false;
    core::size2<int> _windowed_size { 800, 600 };
    core::size2<int> _full_screen_size { 800, 600 };
    core::size2<int> _current_size { 800, 600 };
    bool _windowed = true;
    bool _active = false;
    bool _closed = false;
    AppCallbackVector _app_callbacks;
    WndCallbackVector _wnd_callbacks[6];
    MouseCallbackVector _mouse_callbacks;
    KeyboardCallbackVector _keyboard_callbacks;
    core::static_interface<ILog> _log;
};

} // namespace quarn::kernel_impl
