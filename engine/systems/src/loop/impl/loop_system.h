#pragma once

#include "movies/movie_screen.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/systems/design_mode.h"
#include "quarn/systems/impl/loop_provider.h"
#include "status_overlay.h"
#include "timing_counter.h"
#include "widget_info.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
    bool Redraw() override;

    void SetTargetFps(float fps) override;
    float GetTargetFps() override { return _fps; }
    float GetFps() override { return _counter.GetFps(); }
    std::uint32_t GetFrame() override { return _counter.GetCount(); }
    std::uint32_t GetTimeMs() override { return _time_ms; }
    float GetTime() override { return _time; }
    float GetTimeDelta() override { return _delta; }
    float GetFrameDelta() override;
    std::uint32_t GetRestMs() override { return _rest_ms; }

    void ShowStatus(bool show) override;
    bool IsStatusShown() const override { return _overlay.IsShown(); }
    void EnableDesignMode(bool on) override;
    bool IsDesignModeEnabled() override;

    void DesingModeShowWidgetInfo(
        const std::string& id, const core::point2<float>& position, const std::string& info) override;

    // The loop's clock now.
    std::uint32_t Now() const { return _counter.Now(); }

    // The status overlay and the design-mode widget info, for inspection.
    const CStatusOverlay& GetStatusOverlay() const { return _overlay; }
    const CWidgetInfo& GetWidgetInfo() const { return *_widget_info; }

private:
    // Longer frame steps are pauses (a breakpoint, the background, a slow load),
    // unless the loop itself rested that long.
    static constexpr float _s_max_delta = 0.2f;
    // The longest period a target rate gives: the clock's whole range.
    static constexpr double _s_max_period = 4294967295.0;
    // The step that stands in for a pause when there is no target period.
    static constexpr float _s_pause_delta = 0.01f;
    // The longest rest: what changes on a clock without saying so (a fetch that
    // arrived, a timer nothing announced) is at most this late.
    static constexpr std::uint32_t _s_max_rest_ms = 500;

    // Registers the run's window and graphics callbacks (once, however many runs).
    void PrepareForRun(IRunnable* runnable);
    // One frame after the gate: stamp, step, clock, update, draw, input edges.
    // With leave_on_finish, an Update answering false ends the frame at once and
    // the answer is false.
    bool Frame(IRunnable* runnable, bool leave_on_finish);
    // The screen scene: the runnable, the overlays and the cursor.
    void DrawScene(IRunnable* runnable);
    void AdvanceClock();

    LoopPlatform _platform;

    IRunnable* _runnable = nullptr;
    int _state = 0;
    // The last two frames asked for the same picture: the next is probed first and
    // neither drawn nor presented when it asks for that picture again.
    bool _settled = false;
    // What GetRestMs answers, set after each frame.
    std::uint32_t _rest_ms = 0;
    // The rest the last frame granted: the step after it is time that passed, not a pause.
    std::uint32_t _rested_ms = 0;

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

    CStatusOverlay _overlay;
    // The movies over the game, drawn under the overlays and the cursor.
    CMovieScreen _movies;
    // Made after the overlay, in the constructor's body.
    std::optional<CWidgetInfo> _widget_info;
};

} // namespace quarn::engine_impl
