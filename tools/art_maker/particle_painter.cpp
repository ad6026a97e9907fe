#include "particle_painter.h"

#include <algorithm>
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

void CParticlePainter::DigitPath(double left, double top, double w, double h, int digit) const
{
    cairo_t* cr = _canvas.cr();
    // Strokes in a unit box: x across, y down.
    const auto m = [&](double x, double y) { cairo_move_to(cr, left + x * w, top + y * h); };
    const auto l = [&](double x, double y) { cairo_line_to(cr, left + x * w, top + y * h); };
    const auto c = [&](double x1, double y1, double x2, double y2, double x, double y) {
        cairo_curve_to(
            cr, left + x1 * w, top + y1 * h, left + x2 * w, top + y2 * h, left + x * w, top + y * h);
    };
    const auto ring = [&](double x, double y, double rx, double ry) {
        cairo_new_sub_path(cr);
        cairo_save(cr);
        cairo_translate(cr, left + x * w, top + y * h);
        cairo_scale(cr, rx * w, ry * h);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    switch (digit) {
    case 0:
        ring(0.5, 0.5, 0.45, 0.5);
        break;
    case 1:
        m(0.2, 0.25);
        l(0.6, 0.0);
        l(0.6, 1.0);
        break;
    case 2:
        m(0.05, 0.25);
        c(0.12, -0.06, 0.92, -0.08, 0.92, 0.28);
        c(0.92, 0.52, 0.3, 0.66, 0.05, 1.0);
        l(0.97, 1.0);
        break;
    case 3:
        m(0.08, 0.1);
        c(0.4, -0.08, 0.92, 0.0, 0.9, 0.25);
        c(0.88, 0.45, 0.55, 0.48, 0.38, 0.48);
        c(0.6, 0.48, 0.96, 0.54, 0.94, 0.75);
        c(0.92, 1.06, 0.3, 1.06, 0.05, 0.9);
        break;
    case 4:
        m(0.72, 1.0);
        l(0.72, 0.0);
        l(0.03, 0.7);
        l(0.97, 0.7);
        break;
    case 5:
        m(0.9, 0.0);
        l(0.18, 0.0);
        l(0.12, 0.46);
        c(0.4, 0.36, 0.94, 0.4, 0.94, 0.7);
        c(0.94, 1.06, 0.3, 1.06, 0.05, 0.9);
        break;
    case 6:
        m(0.82, 0.04);
        c(0.4, -0.08, 0.07, 0.3, 0.07, 0.66);
        ring(0.5, 0.7, 0.43, 0.3);
        break;
    case 7:
        m(0.05, 0.0);
        l(0.95, 0.0);
        l(0.38, 1.0);
        break;
    case 8:
        ring(0.5, 0.25, 0.36, 0.25);
        ring(0.5, 0.73, 0.44, 0.27);
        break;
    default:
        ring(0.5, 0.3, 0.43, 0.3);
        m(0.93, 0.34);
        c(0.93, 0.7, 0.6, 1.08, 0.18, 0.96);
        break;
    }
}

void CParticlePainter::Digit(double cx, double cy, double height, int digit) const
{
    cairo_t* cr = _canvas.cr();
    const double w = height * 0.55;
    const double line = height * 0.17;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The rim first, then the white stroke over it.
    const double rim[2][2] = { { line * 1.8, 0.85 }, { line, 1.0 } };
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        DigitPath(cx - w / 2, cy - height / 2, w, height, digit);
        cairo_set_line_width(cr, rim[pass][0]);
        if (pass == 0)
            cairo_set_source_rgba(cr, 0.12, 0.06, 0.02, rim[pass][1]);
        else
            cairo_set_source_rgba(cr, 1, 1, 1, rim[pass][1]);
        cairo_stroke(cr);
    }
}

void CParticlePainter::Word(const char* text) const
{
    cairo_t* cr = _canvas.cr();
    const double w = _canvas.width();
    const double h = _canvas.height();
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.7);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // Narrowed to the canvas, with room for the rim.
    const double fit = std::min(1.0, (w - h * 0.3) / std::max(1.0, extents.width));
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, fit, 1.0);
    cairo_move_to(cr, -extents.width / 2 - extents.x_bearing, -extents.height / 2 - extents.y_bearing);
    cairo_text_path(cr, text);
    cairo_restore(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.16, 0.05, 0.02, 0.9);
    cairo_set_line_width(cr, h * 0.14);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* warm = cairo_pattern_create_linear(0, h * 0.15, 0, h * 0.85);
    cairo_pattern_add_color_stop_rgb(warm, 0.0, 1.0, 1.0, 0.92);
    cairo_pattern_add_color_stop_rgb(warm, 0.55, 1.0, 0.86, 0.45);
    cairo_pattern_add_color_stop_rgb(warm, 1.0, 0.96, 0.55, 0.16);
    cairo_set_source(cr, warm);
    cairo_fill(cr);
    cairo_pattern_destroy(warm);
}

} // namespace quarn::tools
