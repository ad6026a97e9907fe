#include "panel_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

constexpr double k_pi = 3.14159265358979323846;

} // namespace

CPanelPainter::CPanelPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CPanelPainter::SlotBack(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    _canvas.RoundedRect(x + 3, y + 3, size - 6, size - 6, size * 0.2);
    _canvas.SetVerticalGradient(y, y + size, Rgba::Hex(0x1B2440, 0.85), Rgba::Hex(0x0B1020, 0.9));
    cairo_fill_preserve(cr);
    _canvas.SetVerticalGradient(y, y + size, Rgba::Hex(0xF8E08A), Rgba::Hex(0x9C6B1E));
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    _canvas.Gloss(x + size * 0.4, y + size * 0.25, size * 0.3, size * 0.1, -0.3, 0.25);
    cairo_restore(cr);
}

void CPanelPainter::SlotHighlight(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    // A ring of light between the bonus chip's edge and the slot's rim, bright
    // enough to tell a ready bonus from one still charging at a glance.
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, size * 0.34, cx, cy, size * 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.95, 0.6, 0.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, 1.0, 0.92, 0.5, 1.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.75, 1.0, 0.8, 0.25, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.7, 0.2, 0.0);
    cairo_set_source(cr, glow);
    cairo_rectangle(cr, x, y, size, size);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, cx, cy, size * 0.42, 0, 2 * k_pi);
    cairo_set_source_rgba(cr, 1.0, 1.0, 0.85, 1.0);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CPanelPainter::Heart(double x, double y, double size, double beat) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double scale = size * (0.36 + 0.1 * beat);
    cairo_translate(cr, x + size / 2, y + size * 0.52);
    cairo_scale(cr, scale, scale);
    cairo_move_to(cr, 0, 0.85);
    cairo_curve_to(cr, -1.3, -0.05, -0.75, -1.05, 0, -0.45);
    cairo_curve_to(cr, 0.75, -1.05, 1.3, -0.05, 0, 0.85);
    cairo_close_path(cr);
    cairo_restore(cr);
    const Rgba red = Rgba::Hex(0xD62839).Shade(0.35 * beat);
    _canvas.SetVerticalGradient(y, y + size, red.Shade(0.3), red.Shade(-0.35));
    cairo_fill_preserve(cr);
    cairo_set_source_rgba(cr, 0.35, 0.02, 0.05, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    _canvas.Gloss(x + size * 0.38, y + size * 0.36, size * 0.12, size * 0.07, -0.6, 0.6);
}

void CPanelPainter::Cup(double x, double y, double size, bool lit) const
{
    Cup(x, y, size, lit ? Rgba::Hex(0xFFE27A) : Rgba::Hex(0xB8BCC4),
        lit ? Rgba::Hex(0xB07818) : Rgba::Hex(0x5E636E));
}

void CPanelPainter::Cup(double x, double y, double size, const Rgba& light, const Rgba& dark) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const bool lit = light.r > light.b;
    const double cx = x + size / 2;
    // Handles.
    cairo_set_line_width(cr, size * 0.07);
    cairo_arc(cr, cx - size * 0.27, y + size * 0.33, size * 0.12, 0.5 * k_pi, 1.5 * k_pi);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx + size * 0.27, y + size * 0.33, size * 0.12, 0.5 * k_pi, -0.5 * k_pi);
    _canvas.SetColor(dark);
    cairo_stroke(cr);
    // Bowl, stem and foot.
    cairo_move_to(cr, cx - size * 0.28, y + size * 0.14);
    cairo_line_to(cr, cx + size * 0.28, y + size * 0.14);
    cairo_curve_to(cr, cx + size * 0.28, y + size * 0.5, cx + size * 0.1, y + size * 0.58, cx + size * 0.06,
        y + size * 0.62);
    cairo_line_to(cr, cx + size * 0.06, y + size * 0.74);
    cairo_line_to(cr, cx + size * 0.2, y + size * 0.86);
    cairo_line_to(cr, cx - size * 0.2, y + size * 0.86);
    cairo_line_to(cr, cx - size * 0.06, y + size * 0.74);
    cairo_line_to(cr, cx - size * 0.06, y + size * 0.62);
    cairo_curve_to(cr, cx - size * 0.1, y + size * 0.58, cx - size * 0.28, y + size * 0.5, cx - size * 0.28,
        y + size * 0.14);
    cairo_close_path(cr);
    _canvas.SetVerticalGradient(y, y + size, light, dark);
    cairo_fill_preserve(cr);
    _canvas.SetColor(dark.Shade(-0.4));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    _canvas.Gloss(cx - size * 0.1, y + size * 0.3, size * 0.06, size * 0.14, 0.2, lit ? 0.7 : 0.4);
    cairo_restore(cr);
}

