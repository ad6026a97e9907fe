#include "ball_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

// A star of `points` tips from the top, tips at outer and notches at inner.
void StarPath(cairo_t* cr, int points, double cx, double cy, double outer, double inner)
{
    for (int i = 0; i < 2 * points; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = -M_PI / 2 + M_PI * i / points;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

} // namespace

CBallPainter::CBallPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

const std::vector<CBallPainter::Bonus>& CBallPainter::BonusChips()
{
    static const std::vector<Bonus> bonuses = {
        { Sign::hammer, Rgba::Hex(0xB8642A) },
        { Sign::bomb, Rgba::Hex(0x4A5A78) },
        { Sign::fireball, Rgba::Hex(0xE8451E) },
        { Sign::clock, Rgba::Hex(0x179C8F) },
        { Sign::lightning, Rgba::Hex(0x6A3FD0) },
        { Sign::burst, Rgba::Hex(0xC0183F) },
        { Sign::mixer, Rgba::Hex(0x3C9A2A) },
        { Sign::star, Rgba::Hex(0xD9A400) },
    };
    return bonuses;
}

void CBallPainter::Sphere(double cx, double cy, double radius, const Rgba& color) const
{
    cairo_t* cr = _canvas.cr();
    for (int ring = 3; ring >= 0; --ring) {
        cairo_arc(cr, cx + 1.0, cy + 2.5, radius + ring, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.09);
        cairo_fill(cr);
    }
    cairo_pattern_t* body
        = cairo_pattern_create_radial(cx - radius * 0.35, cy - radius * 0.4, radius * 0.1, cx, cy, radius);
    const Rgba light = color.Shade(0.45);
    const Rgba dark = color.Shade(-0.45);
    cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(body, 0.55, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(body, 1, dark.r, dark.g, dark.b);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    _canvas.SetColor(color.Shade(-0.65));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    _canvas.Gloss(cx - radius * 0.3, cy - radius * 0.5, radius * 0.45, radius * 0.22, 0, 0.8);
}

void CBallPainter::SignPath(Sign sign, double cx, double cy, double s) const
{
    cairo_t* cr = _canvas.cr();
    cairo_new_path(cr);
    switch (sign) {
    case Sign::hammer:
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -M_PI / 4);
        cairo_rectangle(cr, -s * 0.55, -s * 0.62, s * 1.1, s * 0.42);
        cairo_rectangle(cr, -s * 0.12, -s * 0.2, s * 0.24, s * 0.9);
        cairo_restore(cr);
        break;
    case Sign::bomb:
        cairo_arc(cr, cx - s * 0.08, cy + s * 0.1, s * 0.5, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_rectangle(cr, cx + s * 0.12, cy - s * 0.55, s * 0.26, s * 0.3);
        break;
    case Sign::fireball:
        // A flame: a tall tongue with a shorter one on each side.
        cairo_move_to(cr, cx, cy - s * 0.8);
        cairo_curve_to(
            cr, cx + s * 0.12, cy - s * 0.45, cx + s * 0.3, cy - s * 0.3, cx + s * 0.34, cy - s * 0.05);
        cairo_curve_to(
            cr, cx + s * 0.42, cy - s * 0.25, cx + s * 0.5, cy - s * 0.35, cx + s * 0.48, cy - s * 0.5);
        cairo_curve_to(cr, cx + s * 0.72, cy - s * 0.15, cx + s * 0.62, cy + s * 0.6, cx, cy + s * 0.62);
        cairo_curve_to(
            cr, cx - s * 0.62, cy + s * 0.6, cx - s * 0.72, cy - s * 0.15, cx - s * 0.48, cy - s * 0.5);
        cairo_curve_to(
            cr, cx - s * 0.5, cy - s * 0.35, cx - s * 0.42, cy - s * 0.25, cx - s * 0.34, cy - s * 0.05);
        cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.3, cx - s * 0.12, cy - s * 0.45, cx, cy - s * 0.8);
        cairo_close_path(cr);
        break;
    case Sign::clock:
        cairo_arc(cr, cx, cy, s * 0.62, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        // The hands are cut out of the face (even-odd fill).
        cairo_arc_negative(cr, cx, cy, s * 0.45, 2 * M_PI, 0);
        cairo_new_sub_path(cr);
        cairo_rectangle(cr, cx - s * 0.06, cy - s * 0.38, s * 0.12, s * 0.44);
        cairo_new_sub_path(cr);
        cairo_rectangle(cr, cx - s * 0.06, cy - s * 0.06, s * 0.34, s * 0.12);
        break;
    case Sign::lightning: {
        const double xs[] = { 0.12, -0.42, -0.02, -0.18, 0.42, 0.02, 0.2 };
        const double ys[] = { -0.78, 0.08, 0.08, 0.78, -0.12, -0.12, -0.78 };
        cairo_move_to(cr, cx + xs[0] * s, cy + ys[0] * s);
        for (int i = 1; i < 7; ++i)
            cairo_line_to(cr, cx + xs[i] * s, cy + ys[i] * s);
        cairo_close_path(cr);
        break;
    }
    case Sign::burst:
        StarPath(cr, 8, cx, cy, s * 0.78, s * 0.38);
        break;
    case Sign::mixer:
        // Two arrows chasing each other round a circle.
        for (int half = 0; half < 2; ++half) {
            const double from = half * M_PI + 0.25;
            const double to = from + M_PI - 0.6;
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, s * 0.6, from, to);
            cairo_arc_negative(cr, cx, cy, s * 0.34, to, from);
            cairo_close_path(cr);
            const double tip = to + 0.5;
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx + s * 0.78 * std::cos(to), cy + s * 0.78 * std::sin(to));
            cairo_line_to(cr, cx + s * 0.47 * std::cos(tip), cy + s * 0.47 * std::sin(tip));
            cairo_line_to(cr, cx + s * 0.16 * std::cos(to), cy + s * 0.16 * std::sin(to));
            cairo_close_path(cr);
        }
        break;
    case Sign::star:
        StarPath(cr, 5, cx, cy, s * 0.75, s * 0.32);
        break;
    }
}

