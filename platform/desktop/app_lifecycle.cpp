/*
 * Translates SDL events into life-cycle events and turns those into host calls in a fixed order.
 * FromSdlEvent keeps no state; Handle holds the active, background and timer flags, which let it
 * ignore repeated events. Launch must come before the first become_active, or that activation
 * leaves the frame timer stopped. Once terminate has been handled, later events do nothing.
 */
#include "app_lifecycle.h"

namespace quarn::desktop {

std::size_t CAppLifecycle::FromSdlEvent(const SDL_Event& event, AppEvent out[2])
{
    switch (event.type) {
    case SDL_APP_WILLENTERBACKGROUND:
        out[0] = AppEvent::resign_active;
        return 1;
    case SDL_APP_DIDENTERBACKGROUND:
        out[0] = AppEvent::enter_background;
        return 1;
    case SDL_APP_WILLENTERFOREGROUND:
        out[0] = AppEvent::enter_foreground;
        return 1;
    case SDL_APP_DIDENTERFOREGROUND:
        out[0] = AppEvent::become_active;
        return 1;
    case SDL_APP_TERMINATING:
        out[0] = AppEvent::terminate;
        return 1;
    case SDL_WINDOWEVENT:
        break;
    default:
        return 0;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        out[0] = AppEvent::become_active;
        return 1;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        out[0] = AppEvent::resign_active;
        return 1;
    // If the focus was lost just before, the resign_active here finds _active already false and
    // returns, while enter_background still takes effect.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        out[0] = AppEvent::resign_active;
        out[1] = AppEvent::enter_background;
        return 2;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
        out[0] = AppEvent::enter_foreground;
        out[1] = AppEvent::become_active;
        return 2;
    default:
        return 0;
    }
}

void CAppLifecycle::Launch()
{
    _was_timer_active = true;
    _host.MemoryCleanup("AtStartup");
}

void CAppLifecycle::Handle(AppEvent event)
{
    if (_terminated)
        return;
    switch (event) {
    case AppEvent::become_active:
        // A desktop window may be shown or gain the focus while already active.
        if (_active)
            return;
        _active = true;
        _host.Activate(true);
        if (_was_timer_active)
            _timer = true;
        break;
    case AppEvent::resign_active:
        if (!_active)
            return;
        _active = false;
        // Noted before the timer is stopped below, since the next become_active restarts it only
        // if it was running here.
        _was_timer_active = _timer;
        _host.Activate(false);
        _host.ClearTouches();
        // The last frame comes after the touches are cleared and before Save, so what it changes
        // is saved too.
        if (_timer) {
            _host.RunOneFrame();
            _timer = false;
        }
        _host.Save();
        break;
    case AppEvent::enter_background:
        if (_background)
            return;
        _background = true;
        _host.PurgeCaches();
        break;
    case AppEvent::enter_foreground:
        if (!_background)
            return;
        _background = false;
        _host.MemoryCleanup("AtResume");
        break;
    case AppEvent::terminate:
        // Set before the host is called, so an event that reaches Handle from within Save or
        // Destroy is ignored.
        _terminated = true;
        _timer = false;
        _host.Save();
        _host.Destroy();
        break;
    }
}

} // namespace quarn::desktop
