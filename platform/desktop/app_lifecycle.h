#pragma once

#include <SDL.h>
#include <cstddef>

namespace quarn::desktop {

// What the platform tells the application about its life.
enum class AppEvent { become_active, resign_active, enter_background, enter_foreground, terminate };

// The tablet's application life on the desktop: the frame timer starts at the
// first activation, stops (after one last frame) and is remembered when the
// application resigns, and restarts when it becomes active again; resigning
// saves, the background gives caches back, terminating saves and ends the game.
class CAppLifecycle {
public:
    // What the life cycle asks of the application.
    class IHost {
    public:
        virtual ~IHost() = default;
        // The engine window's activation: its callbacks wake or hibernate the game
        // (which starts or pauses the audio).
        virtual void Activate(bool active) = 0;
        // No finger stays down across an interruption.
        virtual void ClearTouches() = 0;
        virtual void RunOneFrame() = 0;
        virtual void Save() = 0;
        // Unused textures and samples go back.
        virtual void PurgeCaches() = 0;
        // The start-up ("AtStartup") and resume ("AtResume") clean-up.
        virtual void MemoryCleanup(const char* key) = 0;
        virtual void Destroy() = 0;
    };

    explicit CAppLifecycle(IHost& host)
        : _host(host)
    {
    }

    // The life-cycle events an SDL event stands for, in order, into out (at
    // most 2); 0 for every other event. A minimised window has resigned and
    // gone to the background; a restored one comes to the foreground and is
    // active again.
    static std::size_t FromSdlEvent(const SDL_Event& event, AppEvent out[2]);

    // The launch: the timer is to start at the first activation.
    void Launch();
    void Handle(AppEvent event);

    bool IsTimerStarted() const { return _timer; }
    bool IsActive() const { return _active; }
    bool IsInBackground() const { return _background; }
    bool IsTerminated() const { return _terminated; }

private:
    IHost& _host;
    bool _timer = false;
    bool _was_timer_active = false;
    bool _active = false;
    bool _background = false;
    bool _terminated = false;
};

} // namespace quarn::desktop
