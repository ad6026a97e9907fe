/*
 * Draws the parts of a user interface control set with cairo, laid out as fixed cells on one
 * sheet. Sheet calls a method per cell, passing the cell's top left corner and its size, and the
 * painters share the canvas's single cairo context. Most shapes go through Body, which shades and
 * outlines the current path, or Disc, which builds a circle for it. Save and restore bracket each
 * painter's colours and line settings, but cairo keeps the path outside that state, so each
 * painter must end with a fill or stroke that consumes its path.
 */
#include "control_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

constexpr double k_pi = 3.14159265358979323846;

// Fills the current path top to bottom from light to dark and outlines it.
void Body(cairo_t* cr, double top, double bottom, const Rgba& base, double outline_width)
{
    // The gradient lies in canvas coordinates, not relative to the path, so top and bottom must be
    // the shape's own y range; outside it cairo just extends the end colours.
    cairo_pattern_t* body = cairo_pattern_create_linear(0, top, 0, bottom);
    const Rgba light = base.Shade(0.35);
    const Rgba dark = base.Shade(-0.3);
    cairo_pattern_add_color_stop_rgba(body, 0, light.r, light.g, light.b, base.a);
    cairo_pattern_add_color_stop_rgba(body, 1, dark.r, dark.g, dark.b, base.a);
    cairo_set_source(cr, body);
    // Keeps the path for the outline below; the final stroke then clears it, so callers can begin
    // a new shape at once.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern, so this only drops the local one.
    cairo_pattern_destroy(body);
    const Rgba edge = base.Shade(-0.65);
    cairo_set_source_rgba(cr, edge.r, edge.g, edge.b, 1.0);
    cairo_set_line_width(cr, outline_width);
    cairo_stroke(cr);
}

// A round body of radius r at (cx, cy), over a soft drop shadow when shadow > 0.
void Disc(cairo_t* cr, double cx, double cy, double r, const Rgba& base, double shadow)
{
    if (shadow > 0) {
        // The shadow is the same circle moved 1 right and 2 down, so callers leave a margin for
        // it. Its fill also empties the path; otherwise the next arc would be joined to this one
        // by a line.
        cairo_arc(cr, cx + 1, cy + 2, r, 0, 2 * k_pi);
        cairo_set_source_rgba(cr, 0, 0, 0, shadow);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * k_pi);
    Body(cr, cy - r, cy + r, base, 1.5);
}

} // namespace

CControlPainter::CControlPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CControlPainter::Sheet() const
{
    // The second and third arguments are cell positions that whatever reads the sheet must match.
    // Rows keep gaps between them: the groove at 48 is 16 high and ends at 64, and the fill starts
    // at 68.
    CheckBox(0, 0, 40);
    CheckMark(40, 0, 40);
    Radio(80, 0, 40, false, false);
    Radio(120, 0, 40, false, true);
    Radio(160, 0, 40, true, false);
    Groove(0, 48, 256, 16);
    Fill(0, 68, 256, 16, 0xF4A62A);
    Thumb(0, 88, 32, 0);
    Thumb(32, 88, 32, 1);
    Thumb(64, 88, 32, 2);
    Arrow(96, 88, 32, -1);
    Arrow(128, 88, 32, 1);
    Coin(160, 88, 32);
    Star(192, 88, 32);
    Glow(224, 88, 32);
    Groove(0, 128, 256, 32);
    Fill(0, 164, 256, 32, 0x3FC95A);
    Fill(0, 200, 256, 32, 0x3C8CF0);
}

void CControlPainter::CheckBox(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    _canvas.RoundedRect(x + 4, y + 5, size - 8, size - 8, 7);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    _canvas.RoundedRect(x + 3, y + 3, size - 8, size - 8, 7);
    // The gradient's end matches the box's lower edge: y + 3 plus a height of size - 8 gives y +
    // size - 5.
    Body(cr, y + 3, y + size - 5, Rgba::Hex(0xF3F0FF), 1.5);
    // The tinted recess sits 4 inside the body on all sides: for size 40 the body spans 3 to 35
    // and the recess 7 to 31.
    _canvas.RoundedRect(x + 7, y + 7, size - 16, size - 16, 4);
    cairo_set_source_rgba(cr, 0.55, 0.58, 0.78, 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CControlPainter::CheckMark(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Rebuilds the tick's path at an offset, since the shadow's stroke consumes it. The points
    // scale with size, but the line widths below are fixed.
    const auto tick = [&](double dx, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + size * 0.22 + dx, y + size * 0.5 + dy);
        cairo_line_to(cr, x + size * 0.42 + dx, y + size * 0.7 + dy);
        cairo_line_to(cr, x + size * 0.82 + dx, y + size * 0.2 + dy);
    };
    tick(0, 1.5);
    cairo_set_source_rgba(cr, 0, 0.2, 0, 0.5);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    tick(0, 0);
    cairo_set_source_rgb(cr, 0.16, 0.62, 0.22);
    cairo_set_line_width(cr, 7);
    // The path survives for the narrower, lighter stroke on top, which leaves a darker green rim 2
    // wide on either side.
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0.45, 0.9, 0.4);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CControlPainter::Radio(double x, double y, double size, bool on, bool hover) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    // The margin of 3 holds the shadow: for size 40, r is 17 and the shadow's lowest point is 20 +
    // 2 + 17 = 39, inside the cell.
    const double r = size / 2 - 3;
    Disc(cr, cx, cy, r, Rgba::Hex(hover ? 0xFFFFFF : 0xE6E2FA), 0.3);
    if (on) {
        cairo_arc(cr, cx, cy, r * 0.55, 0, 2 * k_pi);
        Body(cr, cy - r * 0.55, cy + r * 0.55, Rgba::Hex(0xE8405A), 1.0);
        _canvas.Gloss(cx - r * 0.15, cy - r * 0.25, r * 0.3, r * 0.18, -0.4, 0.8);
    }
    cairo_restore(cr);
}

