#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/systems/loop.h"

#include <cstdint>
#include <string>

namespace quarn::engine_impl {

// The platform calls the loop times frames and waits with. A null member stands
// for the platform's own function (timeGetTime, Sleep, RunMessageLoop,
// IsAppTerminated); tests hand the loop a clock of their own.
struct LoopPlatform {
    // Milliseconds, wrapping at 2^32.
    std::uint32_t (*clock)() = nullptr;
    void (*sleep)(std::uint32_t milliseconds) = nullptr;
    // Handles pending platform events (Run only).
    int (*pump_events)() = nullptr;
    // The platform asked the program to quit (Run only).
    bool (*terminated)() = nullptr;
};

// Manager of the loop system; GetLoopSystem answers {null, no_availability} once it is gone.
class ILoopProvider : public core::ISingleton {
public:
    struct Ini {
        // Clear the screen before each frame's drawing.
        bool clear = true;
        // Target rate; 0 means no target, below 0 no target and no waiting in Run.
        float fps = 60.0f;
        // Show the status overlay from the start.
        bool show_status = false;
        // Alias of the locale cache's label style for the overlay and the widget info.
        std::string status_style;
    };

    virtual core::static_interface<ILoop> GetLoopSystem() = 0;
};

// Creates the loop system (logs "Loop system creating..." at debug level). It
// reaches the window, graphics, input, media, cursor, texture and locale caches
// and the log through their registry slots.
core::static_interface<ILoopProvider> CreateLoopSystem(
    const ILoopProvider::Ini& ini, const LoopPlatform& platform = {});

} // namespace quarn::engine_impl
