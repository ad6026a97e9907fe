#pragma once

#include <cstdint>

namespace quarn {

// When the picture changes next on its own: while the screen is still, the frame
// loop sleeps until input arrives or until the soonest time asked for here.
// Whatever changes the picture on a clock of its own (a blink, a fade) asks during
// its update; what moves every frame keeps the picture from settling anyway.
struct frame_due {
    static constexpr std::uint32_t k_none = 0xFFFFFFFFu;

    // The picture changes within ms milliseconds of this frame (0: on the next one).
    static void within(std::uint32_t ms);
    // The same for a countdown of frame time in seconds: one that has run out
    // asks for the next frame, one beyond the clock's range for nothing.
    static void within_seconds(float seconds);
    // The picture changes when a running stopwatch reaches wait_ms; a stopped or
    // paused one asks for nothing.
    template <class Stopwatch> static void when(const Stopwatch& watch, std::uint32_t wait_ms)
    {
        if (!watch.is_running())
            return;
        const auto time = static_cast<std::uint32_t>(watch.time());
        within(time >= wait_ms ? 0 : wait_ms - time);
    }
    // The soonest asked for since the last take (k_none when nothing asked), and
    // forgets it; the loop takes it after every frame.
    static std::uint32_t take();
};

} // namespace quarn
