/*
 * Moves a container a little each frame and fades its images and labels as they cross a band at
 * the top and another at the bottom. Start must come first: it records the container's position
 * and the loaded alphas that the fades in the bands are scaled from. Update then moves and fades
 * until the scrolled distance reaches the given height, and Rewind puts the container back for
 * another pass.
 */
#include "velmora/scenes/shop/alpha_scroller.h"

#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/widget_container.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"

#include <algorithm>
#include <cmath>

namespace {

std::uint32_t TextAlpha(const quarn::CLabel& label)
{
    return label.GetColor() >> 24;
}

std::uint32_t ShadeAlpha(const quarn::CLabel& label)
{
    return label.GetStyle().shadow_color >> 24;
}

} // namespace

void CAlphaScroller::Start(quarn::AWidgetContainer* container, float speed, float scroll_height,
    const quarn::core::rect2<float>& top_alpha_rect, const quarn::core::rect2<float>& bottom_alpha_rect)
{
    _container = container;
    _speed = speed;
    _scroll_height = scroll_height;
    _top_alpha_rect = top_alpha_rect;
    _bottom_alpha_rect = bottom_alpha_rect;
    _widgets.clear();
    if (container) {
        _start_y = container->GetTop();
        container->ForEach([this](const std::shared_ptr<quarn::AWidget>& child) {
            // Children of other kinds move with the container but are not faded.
            if (const auto image = std::dynamic_pointer_cast<quarn::CGuiImage>(child)) {
                std::uint32_t alpha = 0;
                if (const std::shared_ptr<quarn::CSprite>& sprite = image->GetSprite()) {
                    sprite->UpdateVerticeAlphas();
                    alpha = sprite->GetAlpha();
                }
                _widgets.push_back({ child, WK_IMAGE, alpha, 0 });
            } else if (const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(child)) {
                _widgets.push_back(
                    { child, WK_LABEL, TextAlpha(label->GetLabel()), ShadeAlpha(label->GetLabel()) });
            }
        });
    }
    _running = true;
    _scrolled = 0.0f;
}

void CAlphaScroller::Rewind()
{
    _scrolled = 0.0f;
    _running = true;
    if (_container)
        _container->MoveTo(_container->GetLeft(), _start_y);
}

void CAlphaScroller::Update(float dt)
{
    if (!_running || !_container)
        return;
    const float step = _speed * dt;
    _container->MoveTo(_container->GetLeft(), _container->GetTop() + step);
    _scrolled += step;
    // Comparing magnitudes lets a negative speed or height work too: at -30 a second, a step of
    // 0.5 s adds -15 to both the position and the distance.
    _running = std::fabs(_scrolled) < std::fabs(_scroll_height);
    for (const WidgetDesc& desc : _widgets)
        ApplyAlpha(desc);
}

void CAlphaScroller::ApplyAlpha(const WidgetDesc& desc) const
{
    quarn::AWidget& widget = *desc.widget;
    const float cy = widget.GetTop() + widget.GetHeight() / 2.0f;
    const float t1 = _top_alpha_rect.top;
    const float b1 = _top_alpha_rect.bottom;
    const float t2 = _bottom_alpha_rect.top;
    const float b2 = _bottom_alpha_rect.bottom;
    std::uint32_t alpha = 0;
    if (cy < t1 || cy >= b2) {
        alpha = 0;
    } else if (cy > b1 && cy < t2) {
        alpha = 255;
    } else if (cy <= b1) {
        // With a band from 100 to 200, a centre at 125 and a loaded alpha of 200, the result is
        // 0.25 * 200 = 50. A band without height gives 0 and avoids a division by zero.
        alpha = b1 > t1 ? static_cast<std::uint32_t>((cy - t1) / (b1 - t1) * static_cast<float>(desc.alpha))
                        : 0;
    } else {
        alpha = b2 > t2 ? static_cast<std::uint32_t>((b2 - cy) / (b2 - t2) * static_cast<float>(desc.alpha))
                        : 0;
    }
    // A fully faded widget is closed; Open below brings it back once it has some alpha again,
    // which a rewound pass relies on.
    if (alpha == 0) {
        widget.Close();
        return;
    }
    widget.Open();
    if (desc.kind == WK_IMAGE) {
        static_cast<quarn::CGuiImage&>(widget).SetAlpha(alpha);
        return;
    }
    quarn::CLabel& label = static_cast<quarn::CGuiLabel&>(widget).GetLabel();
    label.SetAlpha(alpha);
    // The shadow keeps its loaded ratio to the text. A line loaded fully
    // transparent has no ratio: its shadow keeps its own alpha, never above the text's.
    const std::uint32_t shade
        = desc.alpha != 0 ? alpha * desc.shade_alpha / desc.alpha : std::min(alpha, desc.shade_alpha);
    // For text loaded at 200 with a shadow of 100, a faded alpha of 50 gives 25. The cap matters
    // when the shadow was loaded stronger than its text.
    label.SetShadeAlpha(std::min(shade, 255u));
}
