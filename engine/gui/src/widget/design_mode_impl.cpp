#include "quarn/gui/design_mode_impl.h"

#include "quarn/kernel/graphics.h"
#include "quarn/kernel/primitives.h"
#include "quarn/systems/design_mode.h"
#include "quarn/xml/value_parsers.h"

#include <cmath>
#include <cstdio>

namespace quarn {

namespace {

// Colours as content writes them, 0xAARRGGBB; the graphics system takes them swapped.
constexpr std::uint32_t k_focused = 0xFFFFFFFFu;
constexpr std::uint32_t k_unfocused = 0xFF00FF00u;
constexpr std::uint32_t k_fill_dragging = 0x30212121u;
constexpr std::uint32_t k_fill = 0x90010101u;
constexpr std::size_t k_max_info = 1023;

void DrawLine(IGraphics* graphics, float x1, float y1, float x2, float y2, std::uint32_t color)
{
    Line line;
    line.x1 = x1;
    line.y1 = y1;
    line.x2 = x2;
    line.y2 = y2;
    line.z = 0.0f;
    line.color = parsers::SwapRedBlue(color);
    graphics->Render(line);
}

// A coordinate as the information line writes it; one out of range reads 0.
int Whole(float v)
{
    return std::isfinite(v) && std::fabs(v) < 1.0e9f ? static_cast<int>(v) : 0;
}

} // namespace

core::point2<float> AWidget::DesignModeImpl::start_widget_pos;
core::point2<float> AWidget::DesignModeImpl::start_mouse_pos;

void AWidget::DesignModeImpl::RenderFrame(const core::point2<float>& position, const core::rect2<float>& rect,
    bool focused, bool under_mouse, bool is_dragging)
{
    if (!shown || !kernel::graphics.available())
        return;
    IGraphics* graphics = kernel::graphics.get();
    const std::uint32_t base = focused ? k_focused : k_unfocused;
    std::uint32_t color = base;
    if (focused) {
        pulse += pulse_step;
        if (pulse >= 255)
            pulse_step = -1;
        else if (pulse <= 0)
            pulse_step = 1;
        color = (base & 0xFFFFFF00u) | static_cast<std::uint32_t>(pulse & 0xFF);
    }
    const float l = rect.left;
    const float t = rect.top;
    const float r = rect.right;
    const float b = rect.bottom;
    if (l <= r && t <= b) {
        DrawLine(graphics, l + 0.1f, t + 0.1f, r, t + 0.1f, color);
        DrawLine(graphics, r, t + 0.1f, r, b, color);
        DrawLine(graphics, r, b, l + 0.1f, b, color);
        DrawLine(graphics, l + 0.1f, b, l + 0.1f, t + 0.1f, color);
        if (under_mouse) {
            const std::uint32_t fill = parsers::SwapRedBlue(is_dragging ? k_fill_dragging : k_fill);
            Quad quad;
            quad.v[0] = { l + 1.1f, t + 1.1f, 0.5f, fill, 0.0f, 0.0f };
            quad.v[1] = { r - 1.0f, t + 1.1f, 0.5f, fill, 0.0f, 0.0f };
            quad.v[2] = { r - 1.0f, b - 1.0f, 0.5f, fill, 0.0f, 0.0f };
            quad.v[3] = { l + 1.1f, b - 1.0f, 0.5f, fill, 0.0f, 0.0f };
            graphics->Render(quad);
        }
    }
    if (under_mouse) {
        const float x = position.x + 0.1f;
        const float y = position.y + 0.1f;
        DrawLine(graphics, x - 4.0f, y, x + 5.0f, y, base);
        DrawLine(graphics, x, y - 4.0f, x, y + 5.0f, base);
    }
}

void AWidget::DesignModeImpl::RenderInfo(
    const core::point2<float>& position, const std::string& id, const std::string& state) const
{
    IDesignModeProvider* provider = DesignModeGetProvider();
    if (!shown || !provider)
        return;
    char text[k_max_info + 1];
    std::snprintf(text, sizeof text, "(%d  %d)  %s|%s |%s", Whole(position.x), Whole(position.y), id.c_str(),
        description.c_str(), state.c_str());
    provider->DesingModeShowWidgetInfo(id, position, text);
}

} // namespace quarn