void CBallPainter::BonusChip(double cx, double cy, double radius, const Bonus& bonus) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    Sphere(cx, cy, radius, bonus.color);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // The sign sits a little raised: a dark copy below it, then the white sign.
    cairo_save(cr);
    cairo_translate(cr, 0.8, 1.4);
    SignPath(bonus.sign, cx, cy, radius * 0.7);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    SignPath(bonus.sign, cx, cy, radius * 0.7);
    cairo_set_source_rgb(cr, 1.0, 0.98, 0.92);
    cairo_fill(cr);
    if (bonus.sign == Sign::fireball) {
        // A hotter flame inside the white one.
        SignPath(Sign::fireball, cx, cy + radius * 0.16, radius * 0.4);
        cairo_set_source_rgb(cr, 1.0, 0.62, 0.12);
        cairo_fill(cr);
    }
    if (bonus.sign == Sign::bomb) {
        cairo_move_to(cr, cx + radius * 0.18, cy - radius * 0.42);
        cairo_curve_to(cr, cx + radius * 0.3, cy - radius * 0.6, cx + radius * 0.45, cy - radius * 0.5,
            cx + radius * 0.5, cy - radius * 0.62);
        cairo_set_line_width(cr, 2.0);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void CBallPainter::PuzzleChip(double cx, double cy, double radius) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double h = radius * 0.62; // half the square's side
    const double k = radius * 0.26; // the knobs' radius
    auto path = [&](double x, double y) {
        cairo_new_path(cr);
        cairo_move_to(cr, x - h, y - h);
        cairo_line_to(cr, x - k, y - h);
        cairo_arc(cr, x, y - h - k * 0.55, k, M_PI * 0.7, M_PI * 2.3); // knob on top
        cairo_line_to(cr, x + h, y - h);
        cairo_line_to(cr, x + h, y - k);
        cairo_arc(cr, x + h + k * 0.55, y, k, M_PI * 1.2, M_PI * 2.8); // knob on the right
        cairo_line_to(cr, x + h, y + h);
        cairo_line_to(cr, x + k, y + h);
        cairo_arc_negative(cr, x, y + h - k * 0.55, k, M_PI * 0.3, M_PI * 0.7 - 2 * M_PI); // socket below
        cairo_line_to(cr, x - h, y + h);
        cairo_close_path(cr);
    };
    const double x = cx - k * 0.3;
    const double y = cy + k * 0.3;
    path(x + 1.0, y + 2.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_fill(cr);
    path(x, y);
    cairo_pattern_t* gold = cairo_pattern_create_linear(x - h, y - h, x + h, y + h);
    cairo_pattern_add_color_stop_rgb(gold, 0, 1.0, 0.93, 0.55);
    cairo_pattern_add_color_stop_rgb(gold, 0.5, 0.95, 0.72, 0.15);
    cairo_pattern_add_color_stop_rgb(gold, 1, 0.7, 0.45, 0.05);
    cairo_set_source(cr, gold);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gold);
    cairo_set_source_rgb(cr, 0.45, 0.28, 0.02);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CBallPainter::MultiChip(double cx, double cy, double radius) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    Sphere(cx, cy, radius, Rgba::Hex(0xFFFFFF));
    const std::uint32_t colors[] = { 0xE0283C, 0xF58A1F, 0xF7D21E, 0x2DBE4E, 0x2F7BEA, 0xA444E0 };
    for (int i = 0; i < 6; ++i) {
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, radius * 0.82, -M_PI / 2 + i * M_PI / 3, -M_PI / 2 + (i + 1) * M_PI / 3);
        cairo_close_path(cr);
        _canvas.SetColor(Rgba::Hex(colors[i], 0.85));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, radius * 0.3, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
}

