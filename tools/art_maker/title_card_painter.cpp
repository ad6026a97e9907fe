#include "title_card_painter.h"

#include "gem_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

const char* const k_title = "Velmora";
const char* const k_subtitle = "A City of Gems";

// Towers of the skyline: left edge, width and height as parts of the card, and a roof kind.
struct Tower {
    double x;
    double width;
    double height;
    int roof; // 0 flat, 1 spire, 2 dome
};

const Tower k_towers[] = {
    { 0.00, 0.07, 0.16, 0 },
    { 0.06, 0.05, 0.24, 1 },
    { 0.12, 0.08, 0.18, 2 },
    { 0.21, 0.04, 0.30, 1 },
    { 0.26, 0.09, 0.14, 0 },
    { 0.36, 0.06, 0.22, 2 },
    { 0.43, 0.05, 0.34, 1 },
    { 0.49, 0.07, 0.20, 0 },
    { 0.57, 0.05, 0.27, 2 },
    { 0.63, 0.08, 0.15, 0 },
    { 0.72, 0.04, 0.31, 1 },
    { 0.77, 0.07, 0.19, 2 },
    { 0.85, 0.06, 0.25, 1 },
    { 0.92, 0.08, 0.17, 0 },
};

} // namespace

CTitleCardPainter::CTitleCardPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CTitleCardPainter::Sky(double w, double h) const
{
    cairo_t* cr = _canvas.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.14, 0.08, 0.32);
    cairo_pattern_add_color_stop_rgb(sky, 0.45, 0.62, 0.24, 0.46);
    cairo_pattern_add_color_stop_rgb(sky, 0.75, 0.98, 0.58, 0.36);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 1.0, 0.82, 0.50);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    // The low sun and its rays.
    const double sx = w * 0.5;
    const double sy = h * 0.78;
    cairo_save(cr);
    cairo_translate(cr, sx, sy);
    for (int i = 0; i < 24; ++i) {
        cairo_rotate(cr, M_PI / 12.0);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, -w * 0.03, -h * 1.2);
        cairo_line_to(cr, w * 0.03, -h * 1.2);
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1.0, 0.95, 0.75, i % 2 ? 0.05 : 0.09);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_pattern_t* sun = cairo_pattern_create_radial(sx, sy, 0, sx, sy, h * 0.32);
    cairo_pattern_add_color_stop_rgba(sun, 0.0, 1.0, 0.97, 0.82, 1.0);
    cairo_pattern_add_color_stop_rgba(sun, 0.3, 1.0, 0.88, 0.55, 0.9);
    cairo_pattern_add_color_stop_rgba(sun, 1.0, 1.0, 0.70, 0.40, 0.0);
    cairo_arc(cr, sx, sy, h * 0.32, 0, 2 * M_PI);
    cairo_set_source(cr, sun);
    cairo_fill(cr);
    cairo_pattern_destroy(sun);
}

void CTitleCardPainter::Skyline(double w, double h) const
{
    cairo_t* cr = _canvas.cr();
    const double ground = h * 0.86;
    for (const Tower& tower : k_towers) {
        const double x = tower.x * w;
        const double tw = tower.width * w;
        const double top = ground - tower.height * h;
        cairo_rectangle(cr, x, top, tw, h - top);
        if (tower.roof == 1) {
            cairo_move_to(cr, x - tw * 0.1, top);
            cairo_line_to(cr, x + tw / 2, top - tw * 1.3);
            cairo_line_to(cr, x + tw * 1.1, top);
            cairo_close_path(cr);
        } else if (tower.roof == 2) {
            cairo_arc(cr, x + tw / 2, top, tw / 2, M_PI, 2 * M_PI);
        }
        cairo_set_source_rgb(cr, 0.22, 0.10, 0.26);
        cairo_fill(cr);
        // Lit windows in a fixed pattern.
        for (double wy = top + tw * 0.4; wy < ground - 10; wy += tw * 0.55)
            for (double wx = x + tw * 0.2; wx < x + tw * 0.8; wx += tw * 0.35) {
                if (static_cast<int>(wx * 7 + wy * 3) % 5 == 0)
                    continue;
                cairo_rectangle(cr, wx, wy, tw * 0.14, tw * 0.2);
                cairo_set_source_rgba(cr, 1.0, 0.85, 0.45, 0.85);
                cairo_fill(cr);
            }
    }
    cairo_pattern_t* land = cairo_pattern_create_linear(0, ground, 0, h);
    cairo_pattern_add_color_stop_rgb(land, 0, 0.16, 0.08, 0.20);
    cairo_pattern_add_color_stop_rgb(land, 1, 0.06, 0.03, 0.10);
    cairo_rectangle(cr, 0, ground, w, h - ground);
    cairo_set_source(cr, land);
    cairo_fill(cr);
    cairo_pattern_destroy(land);
}

