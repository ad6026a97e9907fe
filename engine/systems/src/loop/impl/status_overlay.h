#pragma once

#include "loop_clock.h"
#include "quarn/core/elapse_timer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class CLabel;
}

namespace quarn::engine_impl {

// The transparency of a count label t ms after its count rose: opaque up to
// hold, then a line up to final_transparency at duration, and final_transparency
// from duration on (so a duration no longer than hold jumps straight there).
float StatusFade(std::uint32_t t, std::uint32_t hold, std::uint32_t duration, float final_transparency);

// The loop's status overlay along the top of the screen: the frame rate, the
// pointer's position, and the log's error, warning and debug counts, each count
// shown when it rises and then fading.
class CStatusOverlay {
public:
    enum Label : int { status_fps, status_mouse, status_errors, status_warnings, status_debug };

    // style: alias of the locale cache's label style for the labels.
    explicit CStatusOverlay(std::string style);

    // Makes the labels again, the rate label showing the target rate, or drops
    // them. Labels made again show the counts already seen, at the fade they reached.
    void Show(bool show, float target_fps);
    bool IsShown() const { return _fps_label != nullptr; }
    // Draws what is shown: the measured rate, the pointer, and the log's counts.
    void Draw(float measured_fps);

    // A label, for inspection; null while the overlay is off.
    const CLabel* GetLabel(Label which) const;

private:
    using timer = core::elapse_timer<loop_clock>;

    // Fade of the error and warning labels, and of the debug label (ms).
    static constexpr std::uint32_t _s_count_fade_ms = 2000;
    static constexpr std::uint32_t _s_count_hold_ms = 1000;
    static constexpr float _s_count_faded = 0.8f;
    static constexpr std::uint32_t _s_debug_fade_ms = 1000;
    static constexpr std::uint32_t _s_debug_hold_ms = 500;
    static constexpr float _s_debug_faded = 1.0f;
    // The rate label's bound, so that any rate converts to an int.
    static constexpr float _s_max_shown_fps = 1.0e9f;

    // One count label: a count above the last one shows and restarts its fade.
    void DrawCount(CLabel* label, std::uint32_t count, std::uint32_t& last, timer& fade,
        std::uint32_t& fade_ms, std::uint32_t new_fade_ms, std::uint32_t hold_ms, float faded);

    std::string _style;

    std::shared_ptr<CLabel> _fps_label;
    std::shared_ptr<CLabel> _mouse_label;
    std::shared_ptr<CLabel> _errors_label;
    std::shared_ptr<CLabel> _warnings_label;
    std::shared_ptr<CLabel> _debug_label;

    std::uint32_t _last_errors = 0;
    std::uint32_t _last_warnings = 0;
    std::uint32_t _last_debug = 0;

    timer _errors_fade;
    std::uint32_t _errors_fade_ms = 0;
    timer _warnings_fade;
    std::uint32_t _warnings_fade_ms = 0;
    timer _debug_fade;
    std::uint32_t _debug_fade_ms = 0;
};

} // namespace quarn::engine_impl
