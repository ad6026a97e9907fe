#include "velmora/widgets/wide_screen_decorator.h"

#include "quarn/kernel/graphics.h"
#include "quarn/kernel/window.h"
#include "quarn/objects/sprite.h"
#include "quarn/resources/sprite_cache.h"

#include <algorithm>
#include <new>

namespace {

const char* const k_left_decor = "left_ext_screen_decor_sprite";
const char* const k_right_decor = "right_ext_screen_decor_sprite";
constexpr std::uint32_t k_opaque_black = 0xFF000000u;

std::shared_ptr<quarn::CSprite> MakeDecor(const char* alias)
{
    if (!quarn::engine::rm::sprite_cache.available())
        return {};
    return std::shared_ptr<quarn::CSprite>(
        new (std::nothrow) quarn::CSprite(quarn::engine::rm::sprite_cache->Get(alias), 0.0f, 0.0f));
}

std::shared_ptr<quarn::CSprite> MakeBar()
{
    std::shared_ptr<quarn::CSprite> bar(new (std::nothrow) quarn::CSprite(quarn::texture_handle(),
        quarn::core::rect2<float> { 0.0f, 0.0f, 1.0f, 1.0f }, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
    if (bar)
        bar->SetColor(k_opaque_black);
    return bar;
}

void PlaceDecor(const std::shared_ptr<quarn::CSprite>& decor, const quarn::core::rect2<float>& bar,
    const quarn::core::rect2<float>& recorded)
{
    if (!decor)
        return;
    decor->SetRect(bar, 0.0f);
    decor->SetTexRect(CWideScreenDecorator::CropTexRect(recorded, bar.right - bar.left));
}

} // namespace

CWideScreenDecorator::Layout CWideScreenDecorator::ComputeLayout(float cw, float ch, float ww, float wh)
{
    Layout layout;
    if (cw <= 0.0f || ch <= 0.0f || ww <= 0.0f || wh <= 0.0f)
        return layout; // a window without a size has no strips to fill
    const float client_ratio = ch / cw;
    const float world_ratio = wh / ww;
    if (client_ratio < world_ratio) {
        const float k = ch / wh;
        const float e = (cw - ww * k) / (2.0f * k);
        layout.first = { -e, 0.0f, 0.0f, wh };
        layout.second = { ww, 0.0f, ww + e, wh };
        layout.active = true;
        layout.side_bars = true;
    } else if (client_ratio > world_ratio) {
        const float e = (ch - wh) / 2.0f;
        layout.first = { 0.0f, -e, ww, 0.0f };
        layout.second = { 0.0f, wh, ww, wh + e };
        layout.active = true;
        layout.side_bars = false;
    }
    return layout;
}

quarn::core::rect2<float> CWideScreenDecorator::CropTexRect(
    const quarn::core::rect2<float>& recorded, float bar_width)
{
    const float width = std::min(recorded.right - recorded.left, bar_width);
    return { recorded.left, recorded.top, recorded.left + width, recorded.bottom };
}

CWideScreenDecorator::CWideScreenDecorator() = default;

CWideScreenDecorator::~CWideScreenDecorator() = default;

void CWideScreenDecorator::CreateSprites() const
{
    _left_decor = MakeDecor(k_left_decor);
    _first_bar = MakeBar();
    _right_decor = MakeDecor(k_right_decor);
    _second_bar = MakeBar();
    const std::shared_ptr<quarn::CSprite>* sprites[]
        = { &_left_decor, &_first_bar, &_right_decor, &_second_bar };
    for (int i = 0; i < 4; ++i)
        _tex_rects[i] = *sprites[i] ? (*sprites[i])->GetTexRect() : quarn::core::rect2<float> {};
    _need_create = false;
}

void CWideScreenDecorator::Adjust() const
{
    if (!quarn::kernel::window.available() || !quarn::kernel::graphics.available()
        || quarn::kernel::window->IsWindowed())
        return;
    _layout = ComputeLayout(
        static_cast<float>(quarn::kernel::window->GetClientWidth(quarn::window_state_current)),
        static_cast<float>(quarn::kernel::window->GetClientHeight(quarn::window_state_current)),
        static_cast<float>(quarn::kernel::graphics->GetWorldWidth()),
        static_cast<float>(quarn::kernel::graphics->GetWorldHeight()));
    if (_need_create)
        CreateSprites();
    if (!_layout.active)
        return;
    if (_layout.side_bars) {
        PlaceDecor(_left_decor, _layout.first, _tex_rects[0]);
        PlaceDecor(_right_decor, _layout.second, _tex_rects[2]);
    } else {
        if (_first_bar)
            _first_bar->SetRect(_layout.first, 0.0f);
        if (_second_bar)
            _second_bar->SetRect(_layout.second, 0.0f);
    }
}

void CWideScreenDecorator::Render() const
{
    if (!_layout.active || !quarn::kernel::window.available() || quarn::kernel::window->IsWindowed())
        return;
    const auto& first = _layout.side_bars ? _left_decor : _first_bar;
    const auto& second = _layout.side_bars ? _right_decor : _second_bar;
    if (first)
        first->Render();
    if (second)
        second->Render();
}
