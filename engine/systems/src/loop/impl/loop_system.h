#pragma once

#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/systems/impl/loop_provider.h"
#include "quarn/systems/design_mode.h"
#include "timing_counter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class CLabel;
}

namespace quarn::engine_impl {

// The runnable the window and graphics callbacks address: set when a run starts
// and kept after it ends, until the loop system goes.
extern IRunnable* callback_app;

// Window and graphics callbacks of a run. OnActivate gives the input its
// Activate first. Each answers the runnable's answer, true without a runnable.
bool OnActivate();
bool OnDeactivate();
bool OnExit();
bool OnResetGfx();

// The loop system's clock (the platform's millisecond counter unless its record
// named another), as a clock for the overlay's stopwatches.
struct loop_clock {
    std::uint32_t operator()() const;
};

// The transparency of a count label t ms after its count rose: opaque up to
// hold, then a line up to final_transparency at duration, and final_transparency
// from duration on (so a duration no longer than hold jumps straight there).
float StatusFade(std::uint32_t t, std::uint32_t hold, std::uint32_t duration, float final_transparency);

// Runs one runnable frame by frame: gates frames by the target period, measures
// and clamps the step, keeps the application clock split into whole hundreds of
// seconds and the rest (so single-precision floats keep milliseconds on long
// runs), drives input, media and cursor around the runnable, draws the status
// overlay and the design-mode widget info, and presents.
class CLoopSystem : public ILoop,
                    public ILoopProvider,
                    public IDesignModeProvider,
                    public core::singleton<CLoopSystem> {
public:
    static core::static_interface<ILoopProvider> Create(const Ini& ini, const LoopPlatform& platform)
    {
        return create<ILoopProvider>(ini, platform);
    }

    CLoopSystem(const Ini& ini, const LoopPlatform& platform);
    ~CLoopSystem() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<ILoop> GetLoopSystem() override { return face<ILoop>(); }

    int Run(IRunnable* runnable) override;
    int Run(const std::shared_ptr<IRunnable>& runnable) override { return Run(runnable.get()); }
    int RunFrame(IRunnable* runnable) override;
    int RunFrame(const std::shared_ptr<IRunnable>& runnable) override { return RunFrame(runnable.get()); }

    void SetTargetFps(float fps) override;
    float GetTargetFps() override { return _fps; }
    float GetFps() override { return _counter.GetFps(); }
    std::uint32_t GetFrame() override { return _counter.GetCount(); }
    std::uint32_t GetTimeMs() override { return _time_ms; }
    float GetTime() override { return _time; }
    float GetTimeDelta() override { return _delta; }
    float GetFrameDelta() override;

    void ShowStatus(bool show) override;
    bool IsStatusShown() const override { return _fps_label != nullptr; }
    void EnableDesignMode(bool on) override;
    bool IsDesignModeEnabled() override;

    void DesingModeShowWidgetInfo(
        const std::string& id, const core::point2<float>& position, const std::string& info) override;

    // The loop's clock now.
    std::uint32_t Now() const { return _counter.Now(); }

    // The overlay's labels, for inspection; null while the overlay is off.
    enum StatusLabel : int { status_fps, status_mouse, status_errors, status_warnings, status_debug };
    const CLabel* GetStatusLabel(StatusLabel which) const;
    const CLabel* GetInfoLabel() const { return _info_label.get(); }

private:
    using timer = core::elapse_timer<loop_clock>;

    // Fade of the error and warning labels, and of the debug label (ms).
    static constexpr std::uint32_t _s_count_fade_ms = 2000;
    static constexpr std::uint32_t _s_count_hold_ms = 1000;
    static constexpr float _s_count_faded = 0.8f;
    static constexpr std::uint32_t _s_debug_fade_ms = 1000;
    static constexpr std::uint32_t _s_debug_hold_ms = 500;
    static constexpr float _s_debug_faded = 1.0f;
    // Longer frame steps are pauses (a breakpoint, the background, a slow load).
    static constexpr float _s_max_delta = 0.2f;
    // The longest period a target rate gives: the clock's whole range.
    static constexpr double _s_max_period = 4294967295.0;
    // The rate label's bound, so that any rate converts to an int.
    static constexpr float _s_max_shown_fps = 1.0e9f;
    // The step that stands in for a pause when there is no target period.
    static constexpr float _s_pause_delta = 0.01f;

    // Registers the run's window and graphics callbacks (once, however many runs).
    void PrepareForRun(IRunnable* runnable);
    // One frame after the gate: stamp, step, clock, update, draw, input edges.
    // With leave_on_finish, an Update answering false ends the frame at once and
    // the answer is false.
    bool Frame(IRunnable* runnable, bool leave_on_finish);
    void AdvanceClock();
    void DrawStatus();
    // One count label: a count above the last one shows and restarts its fade.
    void DrawCount(CLabel* label, std::uint32_t count, std::uint32_t& last, timer& fade,
        std::uint32_t& fade_ms, std::uint32_t new_fade_ms, std::uint32_t hold_ms, float faded);
    void DrawWidgetInfo();

    LoopPlatform _platform;

    IRunnable* _runnable = nullptr;
    int _state = 0;

    bool _clear = true;
    float _fps = 0.0f;
    bool _no_wait = false;
    float _period = 0.0f;

    std::uint32_t _time_ms = 0;
    float _time = 0.0f;
    float _time_hundreds = 0.0f;
    float _time_rest = 0.0f;
    float _delta = 0.0f;

    CTimingCounter _counter;

    std::string _status_style;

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

    core::point2<float> _info_position;
    std::string _info_text;
    std::string _info_id;
    std::shared_ptr<CLabel> _info_label;
};

} // namespace quarn::engine_impl