void CBallPainter::BombChip(double cx, double cy, double radius) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    const double r = radius * 0.72;
    const double y = cy + radius * 0.22;
    const double spark_radius = 5.0;
    Sphere(cx, y, r, Rgba::Hex(0x2B2B33));
    cairo_rectangle(cr, cx + r * 0.25, y - r * 1.08, r * 0.36, r * 0.3);
    cairo_set_source_rgb(cr, 0.45, 0.45, 0.5);
    cairo_fill(cr);
    cairo_move_to(cr, cx + r * 0.43, y - r * 1.08);
    cairo_curve_to(cr, cx + r * 0.5, y - r * 1.35, cx + r * 0.75, y - r * 1.3, cx + r * 0.85, y - r * 1.42);
    cairo_set_source_rgb(cr, 0.85, 0.75, 0.55);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    cairo_pattern_t* spark = cairo_pattern_create_radial(
        cx + r * 0.85, y - r * 1.42, 0, cx + r * 0.85, y - r * 1.42, spark_radius);
    cairo_pattern_add_color_stop_rgba(spark, 0, 1, 1, 0.7, 1);
    cairo_pattern_add_color_stop_rgba(spark, 0.4, 1, 0.6, 0.1, 0.9);
    cairo_pattern_add_color_stop_rgba(spark, 1, 1, 0.3, 0, 0);
    cairo_arc(cr, cx + r * 0.85, y - r * 1.42, spark_radius, 0, 2 * M_PI);
    cairo_set_source(cr, spark);
    cairo_fill(cr);
    cairo_pattern_destroy(spark);
    // A red band warns that it blows up.
    cairo_arc(cr, cx, y, r * 0.62, M_PI * 0.1, M_PI * 0.9);
    cairo_set_source_rgba(cr, 0.9, 0.15, 0.1, 0.9);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CBallPainter::SelectRing(double cx, double cy, double radius) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    for (int ring = 3; ring >= 1; --ring) {
        cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1.0, 0.85, 0.3, 0.12 + 0.05 * (3 - ring));
        cairo_set_line_width(cr, 2.0 + 2.0 * ring);
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1.0, 0.9, 0.45);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void CBallPainter::HoverRing(double cx, double cy, double radius) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
    cairo_set_line_width(cr, 5.0);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace quarn::tools
