#include "ribbon_painter.h"

#include <cairo.h>

namespace quarn::tools {

CRibbonPainter::CRibbonPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CRibbonPainter::Sheet() const
{
    Ribbon(0, 0, 96, 32, Rgba::Hex(0x2E9E4F), "NEW");
    Ribbon(0, 32, 96, 32, Rgba::Hex(0x2F6FD6), "UPDATE");
    Ribbon(0, 64, 96, 32, Rgba::Hex(0xD63A3A), "SALE");
}

void CRibbonPainter::Ribbon(double x, double y, double w, double h, const Rgba& color, const char* word) const
{
    cairo_t* cr = _canvas.cr();
    const double notch = h * 0.3;
    const double top = y + h * 0.1;
    const double bottom = y + h * 0.9;
    // The band, its ends cut in like a swallow's tail.
    cairo_move_to(cr, x + 1, top);
    cairo_line_to(cr, x + w - 1, top);
    cairo_line_to(cr, x + w - 1 - notch, y + h / 2);
    cairo_line_to(cr, x + w - 1, bottom);
    cairo_line_to(cr, x + 1, bottom);
    cairo_line_to(cr, x + 1 + notch, y + h / 2);
    cairo_close_path(cr);
    _canvas.SetVerticalGradient(top, bottom, color.Shade(0.3).WithAlpha(1), color.Shade(-0.35).WithAlpha(1));
    cairo_fill_preserve(cr);
    _canvas.SetColor(color.Shade(-0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, h * 0.42);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, word, &extents);
    const double tx = x + (w - extents.width) / 2 - extents.x_bearing;
    const double ty = y + (h - extents.height) / 2 - extents.y_bearing;
    cairo_move_to(cr, tx + 1, ty + 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
    cairo_show_text(cr, word);
    cairo_move_to(cr, tx, ty);
    cairo_set_source_rgb(cr, 1, 1, 0.95);
    cairo_show_text(cr, word);
}

} // namespace quarn::tools
