#include "hint_painter.h"

#include <cairo.h>

namespace quarn::tools {

namespace {

constexpr double k_pi = 3.14159265358979323846;
constexpr double k_arrow = 48;
constexpr double k_icon = 32;

} // namespace

CHintPainter::CHintPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CHintPainter::Sheet() const
{
    Arrow(0, 0, k_arrow, true);
    Arrow(k_arrow, 0, k_arrow, false);
    Crate(2 * k_arrow, 0, k_icon);
    Apple(2 * k_arrow + k_icon, 0, k_icon);
    Heart(2 * k_arrow + 2 * k_icon, 0, k_icon);
    Shaft(2 * k_arrow, k_icon + 2, 3 * k_icon, k_arrow - k_icon - 2);
}

void CHintPainter::Shade(double top, double bottom, const Rgba& color) const
{
    cairo_t* cr = _canvas.cr();
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, top, 0, bottom);
    const Rgba light = color.Shade(0.4);
    cairo_pattern_add_color_stop_rgba(fill, 0, light.r, light.g, light.b, color.a);
    cairo_pattern_add_color_stop_rgba(fill, 1, color.r, color.g, color.b, color.a);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    const Rgba edge = color.Shade(-0.6);
    cairo_set_source_rgba(cr, edge.r, edge.g, edge.b, 1.0);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

void CHintPainter::Arrow(double x, double y, double size, bool down) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    // Drawn pointing down, mirrored for up; the tip touches the cell's edge.
    if (!down) {
        cairo_translate(cr, 0, 2 * y + size);
        cairo_scale(cr, 1, -1);
    }
    const double cx = x + size / 2;
    const double shaft = size * 0.18;
    const double head = size * 0.42;
    const double neck = y + size * 0.5;
    cairo_new_path(cr);
    cairo_move_to(cr, cx - shaft, y + 3);
    cairo_line_to(cr, cx + shaft, y + 3);
    cairo_line_to(cr, cx + shaft, neck);
    cairo_line_to(cr, cx + head, neck);
    cairo_line_to(cr, cx, y + size - 1);
    cairo_line_to(cr, cx - head, neck);
    cairo_line_to(cr, cx - shaft, neck);
    cairo_close_path(cr);
    Shade(y, y + size, Rgba::Hex(0xF6B416));
    cairo_restore(cr);
}

void CHintPainter::Shaft(double x, double y, double length, double thickness) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    // Every column alike, so that it stretches to any length; the colour of the
    // arrows' shafts where they leave the box, edged above and below.
    const Rgba color = Rgba::Hex(0xF6B416).Shade(0.4);
    cairo_rectangle(cr, x, y, length, thickness);
    cairo_set_source_rgba(cr, color.r, color.g, color.b, 1.0);
    cairo_fill(cr);
    const Rgba edge = Rgba::Hex(0xF6B416).Shade(-0.6);
    cairo_set_source_rgba(cr, edge.r, edge.g, edge.b, 1.0);
    cairo_rectangle(cr, x, y, length, 2);
    cairo_rectangle(cr, x, y + thickness - 2, length, 2);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CHintPainter::Crate(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double m = size * 0.12;
    _canvas.RoundedRect(x + m, y + m, size - 2 * m, size - 2 * m, 3);
    Shade(y + m, y + size - m, Rgba::Hex(0xB07A3C));
    cairo_move_to(cr, x + m + 2, y + m + 2);
    cairo_line_to(cr, x + size - m - 2, y + size - m - 2);
    cairo_move_to(cr, x + size - m - 2, y + m + 2);
    cairo_line_to(cr, x + m + 2, y + size - m - 2);
    cairo_set_source_rgba(cr, 0.35, 0.2, 0.06, 0.9);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CHintPainter::Apple(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    const double cy = y + size * 0.58;
    const double r = size * 0.36;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * k_pi);
    Shade(cy - r, cy + r, Rgba::Hex(0xD8342C));
    cairo_move_to(cr, cx, cy - r);
    cairo_curve_to(cr, cx + 1, cy - r - 3, cx + 3, y + 3, cx + 6, y + 2);
    cairo_set_source_rgb(cr, 0.3, 0.55, 0.15);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    _canvas.Gloss(cx - r * 0.35, cy - r * 0.35, r * 0.35, r * 0.22, -0.6, 0.7);
    cairo_restore(cr);
}

void CHintPainter::Heart(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    const double top = y + size * 0.3;
    const double bottom = y + size * 0.88;
    cairo_new_path(cr);
    cairo_move_to(cr, cx, bottom);
    cairo_curve_to(cr, x + 1, y + size * 0.55, x + 2, y + 3, cx, top);
    cairo_curve_to(cr, x + size - 2, y + 3, x + size - 1, y + size * 0.55, cx, bottom);
    cairo_close_path(cr);
    Shade(y + 3, bottom, Rgba::Hex(0xE8407A));
    _canvas.Gloss(cx - size * 0.18, y + size * 0.3, size * 0.1, size * 0.07, -0.6, 0.7);
    cairo_restore(cr);
}

} // namespace quarn::tools
