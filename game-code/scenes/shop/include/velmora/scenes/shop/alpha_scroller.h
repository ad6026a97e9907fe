#pragma once

#include "quarn/core/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quarn {
class AWidget;
class AWidgetContainer;
} // namespace quarn

// Scrolls a container at a constant speed over a given distance and fades its
// image and label children by where their centres stand: opaque between two
// bands, fading to nothing across each band, closed outside.
class CAlphaScroller {
public:
    enum Kind : int { WK_LABEL = 1, WK_IMAGE = 2 };
    struct WidgetDesc {
        std::shared_ptr<quarn::AWidget> widget;
        int kind = WK_LABEL;
        std::uint32_t alpha = 0; // as loaded
        std::uint32_t shade_alpha = 0; // a label's shadow, as loaded
    };

    void Start(quarn::AWidgetContainer* container, float speed, float scroll_height,
        const quarn::core::rect2<float>& top_alpha_rect, const quarn::core::rect2<float>& bottom_alpha_rect);
    // Moves the container on and sets every child's alpha.
    void Update(float dt);
    // Back to the start, running again.
    void Rewind();

    bool IsRunning() const { return _running; }
    float GetScrolled() const { return _scrolled; }
    const std::vector<WidgetDesc>& GetWidgets() const { return _widgets; }

private:
    void ApplyAlpha(const WidgetDesc& desc) const;

    float _start_y = 0.0f;
    quarn::AWidgetContainer* _container = nullptr;
    float _speed = 0.0f;
    float _scroll_height = 0.0f;
    quarn::core::rect2<float> _top_alpha_rect;
    quarn::core::rect2<float> _bottom_alpha_rect;
    bool _running = false;
    float _scrolled = 0.0f;
    std::vector<WidgetDesc> _widgets;
};
