#include "trophy_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

constexpr double k_pi = 3.14159265358979;
constexpr int k_kinds = 7;
// A rank for each epoch reached, from none built to all seven.
constexpr int k_ranks = 8;

const std::uint32_t k_emblems[k_kinds]
    = { 0xE63946, 0x3A86FF, 0x2EC4B6, 0xFF9F1C, 0x9B5DE5, 0x06D6A0, 0xF15BB5 };

void Star(cairo_t* cr, double cx, double cy, double outer, double inner)
{
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -k_pi / 2 + i * k_pi / 5;
        if (i == 0)
            cairo_move_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
        else
            cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

} // namespace

CTrophyPainter::CTrophyPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CTrophyPainter::Sheet() const
{
    for (int kind = 0; kind < k_kinds; ++kind) {
        Trophy(96.0 * kind, 0, 96, kind, true);
        Trophy(96.0 * kind, 96, 96, kind, false);
    }
    Ray(704, 0, 64, 192);
    Sun(768, 0, 192);
    for (int rank = 0; rank < k_ranks; ++rank)
        Badge(64.0 * rank, 192, 64, rank);
    UnlitSun(0, 256, 128);
}

void CTrophyPainter::Trophy(double x, double y, double size, int kind, bool lit) const
{
    cairo_t* cr = _canvas.cr();
    const double u = size / 96.0;
    const Rgba metal = lit ? Rgba::Hex(0xF4C430) : Rgba::Hex(0x8A8D91);
    const Rgba dark = metal.Shade(-0.45);
    // Plinth.
    _canvas.RoundedRect(x + 26 * u, y + 74 * u, 44 * u, 16 * u, 3 * u);
    _canvas.SetColor(lit ? Rgba::Hex(0x6B4226) : Rgba::Hex(0x55585C));
    cairo_fill(cr);
    // Stem and cup.
    cairo_rectangle(cr, x + 43 * u, y + 56 * u, 10 * u, 20 * u);
    _canvas.SetColor(dark);
    cairo_fill(cr);
    cairo_move_to(cr, x + 22 * u, y + 14 * u);
    cairo_line_to(cr, x + 74 * u, y + 14 * u);
    cairo_curve_to(cr, x + 74 * u, y + 46 * u, x + 62 * u, y + 58 * u, x + 48 * u, y + 58 * u);
    cairo_curve_to(cr, x + 34 * u, y + 58 * u, x + 22 * u, y + 46 * u, x + 22 * u, y + 14 * u);
    cairo_close_path(cr);
    cairo_pattern_t* shine = cairo_pattern_create_linear(x + 22 * u, 0, x + 74 * u, 0);
    cairo_pattern_add_color_stop_rgba(shine, 0, metal.r, metal.g, metal.b, 1);
    const Rgba light = metal.Shade(0.5);
    cairo_pattern_add_color_stop_rgba(shine, 0.35, light.r, light.g, light.b, 1);
    cairo_pattern_add_color_stop_rgba(shine, 1, dark.r, dark.g, dark.b, 1);
    cairo_set_source(cr, shine);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shine);
    _canvas.SetColor(dark);
    cairo_set_line_width(cr, 2 * u);
    cairo_stroke(cr);
    // Handles.
    cairo_set_line_width(cr, 5 * u);
    cairo_arc(cr, x + 22 * u, y + 28 * u, 10 * u, k_pi / 2, 3 * k_pi / 2);
    cairo_stroke(cr);
    cairo_arc(cr, x + 74 * u, y + 28 * u, 10 * u, -k_pi / 2, k_pi / 2);
    cairo_stroke(cr);
    // The kind's emblem.
    const Rgba emblem = lit ? Rgba::Hex(k_emblems[kind % k_kinds]) : Rgba::Hex(0x6E7175);
    Star(cr, x + 48 * u, y + 33 * u, 13 * u, 6 * u);
    _canvas.SetColor(emblem);
    cairo_fill_preserve(cr);
    _canvas.SetColor(emblem.Shade(-0.5));
    cairo_set_line_width(cr, 1.5 * u);
    cairo_stroke(cr);
    if (lit)
        _canvas.Gloss(x + 36 * u, y + 24 * u, 8 * u, 14 * u, -0.3, 0.6);
}

