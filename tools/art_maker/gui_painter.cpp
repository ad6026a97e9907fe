#include "gui_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

CGuiPainter::CGuiPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CGuiPainter::SelectionFrame(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double inset = 3.5;
    const double w = size - 2 * inset;
    // Glow: wide faint strokes under the frame.
    for (int ring = 3; ring >= 1; --ring) {
        _canvas.RoundedRect(x + inset, y + inset, w, w, 10);
        cairo_set_source_rgba(cr, 1.0, 0.85, 0.35, 0.10 + 0.05 * (3 - ring));
        cairo_set_line_width(cr, 2.0 + 2.0 * ring);
        cairo_stroke(cr);
    }
    _canvas.RoundedRect(x + inset, y + inset, w, w, 10);
    cairo_pattern_t* gold = cairo_pattern_create_linear(x, y, x + size, y + size);
    cairo_pattern_add_color_stop_rgb(gold, 0.0, 1.0, 0.96, 0.70);
    cairo_pattern_add_color_stop_rgb(gold, 0.5, 0.98, 0.78, 0.22);
    cairo_pattern_add_color_stop_rgb(gold, 1.0, 0.85, 0.55, 0.10);
    cairo_set_source(cr, gold);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_pattern_destroy(gold);

    // Brighter brackets on the corners.
    const double arm = size * 0.22;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 3.0);
    cairo_set_source_rgba(cr, 1, 1, 0.9, 0.95);
    const double l = x + inset + 1;
    const double t = y + inset + 1;
    const double r = x + size - inset - 1;
    const double b = y + size - inset - 1;
    const double corners[4][4] = { { l, t, 1, 1 }, { r, t, -1, 1 }, { r, b, -1, -1 }, { l, b, 1, -1 } };
    for (const auto& c : corners) {
        cairo_move_to(cr, c[0] + c[2] * arm, c[1]);
        cairo_line_to(cr, c[0] + c[2] * 4, c[1]);
        cairo_curve_to(cr, c[0], c[1], c[0], c[1], c[0], c[1] + c[3] * 4);
        cairo_line_to(cr, c[0], c[1] + c[3] * arm);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void CGuiPainter::Button(double x, double y, double w, double h, ButtonState state) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double radius = h * 0.42;
    const bool pressed = state == ButtonState::pressed;
    const double shift = pressed ? 1.5 : 0.0;
    Rgba base = Rgba::Hex(0x2A9D8F);
    if (state == ButtonState::hover)
        base = base.Shade(0.22);
    else if (pressed)
        base = base.Shade(-0.25);

    // Shadow under the button (shorter when pressed).
    _canvas.RoundedRect(x + 2, y + 4 - shift, w - 4, h - 5, radius);
    cairo_set_source_rgba(cr, 0, 0, 0, pressed ? 0.20 : 0.35);
    cairo_fill(cr);

    const double top = y + 1 + shift;
    const double height = h - 5;
    _canvas.RoundedRect(x + 1, top, w - 2, height, radius);
    cairo_pattern_t* body = cairo_pattern_create_linear(0, top, 0, top + height);
    const Rgba light = base.Shade(pressed ? -0.1 : 0.35);
    const Rgba dark = base.Shade(pressed ? 0.1 : -0.35);
    cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(body, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    _canvas.SetColor(base.Shade(-0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Gloss on the upper half.
    _canvas.RoundedRect(x + 5, top + 3, w - 10, height * 0.45, radius * 0.8);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, top + 3, 0, top + 3 + height * 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, pressed ? 0.18 : 0.45);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.04);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);

    // Inner light line.
    _canvas.RoundedRect(x + 2.5, top + 1.5, w - 5, height - 3, radius - 1.5);
    cairo_set_source_rgba(cr, 1, 1, 1, state == ButtonState::hover ? 0.45 : 0.25);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CGuiPainter::Panel(double corner) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double w = _canvas.width();
    const double h = _canvas.height();
    const double radius = corner * 0.75;

    // One colour: the side strips repeat pieces cut from the middle, so any shade
    // along them would show a seam at every piece. Opaque: a dialog's text must
    // not mix with the text of what lies under it.
    _canvas.RoundedRect(1, 1, w - 2, h - 2, radius);
    cairo_set_source_rgb(cr, 0.12, 0.15, 0.31);
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.55, 0.70, 1.0, 0.9);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);

    _canvas.RoundedRect(5, 5, w - 10, h - 10, radius - 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CGuiPainter::Pointer(double tip_x, double tip_y) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double points[][2]
        = { { 0, 0 }, { 0, 20 }, { 5, 15.5 }, { 9, 24 }, { 12.5, 22.5 }, { 8.5, 14.5 }, { 15, 14 } };
    auto path = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, tip_x + points[0][0] + dx, tip_y + points[0][1] + dy);
        for (std::size_t i = 1; i < sizeof(points) / sizeof(points[0]); ++i)
            cairo_line_to(cr, tip_x + points[i][0] + dx, tip_y + points[i][1] + dy);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    path(1.5, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    path(0, 0);
    cairo_pattern_t* fill = cairo_pattern_create_linear(tip_x, tip_y, tip_x + 12, tip_y + 24);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.82, 0.88, 1.0);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgb(cr, 0.08, 0.10, 0.22);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace quarn::tools
