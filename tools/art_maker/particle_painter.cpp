#include "particle_painter.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>

namespace quarn::tools {

CParticlePainter::CParticlePainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CParticlePainter::RadialFill(double cx, double cy, double radius, double alpha) const
{
    cairo_t* cr = _canvas.cr();
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(fill, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(fill, 0.4, 1, 1, 1, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(fill, 1, 1, 1, 1, 0);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

void CParticlePainter::Star(double cx, double cy, double radius) const
{
    cairo_t* cr = _canvas.cr();
    RadialFill(cx, cy, radius * 0.6, 0.5);
    cairo_new_path(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = M_PI / 2 * i - M_PI / 2;
        const double next = a + M_PI / 2;
        const double pinch = radius * 0.12;
        if (i == 0)
            cairo_move_to(cr, cx + radius * std::cos(a), cy + radius * std::sin(a));
        const double mx = cx + pinch * std::cos(a + M_PI / 4);
        const double my = cy + pinch * std::sin(a + M_PI / 4);
        cairo_curve_to(cr, mx, my, mx, my, cx + radius * std::cos(next), cy + radius * std::sin(next));
    }
    cairo_close_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(fill, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(fill, 1, 1, 1, 1, 0.1);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

void CParticlePainter::Spark(double cx, double cy, double radius, double phase) const
{
    cairo_t* cr = _canvas.cr();
    RadialFill(cx, cy, radius, 0.55 - 0.25 * phase);
    const double length = radius * (0.95 - 0.45 * phase);
    const double width = radius * 0.16;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, M_PI / 4 + M_PI / 2 * phase);
    cairo_new_path(cr);
    cairo_move_to(cr, -length, 0);
    cairo_curve_to(cr, -width, -width, width, -width, length, 0);
    cairo_curve_to(cr, width, width, -width, width, -length, 0);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CParticlePainter::Glow(double cx, double cy, double radius) const
{
    cairo_t* cr = _canvas.cr();
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    // A smooth fall-off, brightest in the middle, nothing at the rim.
    for (int i = 0; i <= 8; ++i) {
        const double d = i / 8.0;
        const double a = std::pow(1.0 - d, 2.2);
        cairo_pattern_add_color_stop_rgba(fill, d, 1, 1, 1, a);
    }
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

void CParticlePainter::Puff(double cx, double cy, double radius, unsigned seed) const
{
    // A small generator of our own, so the same seed paints the same cloud.
    std::uint32_t state = seed * 2654435761u + 1u;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0;
    };
    for (int i = 0; i < 9; ++i) {
        const double angle = 2 * M_PI * next();
        const double distance = radius * 0.35 * next();
        const double r = radius * (0.35 + 0.25 * next());
        RadialFill(cx + distance * std::cos(angle), cy + distance * std::sin(angle), r, 0.35);
    }
}

void CParticlePainter::Shard(double cx, double cy, double radius, double phase) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, 2 * M_PI * phase);
    // A splinter: a long facet and a short one, lit from the top left.
    const double r = radius * 0.85;
    cairo_new_path(cr);
    cairo_move_to(cr, -r, -r * 0.25);
    cairo_line_to(cr, r * 0.2, -r * 0.7);
    cairo_line_to(cr, r, r * 0.15);
    cairo_line_to(cr, -r * 0.1, r * 0.6);
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, radius * 0.08);
    cairo_set_source_rgba(cr, 0.7, 0.7, 0.7, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, -r * 0.6, -r * 0.2);
    cairo_line_to(cr, r * 0.1, -r * 0.45);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace quarn::tools
