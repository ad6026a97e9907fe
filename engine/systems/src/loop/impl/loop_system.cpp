#include "loop_system.h"

#include "quarn/core/app_time.h"
#include "quarn/core/crush_exception.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/input.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/kernel/window.h"
#include "quarn/objects/label.h"
#include "quarn/sys/platform.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/cursor.h"
#include "quarn/systems/media.h"

#include <algorithm>
#include <cmath>
#include <new>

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

// A label showing a literal format, or null when memory is exhausted.
std::shared_ptr<CLabel> MakeLabel(const LabelStyle& style, const char* format, float x, float y)
{
    try {
        std::shared_ptr<CLabel> label(new CLabel("", style, x, y, 0.0f, 0.0f, 0.0f));
        label->SetFormat(format);
        return label;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

ILocaleCache* Locale()
{
    return engine::rm::locale_cache.available() ? engine::rm::locale_cache.get() : nullptr;
}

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

std::uint32_t loop_clock::operator()() const
{
    const CLoopSystem* loop = CLoopSystem::instance();
    return loop ? loop->Now() : timeGetTime();
}

float StatusFade(std::uint32_t t, std::uint32_t hold, std::uint32_t duration, float final_transparency)
{
    if (t >= duration)
        return final_transparency;
    if (t < hold)
        return 0.0f;
    // hold <= t < duration, so the span is not empty.
    return static_cast<float>(t - hold) * final_transparency / static_cast<float>(duration - hold);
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
    , _status_style(ini.status_style)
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

    LabelStyle style;
    if (const ILocaleCache* locale = Locale())
        style.font = locale->GetStyle(_status_style).font;
    style.height = 16.0f;
    style.color = 0xFFFFFF00u;
    style.render_state = 1;
    style.z_order = 0.5f;
    style.tracking = 0.0f;
    style.spacing = 1.0f;
    style.h_align = LEFT;
    style.v_align = TOP;
    style.shadow = true;
    style.shadow_color = 0xFF101010u;
    style.shadow_offset = { 1.0f, 1.0f };
    _info_label = MakeLabel(style, "%s", 0.0f, 0.0f);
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
    _info_text = info;
    _info_position = position;
    _info_id = id;
}

const CLabel* CLoopSystem::GetStatusLabel(StatusLabel which) const
{
    switch (which) {
    case status_fps:
        return _fps_label.get();
    case status_mouse:
        return _mouse_label.get();
    case status_errors:
        return _errors_label.get();
    case status_warnings:
        return _warnings_label.get();
    case status_debug:
        return _debug_label.get();
    }
    return nullptr;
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
    } catch (const core::crush_exception&) {
        _state = 3;
    }
    return _state;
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
    _delta = static_cast<float>(_counter.GetLastStep()) / 1000.0f;
    if (DesignModeIsEnabled())
        _delta = 0.0f;
    else if (_delta > _s_max_delta)
        _delta = _period > 0.0f ? _period / 1000.0f : _s_pause_delta;
    AdvanceClock();

    if (_state == 0) {
        if (kernel::input_internal.available())
            kernel::input_internal->Update();
        runnable->ProcessInput(_delta);
        if (!runnable->Update(_delta)) {
            _state = 1;
            if (leave_on_finish)
                return false;
        }
        if (engine::media_internal.available())
            engine::media_internal->Update();
        if (engine::cursor_internal.available())
            engine::cursor_internal->Update(_delta);
    }

    if (_state != 3 && kernel::graphics.available()) {
        IGraphics* graphics = kernel::graphics.get();
        graphics->BeginScene({});
        if (_clear)
            graphics->Clear(0, clear_color | clear_depth);
        runnable->Render();
        DrawStatus();
        DrawWidgetInfo();
        if (engine::cursor_internal.available())
            engine::cursor_internal->Render();
        graphics->EndScene();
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
    _fps_label.reset();
    _mouse_label.reset();
    _errors_label.reset();
    _warnings_label.reset();
    _debug_label.reset();
    if (!show)
        return;

    LabelStyle style;
    if (const ILocaleCache* locale = Locale(); locale && !_status_style.empty())
        style = locale->GetStyle(_status_style);

    _fps_label = MakeLabel(style, "%d", 83.0f, 3.0f);
    if (_fps_label) {
        _fps_label->SetRgb(0x00FFFFu);
        _fps_label->SetParam(static_cast<int>(std::min(_fps, _s_max_shown_fps)));
    }
    _mouse_label = MakeLabel(style, "(%d, %d)", 355.0f, 3.0f);
    _errors_label = MakeLabel(style, "[Errors %u]", 140.0f, 3.0f);
    if (_errors_label)
        _errors_label->SetRgb(0xFF1010u);
    _warnings_label = MakeLabel(style, "[Warnings %u]", 230.0f, 3.0f);
    if (_warnings_label)
        _warnings_label->SetRgb(0xFF10FFu);
    _debug_label = MakeLabel(style, "[Debug %u]", 340.0f, 3.0f);

    // Labels made again show the counts already seen, at the fade they reached.
    const struct {
        CLabel* label;
        std::uint32_t last;
        const timer& fade;
        float faded;
    } counts[] = {
        { _errors_label.get(), _last_errors, _errors_fade, _s_count_faded },
        { _warnings_label.get(), _last_warnings, _warnings_fade, _s_count_faded },
        { _debug_label.get(), _last_debug, _debug_fade, _s_debug_faded },
    };
    for (const auto& count : counts) {
        if (!count.label || count.last == 0)
            continue;
        count.label->SetParam(static_cast<int>(count.last));
        if (count.fade.is_stopped())
            count.label->TransparentTo(count.faded);
    }
}

void CLoopSystem::DrawStatus()
{
    if (_fps_label) {
        const float measured = std::min(_counter.GetFps(), _s_max_shown_fps);
        _fps_label->SetParam(static_cast<int>(measured));
        _fps_label->SetRgb(measured <= 30.0f ? 0xFF0000u : 0x00FFFFu);
        _fps_label->Render();
    }
    if (_mouse_label) {
        if (kernel::mouse.available())
            _mouse_label->SetParamRef(kernel::mouse->GetPosX(), kernel::mouse->GetPosY());
        _mouse_label->Render();
    }
    if (!kernel::log.available())
        return;
    ILog* log = kernel::log.get();
    DrawCount(_errors_label.get(), log->GetCount(2), _last_errors, _errors_fade, _errors_fade_ms,
        _s_count_fade_ms, _s_count_hold_ms, _s_count_faded);
    DrawCount(_warnings_label.get(), log->GetCount(3), _last_warnings, _warnings_fade, _warnings_fade_ms,
        _s_count_fade_ms, _s_count_hold_ms, _s_count_faded);
    DrawCount(_debug_label.get(), log->GetCount(5) + log->GetCount(6), _last_debug, _debug_fade,
        _debug_fade_ms, _s_debug_fade_ms, _s_debug_hold_ms, _s_debug_faded);
}

void CLoopSystem::DrawCount(CLabel* label, std::uint32_t count, std::uint32_t& last, timer& fade,
    std::uint32_t& fade_ms, std::uint32_t new_fade_ms, std::uint32_t hold_ms, float faded)
{
    if (!label)
        return;
    if (count > last) {
        label->SetParam(static_cast<int>(count));
        fade.restart();
        fade_ms = new_fade_ms;
    }
    last = count;
    if (fade.is_running()) {
        const std::uint32_t t = fade.time();
        label->TransparentTo(StatusFade(t, hold_ms, fade_ms, faded));
        if (t >= fade_ms)
            fade.stop();
    }
    if (last != 0)
        label->Render();
}

void CLoopSystem::DrawWidgetInfo()
{
    if (_info_text.empty() || !_info_label)
        return;
    _info_label->SetParam(_info_text);
    // The size of this text, not of the last one drawn.
    _info_label->UpdateBound();
    const float width = _info_label->GetWidth();
    const float height = _info_label->GetHeight();
    float mouse_x = 0.0f;
    float mouse_y = 0.0f;
    if (kernel::mouse.available()) {
        mouse_x = static_cast<float>(kernel::mouse->GetPosX());
        mouse_y = static_cast<float>(kernel::mouse->GetPosY());
    }
    const float world_width = static_cast<float>(kernel::graphics->GetWorldWidth());
    const float world_height = static_cast<float>(kernel::graphics->GetWorldHeight());

    float x = std::max(20.0f, mouse_x);
    const float over_x = x + width - world_width + 20.0f;
    if (over_x > 0.0f)
        x -= over_x;
    float y = std::max(50.0f, mouse_y - height);
    const float over_y = y + height - world_height + 20.0f;
    if (over_y > 0.0f)
        y -= over_y;
    _info_label->MoveTo(x, y);
    _info_label->Render();
    _info_text.clear();
}

} // namespace quarn::engine_impl
