#include "sparkle_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

CSparklePainter::CSparklePainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CSparklePainter::Glint(
    double cx, double cy, double length, double width, double angle, double alpha) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    // Four points joined by curves pulled towards the centre.
    for (int i = 0; i < 4; ++i) {
        const double a = M_PI / 2 * i;
        const double tip_x = length * std::cos(a);
        const double tip_y = length * std::sin(a);
        const double next = a + M_PI / 2;
        const double mid_x = width * std::cos(a + M_PI / 4);
        const double mid_y = width * std::sin(a + M_PI / 4);
        if (i == 0)
            cairo_move_to(cr, tip_x, tip_y);
        cairo_curve_to(cr, mid_x, mid_y, mid_x, mid_y, length * std::cos(next), length * std::sin(next));
    }
    cairo_close_path(cr);
    cairo_pattern_t* fill = cairo_pattern_create_radial(0, 0, 0, 0, 0, length);
    cairo_pattern_add_color_stop_rgba(fill, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(fill, 0.35, 1.0, 0.95, 0.75, alpha * 0.9);
    cairo_pattern_add_color_stop_rgba(fill, 1, 1.0, 0.85, 0.4, 0);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    cairo_restore(cr);
}

void CSparklePainter::Frame(double cx, double cy, double radius, double phase) const
{
    cairo_t* cr = _canvas.cr();
    // Swells once per loop; a four-pointed glint looks the same after a quarter turn.
    const double swell = 0.5 - 0.5 * std::cos(2 * M_PI * phase);
    const double angle = M_PI / 2 * phase;

    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.95, 0.7, 0.25 + 0.45 * swell);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.8, 0.3, 0);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);

    const double length = radius * (0.45 + 0.5 * swell);
    Glint(cx, cy, length * 0.65, length * 0.08, angle + M_PI / 4, 0.5 + 0.3 * swell);
    Glint(cx, cy, length, length * 0.12, angle, 0.75 + 0.25 * swell);
    cairo_arc(cr, cx, cy, radius * (0.06 + 0.05 * swell), 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_fill(cr);
}

} // namespace quarn::tools
