#include "field_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

constexpr double k_inset = 1.0; // the cell's outer pixel stays clear for filtering

} // namespace

CFieldPainter::CFieldPainter(const CArtCanvas& canvas, double size)
    : _canvas(canvas)
    , _size(size)
{
}

void CFieldPainter::Floor(double x, double y, bool dark) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double s = _size - 2 * k_inset;
    _canvas.RoundedRect(x + k_inset, y + k_inset, s, s, 7);
    cairo_pattern_t* fill = cairo_pattern_create_linear(x, y, x, y + _size);
    const Rgba top = dark ? Rgba::Hex(0x2E3C66, 0.72) : Rgba::Hex(0x4F66A0, 0.66);
    const Rgba bottom = dark ? Rgba::Hex(0x1D2747, 0.78) : Rgba::Hex(0x34467A, 0.72);
    cairo_pattern_add_color_stop_rgba(fill, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(fill, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    _canvas.RoundedRect(x + k_inset + 1.5, y + k_inset + 1.5, s - 3, s - 3, 6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CFieldPainter::PuzzleLayer(double x, double y, int layer) const
{
    static const std::uint32_t metals[3][3] = {
        { 0xF0B47A, 0xC87533, 0x7A3E12 }, // bronze
        { 0xF4F7FA, 0xAEB8C4, 0x5E6874 }, // silver
        { 0xFFF0A0, 0xE8B923, 0x8A6200 }, // gold
    };
    const std::uint32_t* metal = metals[(layer < 1 ? 1 : layer > 3 ? 3 : layer) - 1];
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double inset = k_inset + 2;
    const double s = _size - 2 * inset;
    _canvas.RoundedRect(x + inset, y + inset, s, s, 8);
    cairo_pattern_t* fill = cairo_pattern_create_linear(x, y, x + _size, y + _size);
    const Rgba light = Rgba::Hex(metal[0]);
    const Rgba mid = Rgba::Hex(metal[1]);
    const Rgba dark = Rgba::Hex(metal[2]);
    cairo_pattern_add_color_stop_rgb(fill, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(fill, 0.55, mid.r, mid.g, mid.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    _canvas.SetColor(dark);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);

    // An engraved jigsaw seam across the plate, and one dot per layer.
    const double cx = x + _size / 2;
    const double cy = y + _size / 2;
    const double k = _size * 0.09;
    cairo_move_to(cr, x + inset + 4, cy);
    cairo_line_to(cr, cx - k, cy);
    cairo_arc(cr, cx, cy - k * 0.6, k, M_PI * 0.8, M_PI * 2.2);
    cairo_line_to(cr, x + _size - inset - 4, cy);
    cairo_move_to(cr, cx, y + inset + 4);
    cairo_line_to(cr, cx, cy - k * 2.4);
    cairo_move_to(cr, cx, cy + k * 0.6);
    cairo_line_to(cr, cx, y + _size - inset - 4);
    _canvas.SetColor(dark.WithAlpha(0.7));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    for (int i = 0; i < layer; ++i) {
        cairo_arc(cr, x + inset + 7 + i * 7, y + _size - inset - 7, 2.2, 0, 2 * M_PI);
        _canvas.SetColor(dark);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void CFieldPainter::FillTile(double x, double y, cairo_pattern_t* pattern) const
{
    cairo_t* cr = _canvas.cr();
    const double s = _size - 2 * k_inset;
    _canvas.RoundedRect(x + k_inset, y + k_inset, s, s, 7);
    cairo_set_source(cr, pattern);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
}

void CFieldPainter::Shine(double x, double y) const
{
    cairo_pattern_t* band = cairo_pattern_create_linear(x, y + _size, x + _size, y);
    cairo_pattern_add_color_stop_rgba(band, 0.25, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 1, 1, 0.9, 0.55);
    cairo_pattern_add_color_stop_rgba(band, 0.75, 1, 1, 1, 0);
    FillTile(x, y, band);
}

void CFieldPainter::Glow(double x, double y) const
{
    const double c = _size / 2;
    cairo_pattern_t* glow
        = cairo_pattern_create_radial(x + c, y + c, _size * 0.15, x + c, y + c, _size * 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.4, 0);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.8, 0.2, 0.75);
    FillTile(x, y, glow);
}

void CFieldPainter::BorderEdge(double x, double y) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double w = _size * 0.3;
    const double left = x + _size - k_inset - w;
    cairo_rectangle(cr, left, y + k_inset, w, _size - 2 * k_inset);
    cairo_pattern_t* wood = cairo_pattern_create_linear(left, 0, left + w, 0);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.45, 0.25, 0.1);
    cairo_pattern_add_color_stop_rgb(wood, 0.5, 0.85, 0.6, 0.3);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.5, 0.3, 0.12);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    for (int i = 0; i < 2; ++i) {
        cairo_arc(cr, left + w / 2, y + _size * (0.25 + 0.5 * i), 2.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 1.0, 0.85, 0.4);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void CFieldPainter::BorderCorner(double x, double y) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    // The edges' bars run along the cell's right and bottom sides of their own
    // cells; the corner joins them in a square rounded on its outer side.
    const double w = _size * 0.3;
    const double right = x + _size - k_inset;
    const double bottom = y + _size - k_inset;
    const double round = w * 0.7;
    cairo_move_to(cr, right, bottom);
    cairo_line_to(cr, right - w, bottom);
    cairo_line_to(cr, right - w, bottom - w + round);
    cairo_arc(cr, right - w + round, bottom - w + round, round, M_PI, M_PI * 1.5);
    cairo_line_to(cr, right, bottom - w);
    cairo_close_path(cr);
    cairo_pattern_t* wood = cairo_pattern_create_radial(right, bottom, 0, right, bottom, w * 1.4);
    cairo_pattern_add_color_stop_rgb(wood, 0, 0.85, 0.6, 0.3);
    cairo_pattern_add_color_stop_rgb(wood, 1, 0.45, 0.25, 0.1);
    cairo_set_source(cr, wood);
    cairo_fill(cr);
    cairo_pattern_destroy(wood);
    cairo_arc(cr, right - w / 2, bottom - w / 2, 3.0, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1.0, 0.85, 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CFieldPainter::Chain(double x0, double y0, double x1, double y1) const
{
    cairo_t* cr = _canvas.cr();
    const double length = std::hypot(x1 - x0, y1 - y0);
    const double angle = std::atan2(y1 - y0, x1 - x0);
    const int links = 6;
    const double step = length / links;
    for (int i = 0; i < links; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x0 + (x1 - x0) * (i + 0.5) / links, y0 + (y1 - y0) * (i + 0.5) / links);
        cairo_rotate(cr, angle);
        // Links alternate between face-on rings and edge-on bars.
        if (i % 2 == 0)
            cairo_scale(cr, step * 0.62, step * 0.36);
        else
            cairo_scale(cr, step * 0.62, step * 0.12);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.24);
        cairo_set_line_width(cr, 4.0);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 0.75, 0.77, 0.82);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
}

void CFieldPainter::Lock(double x, double y, int locks) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double a = k_inset + 6;
    const double b = _size - k_inset - 6;
    Chain(x + a, y + a, x + b, y + b);
    if (locks >= 2)
        Chain(x + b, y + a, x + a, y + b);
    // The padlock.
    const double cx = x + _size / 2;
    const double cy = y + _size / 2 + 3;
    cairo_arc(cr, cx, cy - 6, 5.5, M_PI, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.6);
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    _canvas.RoundedRect(cx - 8.5, cy - 6, 17, 13, 2.5);
    cairo_pattern_t* brass = cairo_pattern_create_linear(cx, cy - 6, cx, cy + 7);
    cairo_pattern_add_color_stop_rgb(brass, 0, 1.0, 0.85, 0.35);
    cairo_pattern_add_color_stop_rgb(brass, 1, 0.7, 0.45, 0.05);
    cairo_set_source(cr, brass);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(brass);
    cairo_set_source_rgb(cr, 0.4, 0.25, 0.0);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, 1.8, 0, 2 * M_PI);
    cairo_rectangle(cr, cx - 0.8, cy, 1.6, 3.5);
    cairo_set_source_rgb(cr, 0.25, 0.15, 0.0);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CFieldPainter::Cracks(double x, double y, double alpha) const
{
    cairo_t* cr = _canvas.cr();
    const double lines[][4] = { { 0.2, 0.25, 0.45, 0.45 }, { 0.45, 0.45, 0.78, 0.3 },
        { 0.45, 0.45, 0.4, 0.8 }, { 0.4, 0.8, 0.22, 0.7 }, { 0.78, 0.3, 0.82, 0.62 } };
    for (const auto& l : lines) {
        cairo_move_to(cr, x + _size * l[0], y + _size * l[1]);
        cairo_line_to(cr, x + _size * l[2], y + _size * l[3]);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

void CFieldPainter::Ice(double x, double y, int layers) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double s = _size - 2 * k_inset;
    _canvas.RoundedRect(x + k_inset, y + k_inset, s, s, 9);
    if (layers <= 0) {
        // Thin frost: a pale sheet, a white rim and cracks.
        cairo_set_source_rgba(cr, 0.85, 0.93, 1.0, 0.28);
        cairo_fill(cr);
        _canvas.RoundedRect(x + k_inset + 1, y + k_inset + 1, s - 2, s - 2, 8);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        Cracks(x, y, 0.75);
        cairo_restore(cr);
        return;
    }
    const double opacity = 0.25 + 0.15 * layers;
    cairo_pattern_t* block = cairo_pattern_create_linear(x, y, x + _size, y + _size);
    cairo_pattern_add_color_stop_rgba(block, 0, 0.8, 0.95, 1.0, opacity + 0.1);
    cairo_pattern_add_color_stop_rgba(block, 1, 0.35, 0.65, 0.95, opacity);
    cairo_set_source(cr, block);
    cairo_fill(cr);
    cairo_pattern_destroy(block);
    // One frosted band inside the other per layer.
    for (int i = 0; i < layers; ++i) {
        const double inset = k_inset + 1.5 + i * 5.0;
        _canvas.RoundedRect(x + inset, y + inset, _size - 2 * inset, _size - 2 * inset, 8);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75 - 0.12 * i);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
    }
    Cracks(x, y, 0.5);
    cairo_move_to(cr, x + _size * 0.18, y + _size * 0.38);
    cairo_line_to(cr, x + _size * 0.38, y + _size * 0.18);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_set_line_width(cr, 3.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace quarn::tools
