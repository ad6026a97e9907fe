#include "backdrop_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

// A small linear congruential generator: fixed output for a fixed seed on every platform.
class Sequence {
public:
    explicit Sequence(std::uint32_t seed)
        : _state(seed)
    {
    }
    // A number in [0, 1).
    double Next()
    {
        _state = _state * 1664525u + 1013904223u;
        return (_state >> 8) / double(1u << 24);
    }

private:
    std::uint32_t _state;
};

} // namespace

CBackdropPainter::CBackdropPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CBackdropPainter::Paint(std::uint32_t seed) const
{
    cairo_t* cr = _canvas.cr();
    const double w = _canvas.width();
    const double h = _canvas.height();

    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.10, 0.09, 0.30);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, 0.16, 0.20, 0.46);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.06, 0.30, 0.38);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    // Light falling from above the middle.
    cairo_pattern_t* light = cairo_pattern_create_radial(w * 0.5, -h * 0.15, 0, w * 0.5, -h * 0.15, h * 0.95);
    cairo_pattern_add_color_stop_rgba(light, 0, 0.95, 0.80, 1.0, 0.35);
    cairo_pattern_add_color_stop_rgba(light, 1, 0.95, 0.80, 1.0, 0.0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, light);
    cairo_fill(cr);
    cairo_pattern_destroy(light);

    // Soft discs, large and faint first, small and brighter on top.
    Sequence random(seed);
    const double hues[][3]
        = { { 0.55, 0.75, 1.0 }, { 0.85, 0.60, 1.0 }, { 0.50, 1.0, 0.85 }, { 1.0, 0.85, 0.55 } };
    constexpr int k_discs = 36;
    for (int i = 0; i < k_discs; ++i) {
        const double size = 1.0 - double(i) / k_discs;
        const double radius = 18 + size * size * 150 * (0.6 + 0.4 * random.Next());
        const double x = random.Next() * w;
        const double y = random.Next() * h;
        const double* hue = hues[static_cast<int>(random.Next() * 4) % 4];
        const double alpha = 0.05 + 0.12 * (1.0 - size) + 0.05 * random.Next();
        cairo_pattern_t* disc = cairo_pattern_create_radial(x, y, radius * 0.2, x, y, radius);
        cairo_pattern_add_color_stop_rgba(disc, 0, hue[0], hue[1], hue[2], alpha);
        cairo_pattern_add_color_stop_rgba(disc, 0.8, hue[0], hue[1], hue[2], alpha * 0.7);
        cairo_pattern_add_color_stop_rgba(disc, 1, hue[0], hue[1], hue[2], 0);
        cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
        cairo_set_source(cr, disc);
        cairo_fill(cr);
        cairo_pattern_destroy(disc);
    }

    // Darker corners keep the eye on the middle.
    cairo_pattern_t* vignette = cairo_pattern_create_radial(w / 2, h / 2, h * 0.35, w / 2, h / 2, w * 0.75);
    cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0.05, 0);
    cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0.05, 0.45);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, vignette);
    cairo_fill(cr);
    cairo_pattern_destroy(vignette);
}

} // namespace quarn::tools