void CPanelPainter::Medal(double x, double y, double size, const Rgba& light, const Rgba& dark) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    // The ribbon: two bands meeting behind the disc.
    cairo_set_line_width(cr, size * 0.16);
    cairo_move_to(cr, cx - size * 0.28, y + size * 0.02);
    cairo_line_to(cr, cx - size * 0.04, y + size * 0.5);
    _canvas.SetColor(Rgba::Hex(0x2E5FC9));
    cairo_stroke(cr);
    cairo_move_to(cr, cx + size * 0.28, y + size * 0.02);
    cairo_line_to(cr, cx + size * 0.04, y + size * 0.5);
    _canvas.SetColor(Rgba::Hex(0xC9302E));
    cairo_stroke(cr);
    // The disc with a raised rim and a star.
    const double cy = y + size * 0.64;
    const double r = size * 0.33;
    cairo_arc(cr, cx, cy, r, 0, 2 * k_pi);
    _canvas.SetVerticalGradient(cy - r, cy + r, light, dark);
    cairo_fill_preserve(cr);
    _canvas.SetColor(dark.Shade(-0.4));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.72, 0, 2 * k_pi);
    _canvas.SetColor(dark.Shade(-0.15));
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    for (int i = 0; i < 10; ++i) {
        const double a = -0.5 * k_pi + i * k_pi / 5;
        const double rr = i % 2 == 0 ? r * 0.5 : r * 0.22;
        if (i == 0)
            cairo_move_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
        else
            cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    _canvas.SetColor(light.Shade(0.3));
    cairo_fill(cr);
    _canvas.Gloss(cx - r * 0.35, cy - r * 0.4, r * 0.2, r * 0.35, 0.3, 0.6);
    cairo_restore(cr);
}

void CPanelPainter::NoMedal(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_arc(cr, x + size / 2, y + size * 0.64, size * 0.3, 0, 2 * k_pi);
    _canvas.SetColor(Rgba::Hex(0x8A8F99, 0.8));
    cairo_set_line_width(cr, size * 0.06);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CPanelPainter::Crate(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double inset = size * 0.12;
    const double w = size - 2 * inset;
    cairo_rectangle(cr, x + inset, y + inset, w, w);
    _canvas.SetVerticalGradient(y, y + size, Rgba::Hex(0xC98A4B), Rgba::Hex(0x7A4A1E));
    cairo_fill_preserve(cr);
    _canvas.SetColor(Rgba::Hex(0x4A2A0E));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_move_to(cr, x + inset, y + inset);
    cairo_line_to(cr, x + inset + w, y + inset + w);
    cairo_move_to(cr, x + inset + w, y + inset);
    cairo_line_to(cr, x + inset, y + inset + w);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CPanelPainter::Sheaf(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = -2; i <= 2; ++i) {
        const double tip = cx + i * size * 0.1;
        cairo_move_to(cr, cx + i * size * 0.03, y + size * 0.88);
        cairo_curve_to(cr, cx, y + size * 0.55, tip, y + size * 0.4, tip, y + size * 0.14);
        _canvas.SetColor(Rgba::Hex(0xB98A2E));
        cairo_set_line_width(cr, size * 0.05);
        cairo_stroke(cr);
        cairo_save(cr);
        cairo_translate(cr, tip, y + size * 0.2);
        cairo_scale(cr, size * 0.06, size * 0.13);
        cairo_arc(cr, 0, 0, 1, 0, 2 * k_pi);
        cairo_restore(cr);
        _canvas.SetColor(Rgba::Hex(0xF2C94C));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, cx - size * 0.16, y + size * 0.6, size * 0.32, size * 0.08);
    _canvas.SetColor(Rgba::Hex(0x8A5A1E));
    cairo_fill(cr);
    cairo_restore(cr);
}

void CPanelPainter::Groove(double x, double y, double w, double h) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    _canvas.RoundedRect(x + 1, y + 1, w - 2, h - 2, h * 0.45);
    _canvas.SetVerticalGradient(y, y + h, Rgba::Hex(0x070A14, 0.9), Rgba::Hex(0x1D2640, 0.9));
    cairo_fill_preserve(cr);
    _canvas.SetVerticalGradient(y, y + h, Rgba::Hex(0xF8E08A), Rgba::Hex(0x9C6B1E));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CPanelPainter::Fill(double x, double y, double w, double h, const Rgba& from, const Rgba& to) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_pattern_t* across = cairo_pattern_create_linear(x, 0, x + w, 0);
    cairo_pattern_add_color_stop_rgb(across, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(across, 1, to.r, to.g, to.b);
    cairo_set_source(cr, across);
    cairo_fill(cr);
    cairo_pattern_destroy(across);
    // A light band along the top.
    cairo_rectangle(cr, x, y + h * 0.15, w, h * 0.25);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CPanelPainter::Band(double x, double y, double w, double h, const Rgba& top, const Rgba& bottom) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    _canvas.SetVerticalGradient(y, y + h, top, bottom);
    cairo_fill(cr);
    cairo_rectangle(cr, x, y + h - 5, w, 3);
    _canvas.SetVerticalGradient(y + h - 5, y + h - 2, Rgba::Hex(0xF8E08A), Rgba::Hex(0x9C6B1E));
    cairo_fill(cr);
    cairo_rectangle(cr, x, y + h - 2, w, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace quarn::tools
