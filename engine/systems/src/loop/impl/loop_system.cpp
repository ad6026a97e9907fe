#include "loop_system.h"

#include "quarn/core/app_time.h"
#include "quarn/core/crush_exception.h"
#include "quarn/core/frame_due.h"
#include "quarn/kernel/frame_damage.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/input.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/window.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/sys/platform.h"
#include "quarn/systems/cursor_internal.h"
#include "quarn/systems/media.h"

#include <algorithm>
#include <cmath>

namespace quarn::engine_impl {

IRunnable* callback_app = nullptr;

namespace {

// Sets the loop as the design-mode provider for a scope; any way out clears it.
class ProviderScope {
public:
    explicit ProviderScope(IDesignModeProvider* provider) { DesignModeSetProvider(provider); }
    ~ProviderScope() { DesignModeSetProvider(nullptr); }
    ProviderScope(const ProviderScope&) = delete;
    ProviderScope& operator=(const ProviderScope&) = delete;
};

} // namespace

bool OnActivate()
{
    if (kernel::input_internal.available())
        kernel::input_internal->Activate();
    return callback_app ? callback_app->Awake() : true;
}

bool OnDeactivate()
{
    return callback_app ? callback_app->Hibernate() : true;
}

bool OnExit()
{
    return callback_app ? callback_app->Terminate() : true;
}

bool OnResetGfx()
{
    return callback_app ? callback_app->Restore() : true;
}

core::static_interface<ILoopProvider> CreateLoopSystem(
    const ILoopProvider::Ini& ini, const LoopPlatform& platform)
{
    return CLoopSystem::Create(ini, platform);
}

CLoopSystem::CLoopSystem(const Ini& ini, const LoopPlatform& platform)
    : _platform(platform)
    , _clear(ini.clear)
    , _fps(std::max(0.0f, ini.fps))
    , _no_wait(ini.fps < 0.0f)
    , _period(ini.fps > 0.0f
              ? static_cast<float>(std::min(1000.0 / static_cast<double>(ini.fps), _s_max_period))
              : 0.0f)
    , _counter(platform.clock)
    , _overlay(ini.status_style)
    , _movies(ini.status_style)
{
    if (kernel::log.available())
        kernel::log->Debug("Loop system creating...");
    app_time::set(_time_ms);
    if (!_platform.sleep)
        _platform.sleep = &Sleep;
    if (!_platform.pump_events)
        _platform.pump_events = &RunMessageLoop;
    if (!_platform.terminated)
        _platform.terminated = &IsAppTerminated;

    // Two seconds of frames at the target rate (the ring keeps it within bounds).
    const float ring = std::min(2.0f * _fps, static_cast<float>(CTimingCounter::_s_max_size));
    _counter.Init(static_cast<std::uint32_t>(ring));

    ShowStatus(ini.show_status);
    _widget_info.emplace(ini.status_style);
}

CLoopSystem::~CLoopSystem()
{
    // The window outlives the loop: its callbacks must not reach a runnable the
    // application has already destroyed.
    if (kernel::window_internal.available()) {
        kernel::window_internal->OffCallback(wnd_callback_activated, &OnActivate);
        kernel::window_internal->OffCallback(wnd_callback_deactivated, &OnDeactivate);
        kernel::window_internal->OffCallback(wnd_callback_close, &OnExit);
    }
    if (kernel::graphics_internal.available())
        kernel::graphics_internal->OffCallback(gfx_callback_restored, &OnResetGfx);
    callback_app = nullptr;
    // Stopwatches on the application clock stand still once the loop is gone.
    app_time::set(0);
    if (DesignModeGetProvider() == this)
        DesignModeSetProvider(nullptr);
}

void CLoopSystem::SetTargetFps(float fps)
{
    _fps = std::max(0.0f, fps);
    _period = 0.0f;
    if (fps > 0.0f) {
        // Whole milliseconds, at most the clock's range.
        const double period = std::min(std::floor(1000.0 / static_cast<double>(fps) + 0.5), _s_max_period);
        _period = static_cast<float>(static_cast<std::uint32_t>(period));
    }
}

float CLoopSystem::GetFrameDelta()
{
    return static_cast<float>(_counter.GetLastStep()) / 1000.0f;
}

void CLoopSystem::EnableDesignMode(bool on)
{
    DesignModeEnable(on);
}

bool CLoopSystem::IsDesignModeEnabled()
{
    return DesignModeIsEnabled();
}

void CLoopSystem::DesingModeShowWidgetInfo(
    const std::string& id, const core::point2<float>& position, const std::string& info)
{
    _widget_info->Show(id, position, info);
}

void CLoopSystem::PrepareForRun(IRunnable* runnable)
{
    callback_app = _runnable = runnable;
    // Taken off first, so that a second run does not call the runnable twice per event.
    if (kernel::window_internal.available()) {
        IWindowInternal* window = kernel::window_internal.get();
        window->OffCallback(wnd_callback_activated, &OnActivate);
        window->OffCallback(wnd_callback_deactivated, &OnDeactivate);
        window->OffCallback(wnd_callback_close, &OnExit);
        window->SetCallback(wnd_callback_activated, &OnActivate);
        window->SetCallback(wnd_callback_deactivated, &OnDeactivate);
        window->SetCallback(wnd_callback_close, &OnExit);
    }
    if (kernel::graphics_internal.available()) {
        kernel::graphics_internal->OffCallback(gfx_callback_restored, &OnResetGfx);
        kernel::graphics_internal->SetCallback(gfx_callback_restored, &OnResetGfx);
    }
}

int CLoopSystem::RunFrame(IRunnable* runnable)
{
    if (_runnable && runnable && runnable != _runnable)
        return 1;
    if (!runnable) {
        if (_runnable) {
            _runnable->PostRun();
            _runnable = nullptr;
        }
        return 1;
    }
    if (!_runnable) {
        PrepareForRun(runnable);
        runnable->PreRun();
        _state = 0;
    }

    ProviderScope provider(this);
    try {
        if (static_cast<float>(_counter.GetDt()) >= _period)
            Frame(runnable, false);
        else
            _rest_ms = 0; // held back by the rate: the frame is still to come
    } catch (const core::crush_exception&) {
        _state = 3;
    }
    return _state;
}

bool CLoopSystem::Redraw()
{
    if (!_runnable || _state != 0 || !kernel::graphics.available())
        return false;
    ProviderScope provider(this);
    // What advances by the frame's time as it draws stays where it is.
    const float delta = _delta;
    _delta = 0.0f;
    try {
        DrawScene(_runnable);
        IGraphicsInternal* internal
            = kernel::graphics_internal.available() ? kernel::graphics_internal.get() : nullptr;
        IFrameDamage* frame_damage = dynamic_cast<IFrameDamage*>(internal);
        if (frame_damage && frame_damage->LastSceneIncomplete())
            DrawScene(_runnable);
    } catch (const core::crush_exception&) {
        _state = 3;
    }
    _delta = delta;
    return true;
}

int CLoopSystem::Run(IRunnable* runnable)
{
    if (!runnable)
        return 1;
    if (kernel::window.available() && kernel::window->GetParentHandle()) {
        if (kernel::log.available())
            kernel::log->Error("For run in child window use RunFrame()");
        return 1;
    }

    ProviderScope provider(this);
    _state = 0;
    try {
        PrepareForRun(runnable);
        runnable->PreRun();
        int result = 0;
        for (;;) {
            _platform.pump_events();
            if (_platform.terminated()) {
                result = 2;
                break;
            }
            if (kernel::window.available() && !kernel::window->IsActive()) {
                _platform.sleep(1);
                continue;
            }
            if (!_no_wait) {
                while (_counter.GetDt() < 1) { }
            }
            const float waited = static_cast<float>(_counter.GetDt());
            if (waited >= _period) {
                if (!Frame(runnable, true)) {
                    result = 1;
                    break;
                }
            } else if (!_no_wait && _period != 0.0f && waited + 5.0f < _period) {
                _platform.sleep(1);
            }
        }
        _state = result;
        runnable->PostRun();
    } catch (const core::crush_exception&) {
        _state = 3;
    }
    _runnable = nullptr;
    return _state;
}

bool CLoopSystem::Frame(IRunnable* runnable, bool leave_on_finish)
{
    _counter.Stamp();
    _rest_ms = 0;
    _delta = static_cast<float>(_counter.GetLastStep()) / 1000.0f;
    const float longest = _s_max_delta + static_cast<float>(_rested_ms) / 1000.0f;
    _rested_ms = 0;
    if (DesignModeIsEnabled())
        _delta = 0.0f;
    else if (_delta > longest)
        _delta = _period > 0.0f ? _period / 1000.0f : _s_pause_delta;
    AdvanceClock();

    if (_state == 0) {
        if (kernel::input_internal.available())
            kernel::input_internal->Update();
        // A press on a movie belongs to the movie, not to the game beneath it.
        if (!_movies.TakePointer())
            runnable->ProcessInput(_delta);
        if (!runnable->Update(_delta)) {
            _state = 1;
            if (leave_on_finish)
                return false;
        }
        if (engine::media_internal.available())
            engine::media_internal->Update();
        // Movies that ran out end here, on the main thread, between frames.
        _movies.Advance(_delta);
        if (engine::cursor_internal.available())
            engine::cursor_internal->Update(_delta);
    }

    if (_state != 3 && kernel::graphics.available()) {
        IGraphics* graphics = kernel::graphics.get();
        IGraphicsInternal* internal
            = kernel::graphics_internal.available() ? kernel::graphics_internal.get() : nullptr;
        // A still picture costs nothing: the frame runs its drawing code first as a
        // probe, which the graphics system only compares with what is on the screen.
        // A frame that differs is drawn at once, only where it differs when the
        // graphics system keeps its picture. Design mode draws every frame whole, and a
        // playing movie draws every frame.
        const bool design = DesignModeIsEnabled();
        IFrameDamage* frame_damage = dynamic_cast<IFrameDamage*>(internal);
        const bool damage = frame_damage && !design && frame_damage->DrawsDamage();
        const bool probe
            = internal && !design && _movies.IsEmpty() && (damage || (_settled && !_overlay.IsShown()));
        bool draw = true;
        if (probe) {
            internal->BeginProbe();
            DrawScene(runnable);
            _settled = internal->EndProbe();
            draw = !_settled;
        }
        if (draw) {
            // After a probe the drawing code runs again for the same moment: what
            // advances by the frame's time as it draws advanced in the probe.
            const float delta = _delta;
            if (probe)
                _delta = 0.0f;
            DrawScene(runnable);
            // Its drawing code asked for more than its probe: drawn again, whole.
            if (frame_damage && frame_damage->LastSceneIncomplete()) {
                _delta = 0.0f;
                DrawScene(runnable);
            }
            _delta = delta;
            _settled = internal && internal->LastSceneRepeated();
        }
        // Only a probe that matched shows a still picture: it rests until input
        // or until what is due.
        const std::uint32_t due = frame_due::take();
        _rest_ms = probe && !draw && !_overlay.IsShown() ? std::min(due, _s_max_rest_ms) : 0;
        _rested_ms = _rest_ms;
        if (graphics->HasDelayedDiscardTextures()) {
            if (engine::rm::texture_cache.available())
                engine::rm::texture_cache->DiscardDelayed();
            graphics->MarkHasDelayedDiscardTextures(false);
        }
    }

    if (kernel::input_internal.available())
        kernel::input_internal->Clear();
    return true;
}

void CLoopSystem::DrawScene(IRunnable* runnable)
{
    IGraphics* graphics = kernel::graphics.get();
    graphics->BeginScene({});
    if (_clear)
        graphics->Clear(0, clear_color | clear_depth);
    runnable->Render();
    _movies.Draw();
    _overlay.Draw(_counter.GetFps());
    _widget_info->Draw();
    if (engine::cursor_internal.available())
        engine::cursor_internal->Render();
    graphics->EndScene();
}

void CLoopSystem::AdvanceClock()
{
    _time_rest += _delta;
    if (_time_rest > 100.0f) {
        _time_hundreds += 100.0f;
        _time_rest -= 100.0f;
    }
    _time = _time_hundreds + _time_rest;
    _time_ms = static_cast<std::uint32_t>(_time_hundreds + 0.1f) * 1000u
        + static_cast<std::uint32_t>(_time_rest * 1000.0f + 0.5f);
    app_time::set(_time_ms);
}

void CLoopSystem::ShowStatus(bool show)
{
    _overlay.Show(show, _fps);
}

} // namespace quarn::engine_impl
