#include "status_overlay.h"

#include "overlay_label.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/label.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/locale_cache.h"

#include <algorithm>
#include <utility>

namespace quarn::engine_impl {

float StatusFade(std::uint32_t t, std::uint32_t hold, std::uint32_t duration, float final_transparency)
{
    if (t >= duration)
        return final_transparency;
    if (t < hold)
        return 0.0f;
    // hold <= t < duration, so the span is not empty.
    return static_cast<float>(t - hold) * final_transparency / static_cast<float>(duration - hold);
}

CStatusOverlay::CStatusOverlay(std::string style)
    : _style(std::move(style))
{
}

const CLabel* CStatusOverlay::GetLabel(Label which) const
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

void CStatusOverlay::Show(bool show, float target_fps)
{
    _fps_label.reset();
    _mouse_label.reset();
    _errors_label.reset();
    _warnings_label.reset();
    _debug_label.reset();
    if (!show)
        return;

    LabelStyle style;
    if (const ILocaleCache* locale = OverlayLocale(); locale && !_style.empty())
        style = locale->GetStyle(_style);

    _fps_label = MakeOverlayLabel(style, "%d", 83.0f, 3.0f);
    if (_fps_label) {
        _fps_label->SetRgb(0x00FFFFu);
        _fps_label->SetParam(static_cast<int>(std::min(target_fps, _s_max_shown_fps)));
    }
    _mouse_label = MakeOverlayLabel(style, "(%d, %d)", 355.0f, 3.0f);
    _errors_label = MakeOverlayLabel(style, "[Errors %u]", 140.0f, 3.0f);
    if (_errors_label)
        _errors_label->SetRgb(0xFF1010u);
    _warnings_label = MakeOverlayLabel(style, "[Warnings %u]", 230.0f, 3.0f);
    if (_warnings_label)
        _warnings_label->SetRgb(0xFF10FFu);
    _debug_label = MakeOverlayLabel(style, "[Debug %u]", 340.0f, 3.0f);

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

void CStatusOverlay::Draw(float measured_fps)
{
    if (_fps_label) {
        const float measured = std::min(measured_fps, _s_max_shown_fps);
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

void CStatusOverlay::DrawCount(CLabel* label, std::uint32_t count, std::uint32_t& last, timer& fade,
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

} // namespace quarn::engine_impl