void CTrophyPainter::Ray(double x, double y, double w, double h) const
{
    cairo_t* cr = _canvas.cr();
    const double cx = x + w / 2;
    cairo_move_to(cr, cx - w * 0.06, y + h);
    cairo_line_to(cr, x + w * 0.08, y);
    cairo_line_to(cr, x + w * 0.92, y);
    cairo_line_to(cr, cx + w * 0.06, y + h);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_pattern_t* across = cairo_pattern_create_linear(x, 0, x + w, 0);
    cairo_pattern_add_color_stop_rgba(across, 0, 1, 0.9, 0.55, 0);
    cairo_pattern_add_color_stop_rgba(across, 0.5, 1, 0.97, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(across, 1, 1, 0.9, 0.55, 0);
    // Fades out towards the tip, away from the sun.
    cairo_pattern_t* along = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgba(along, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(along, 0.55, 0, 0, 0, 0.7);
    cairo_pattern_add_color_stop_rgba(along, 1, 0, 0, 0, 1);
    cairo_set_source(cr, across);
    cairo_mask(cr, along);
    cairo_reset_clip(cr);
    cairo_pattern_destroy(across);
    cairo_pattern_destroy(along);
}

void CTrophyPainter::Sun(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, size / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.98, 0.8, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.3, 1, 0.85, 0.35, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.7, 0.2, 0);
    for (int i = 0; i < 12; ++i) {
        const double angle = i * k_pi / 6;
        cairo_move_to(cr, cx + 0.2 * size * std::cos(angle - 0.12), cy + 0.2 * size * std::sin(angle - 0.12));
        cairo_line_to(cr, cx + 0.5 * size * std::cos(angle), cy + 0.5 * size * std::sin(angle));
        cairo_line_to(cr, cx + 0.2 * size * std::cos(angle + 0.12), cy + 0.2 * size * std::sin(angle + 0.12));
        cairo_close_path(cr);
    }
    cairo_arc(cr, cx, cy, 0.22 * size, 0, 2 * k_pi);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

void CTrophyPainter::UnlitSun(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    cairo_pattern_t* disc = cairo_pattern_create_radial(cx, cy - size * 0.08, 0, cx, cy, size * 0.4);
    cairo_pattern_add_color_stop_rgba(disc, 0, 0.9, 0.78, 0.55, 1);
    cairo_pattern_add_color_stop_rgba(disc, 1, 0.55, 0.42, 0.28, 1);
    cairo_arc(cr, cx, cy, size * 0.36, 0, 2 * k_pi);
    cairo_set_source(cr, disc);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(disc);
    cairo_set_source_rgba(cr, 1, 0.88, 0.55, 0.6);
    cairo_set_line_width(cr, size * 0.03);
    cairo_stroke(cr);
}

void CTrophyPainter::Badge(double x, double y, double size, int rank) const
{
    cairo_t* cr = _canvas.cr();
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    const Rgba colors[k_ranks]
        = { Rgba::Hex(0x8C6239), Rgba::Hex(0xA8A9AD), Rgba::Hex(0x2EC4B6), Rgba::Hex(0x3A86FF),
              Rgba::Hex(0x9B5DE5), Rgba::Hex(0xE63946), Rgba::Hex(0x1D3557), Rgba::Hex(0xF4C430) };
    const Rgba& color = colors[rank % k_ranks];
    cairo_arc(cr, cx, cy, size * 0.44, 0, 2 * k_pi);
    _canvas.SetColor(color);
    cairo_fill_preserve(cr);
    _canvas.SetColor(color.Shade(-0.5));
    cairo_set_line_width(cr, size * 0.05);
    cairo_stroke(cr);
    // As many stars as the rank counts, in a ring once they no longer fit a row;
    // the top rank wears a crown inside its ring.
    const int stars = rank % k_ranks + 1;
    const bool top = rank % k_ranks == k_ranks - 1;
    const Rgba star_color = top ? Rgba::Hex(0x7A4A00) : Rgba::Hex(0xFFFFFF);
    for (int i = 0; i < stars; ++i) {
        double sx = cx + (i - (stars - 1) / 2.0) * size * 0.18;
        double sy = cy;
        if (stars > 3) {
            const double angle = -k_pi / 2 + i * 2 * k_pi / stars;
            sx = cx + size * 0.29 * std::cos(angle);
            sy = cy + size * 0.29 * std::sin(angle);
        }
        Star(cr, sx, sy, size * 0.085, size * 0.038);
        _canvas.SetColor(star_color);
        cairo_fill(cr);
    }
    if (top) {
        const double w = size * 0.26;
        const double h = size * 0.18;
        cairo_move_to(cr, cx - w / 2, cy + h / 2);
        cairo_line_to(cr, cx - w / 2, cy - h / 2);
        cairo_line_to(cr, cx - w / 4, cy);
        cairo_line_to(cr, cx, cy - h / 2 - size * 0.03);
        cairo_line_to(cr, cx + w / 4, cy);
        cairo_line_to(cr, cx + w / 2, cy - h / 2);
        cairo_line_to(cr, cx + w / 2, cy + h / 2);
        cairo_close_path(cr);
        _canvas.SetColor(Rgba::Hex(0xFFFFFF));
        cairo_fill_preserve(cr);
        _canvas.SetColor(color.Shade(-0.5));
        cairo_set_line_width(cr, size * 0.02);
        cairo_stroke(cr);
    }
    _canvas.Gloss(cx - size * 0.12, cy - size * 0.16, size * 0.16, size * 0.1, -0.4, 0.5);
}

} // namespace quarn::tools