void CControlPainter::Groove(double x, double y, double w, double h) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    // Insetting by 1 keeps the outline, which reaches 0.75 outside the path, within the cell. A
    // radius of half the height makes the ends fully round.
    _canvas.RoundedRect(x + 1, y + 1, w - 2, h - 2, (h - 2) / 2);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
    // Dark above and lighter below, the reverse of Body, so the bar looks sunken.
    cairo_pattern_add_color_stop_rgba(fill, 0, 0.05, 0.06, 0.16, 0.95);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.18, 0.2, 0.36, 0.95);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 0.75, 0.82, 1.0, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CControlPainter::Fill(double x, double y, double w, double h, std::uint32_t rgb) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    // The inset lets a fill lie inside a groove of the same size with the groove's rim still
    // showing. A height of 32 gives a bar 24 high, and 16 gives one 12 high.
    const double inset = h > 20 ? 4 : 2;
    _canvas.RoundedRect(x + inset, y + inset, w - 2 * inset, h - 2 * inset, (h - 2 * inset) / 2);
    Body(cr, y + inset, y + h - inset, Rgba::Hex(rgb), 1.0);
    // A pale strip over the upper part of the bar. Its width is w - 2 * inset - 6, so a tall bar
    // must be wider than 14 and a low one wider than 10 for it to stay positive.
    _canvas.RoundedRect(
        x + inset + 3, y + inset + 1.5, w - 2 * inset - 6, (h - 2 * inset) * 0.4, (h - 2 * inset) * 0.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.4);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CControlPainter::Thumb(double x, double y, double size, int state) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    const double r = size / 2 - 3;
    Rgba base = Rgba::Hex(0xFFC83C);
    // State 1 is lighter and 2 darker with a weaker gloss; other values keep the plain colour.
    if (state == 1)
        base = base.Shade(0.3);
    else if (state == 2)
        base = base.Shade(-0.25);
    Disc(cr, cx, cy, r, base, 0.35);
    _canvas.Gloss(cx - r * 0.2, cy - r * 0.35, r * 0.55, r * 0.3, -0.3, state == 2 ? 0.4 : 0.8);
    cairo_restore(cr);
}

void CControlPainter::Arrow(double x, double y, double size, int direction) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    const double r = size / 2 - 3;
    Disc(cr, cx, cy, r, Rgba::Hex(0x4C6FE0), 0);
    // The sign mirrors only the x offsets: -1 points left, 1 right, and 0 would flatten the
    // triangle to a line. For the left arrow at x 96, size 32, the centre is 112 and r is 13, so
    // the tip is at 105.5 and the back edge at 115.9.
    const double d = direction;
    cairo_new_path(cr);
    cairo_move_to(cr, cx + d * r * 0.5, cy);
    cairo_line_to(cr, cx - d * r * 0.3, cy - r * 0.5);
    cairo_line_to(cr, cx - d * r * 0.3, cy + r * 0.5);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CControlPainter::Coin(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    // A margin of 2 is enough here because the disc is drawn without a shadow.
    const double r = size / 2 - 2;
    Disc(cr, cx, cy, r, Rgba::Hex(0xF5C030), 0);
    cairo_arc(cr, cx, cy, r * 0.62, 0, 2 * k_pi);
    cairo_set_source_rgba(cr, 0.6, 0.38, 0.02, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    _canvas.Gloss(cx - r * 0.3, cy - r * 0.35, r * 0.4, r * 0.22, -0.5, 0.8);
    cairo_restore(cr);
}

void CControlPainter::Star(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    // Moved down by 1 because the lower points reach only about 0.81 of the outer radius. For size
    // 32 the star then spans roughly 3 to 28.3 instead of 2 to 27.3.
    const double cy = y + size / 2 + 1;
    const double outer = size / 2 - 2;
    const double inner = outer * 0.45;
    cairo_new_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up since y grows downwards; even ones
        // are tips and odd ones notches. With the path empty, the first line_to acts as a move_to.
        const double a = -k_pi / 2 + i * k_pi / 5;
        const double r = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Body(cr, cy - outer, cy + outer, Rgba::Hex(0xFFD43A), 1.5);
    cairo_restore(cr);
}

void CControlPainter::Glow(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, size / 2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.9, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, 1, 0.9, 0.5, 0.6);
    // Alpha reaches zero at size / 2, the distance to the middle of each side, so the square
    // filled below shows no edges and its corners stay clear.
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.7, 0.2, 0);
    cairo_set_source(cr, glow);
    cairo_rectangle(cr, x, y, size, size);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
}

} // namespace quarn::tools