void CTitleCardPainter::Title(double w, double h) const
{
    cairo_t* cr = _canvas.cr();
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.21);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, k_title, &extents);
    const double x = (w - extents.width) / 2 - extents.x_bearing;
    const double y = h * 0.38;

    cairo_move_to(cr, x, y);
    cairo_text_path(cr, k_title);
    // A dark halo, then gold from light to deep, then a bright rim.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgba(cr, 0.18, 0.05, 0.20, 0.85);
    cairo_set_line_width(cr, h * 0.03);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* gold = cairo_pattern_create_linear(0, y - extents.height, 0, y);
    cairo_pattern_add_color_stop_rgb(gold, 0.0, 1.0, 0.96, 0.70);
    cairo_pattern_add_color_stop_rgb(gold, 0.5, 1.0, 0.80, 0.28);
    cairo_pattern_add_color_stop_rgb(gold, 1.0, 0.80, 0.45, 0.10);
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gold);
    cairo_set_source_rgba(cr, 1.0, 1.0, 0.9, 0.8);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);

    // The ribbon with the subtitle.
    const double ribbon_w = w * 0.44;
    const double ribbon_h = h * 0.075;
    const double rx = (w - ribbon_w) / 2;
    const double ry = y + h * 0.04;
    _canvas.RoundedRect(rx, ry, ribbon_w, ribbon_h, ribbon_h / 2);
    cairo_pattern_t* band = cairo_pattern_create_linear(0, ry, 0, ry + ribbon_h);
    cairo_pattern_add_color_stop_rgb(band, 0, 0.62, 0.16, 0.40);
    cairo_pattern_add_color_stop_rgb(band, 1, 0.40, 0.08, 0.30);
    cairo_set_source(cr, band);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(band);
    cairo_set_source_rgb(cr, 1.0, 0.82, 0.40);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, ribbon_h * 0.55);
    cairo_text_extents(cr, k_subtitle, &extents);
    cairo_move_to(cr, (w - extents.width) / 2 - extents.x_bearing, ry + ribbon_h / 2 + extents.height / 2);
    cairo_set_source_rgb(cr, 1.0, 0.95, 0.85);
    cairo_show_text(cr, k_subtitle);

    // Gems around the name.
    const CGemPainter gems(_canvas);
    const auto& chips = CGemPainter::BoardChips();
    const double spots[][3] = { { 0.12, 0.16, 0.050 }, { 0.88, 0.15, 0.050 }, { 0.20, 0.45, 0.040 },
        { 0.80, 0.46, 0.040 }, { 0.07, 0.32, 0.030 }, { 0.93, 0.31, 0.032 }, { 0.30, 0.08, 0.028 },
        { 0.70, 0.08, 0.028 }, { 0.50, 0.54, 0.036 } };
    for (std::size_t i = 0; i < std::size(spots); ++i)
        gems.Paint(spots[i][0] * w, spots[i][1] * h, spots[i][2] * h * 1.3, chips[i % chips.size()]);
}

void CTitleCardPainter::Paint() const
{
    const double w = _canvas.width();
    const double h = _canvas.height();
    Sky(w, h);
    Skyline(w, h);
    Title(w, h);
}

void CTitleCardPainter::SideStrips() const
{
    cairo_t* cr = _canvas.cr();
    const double w = _canvas.width() / 2.0;
    const double h = _canvas.height();
    for (int side = 0; side < 2; ++side) {
        const double x = side * w;
        cairo_pattern_t* fill = cairo_pattern_create_linear(x, 0, x + w, 0);
        const double inner = side == 0 ? 1.0 : 0.0;
        cairo_pattern_add_color_stop_rgb(fill, 1.0 - inner, 0.05, 0.03, 0.10);
        cairo_pattern_add_color_stop_rgb(fill, inner, 0.24, 0.12, 0.30);
        cairo_rectangle(cr, x, 0, w, h);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
        // A row of small diamonds down the strip and a gold edge towards the game.
        for (double y = 40; y < h; y += 80) {
            const double cx = x + w / 2;
            cairo_move_to(cr, cx, y - 14);
            cairo_line_to(cr, cx + 10, y);
            cairo_line_to(cr, cx, y + 14);
            cairo_line_to(cr, cx - 10, y);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 1.0, 0.80, 0.35, 0.35);
            cairo_fill(cr);
        }
        const double edge = side == 0 ? x + w - 6 : x;
        cairo_rectangle(cr, edge, 0, 6, h);
        cairo_set_source_rgb(cr, 0.85, 0.62, 0.22);
        cairo_fill(cr);
    }
}

} // namespace quarn::tools
