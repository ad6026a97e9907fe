#include "gem_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

constexpr double k_table_scale = 0.52; // the table's size against the outline
constexpr double k_light_x = -0.6; // light from the top left, unit length
constexpr double k_light_y = -0.8;

std::vector<CGemPainter::Point> Regular(int corners, double cx, double cy, double radius, double turn)
{
    std::vector<CGemPainter::Point> out;
    for (int i = 0; i < corners; ++i) {
        const double angle = -M_PI / 2 + turn + 2 * M_PI * i / corners;
        out.push_back({ cx + radius * std::cos(angle), cy + radius * std::sin(angle) });
    }
    return out;
}

} // namespace

CGemPainter::CGemPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

const std::vector<CGemPainter::Gem>& CGemPainter::Chips()
{
    static const std::vector<Gem> chips = {
        { Shape::round, Rgba::Hex(0xE0283C) }, // ruby
        { Shape::hexagon, Rgba::Hex(0xF58A1F) }, // amber
        { Shape::star, Rgba::Hex(0xF7D21E) }, // topaz
        { Shape::octagon, Rgba::Hex(0x2DBE4E) }, // emerald
        { Shape::diamond, Rgba::Hex(0x2F7BEA) }, // sapphire
        { Shape::triangle, Rgba::Hex(0xA444E0) }, // amethyst
    };
    return chips;
}

const std::vector<CGemPainter::Gem>& CGemPainter::BoardChips()
{
    static const std::vector<Gem> chips = [] {
        std::vector<Gem> all = Chips();
        all.push_back({ Shape::square, Rgba::Hex(0xC9CED6) }); // moonstone
        all.push_back({ Shape::heart, Rgba::Hex(0xFF5FA2) }); // rose quartz
        all.push_back({ Shape::pentagon, Rgba::Hex(0x2CD3D9) }); // aquamarine
        return all;
    }();
    return chips;
}

std::vector<CGemPainter::Point> CGemPainter::Corners(Shape shape, double cx, double cy, double radius)
{
    switch (shape) {
    case Shape::round:
        return Regular(10, cx, cy, radius, 0);
    case Shape::octagon:
        return Regular(8, cx, cy, radius, M_PI / 8);
    case Shape::triangle: {
        // Lowered so that the triangle's weight sits in the middle of the cell.
        std::vector<Point> out = Regular(3, cx, cy + radius * 0.18, radius * 1.12, 0);
        return out;
    }
    case Shape::diamond: {
        std::vector<Point> out = Regular(4, cx, cy, radius, 0);
        for (Point& p : out)
            p.x = cx + (p.x - cx) * 0.82;
        return out;
    }
    case Shape::hexagon:
        return Regular(6, cx, cy, radius, M_PI / 6);
    case Shape::square: {
        // A cushion cut: a square with its corners taken off.
        std::vector<Point> out;
        const double side = radius * 0.86;
        const double cut = radius * 0.28;
        const double xs[8] = { -side + cut, side - cut, side, side, side - cut, -side + cut, -side, -side };
        const double ys[8] = { -side, -side, -side + cut, side - cut, side, side, side - cut, -side + cut };
        for (int i = 0; i < 8; ++i)
            out.push_back({ cx + xs[i], cy + ys[i] });
        return out;
    }
    case Shape::heart: {
        // The classic heart curve, sampled from the top notch clockwise.
        std::vector<Point> out;
        const int samples = 20;
        for (int i = 0; i < samples; ++i) {
            const double t = M_PI - 2 * M_PI * i / samples;
            const double x = 16 * std::pow(std::sin(t), 3);
            const double y = 13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t);
            out.push_back({ cx + x * radius / 16.5, cy - (y + 2.5) * radius / 16.5 });
        }
        return out;
    }
    case Shape::pentagon:
        return Regular(5, cx, cy + radius * 0.06, radius * 1.04, 0);
    case Shape::star: {
        std::vector<Point> out;
        for (int i = 0; i < 10; ++i) {
            const double r = (i % 2 == 0) ? radius * 1.06 : radius * 0.5;
            const double angle = -M_PI / 2 + M_PI * i / 5;
            out.push_back({ cx + r * std::cos(angle), cy + 0.04 * radius + r * std::sin(angle) });
        }
        return out;
    }
    }
    return {};
}

void CGemPainter::OutlinePath(const Gem& gem, double cx, double cy, double radius) const
{
    cairo_t* cr = _canvas.cr();
    cairo_new_path(cr);
    if (gem.shape == Shape::round) {
        cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
        cairo_close_path(cr);
        return;
    }
    const std::vector<Point> corners = Corners(gem.shape, cx, cy, radius);
    cairo_move_to(cr, corners[0].x, corners[0].y);
    for (std::size_t i = 1; i < corners.size(); ++i)
        cairo_line_to(cr, corners[i].x, corners[i].y);
    cairo_close_path(cr);
}

void CGemPainter::Paint(double cx, double cy, double radius, const Gem& gem) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // A soft shadow: the outline a little lower, widened in faint rings.
    for (int ring = 3; ring >= 0; --ring) {
        OutlinePath(gem, cx + 1.0, cy + 2.5, radius);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.10);
        cairo_set_line_width(cr, 1.0 + 2.0 * ring);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }

    // The body, then the facets between the outline and the table, lit by their direction.
    OutlinePath(gem, cx, cy, radius);
    _canvas.SetColor(gem.color.Shade(-0.15));
    cairo_fill(cr);
    const std::vector<Point> outer
        = Corners(gem.shape, cx, cy, radius * (gem.shape == Shape::round ? 0.97 : 1.0));
    std::vector<Point> inner;
    for (const Point& p : outer)
        inner.push_back({ cx + (p.x - cx) * k_table_scale - radius * 0.04,
            cy + (p.y - cy) * k_table_scale - radius * 0.05 });
    const std::size_t n = outer.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const double mx = (outer[i].x + outer[j].x) / 2 - cx;
        const double my = (outer[i].y + outer[j].y) / 2 - cy;
        const double length = std::hypot(mx, my);
        const double light = length > 0 ? (mx * k_light_x + my * k_light_y) / length : 0;
        cairo_new_path(cr);
        cairo_move_to(cr, outer[i].x, outer[i].y);
        cairo_line_to(cr, outer[j].x, outer[j].y);
        cairo_line_to(cr, inner[j].x, inner[j].y);
        cairo_line_to(cr, inner[i].x, inner[i].y);
        cairo_close_path(cr);
        _canvas.SetColor(gem.color.Shade(light > 0 ? 0.45 * light : 0.55 * light));
        cairo_fill_preserve(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }

    // The table: lighter towards the light.
    cairo_new_path(cr);
    cairo_move_to(cr, inner[0].x, inner[0].y);
    for (std::size_t i = 1; i < n; ++i)
        cairo_line_to(cr, inner[i].x, inner[i].y);
    cairo_close_path(cr);
    cairo_pattern_t* table = cairo_pattern_create_linear(
        cx - radius * 0.5, cy - radius * 0.5, cx + radius * 0.4, cy + radius * 0.4);
    const Rgba bright = gem.color.Shade(0.35);
    const Rgba deep = gem.color.Shade(-0.05);
    cairo_pattern_add_color_stop_rgba(table, 0, bright.r, bright.g, bright.b, 1);
    cairo_pattern_add_color_stop_rgba(table, 1, deep.r, deep.g, deep.b, 1);
    cairo_set_source(cr, table);
    cairo_fill(cr);
    cairo_pattern_destroy(table);

    // The rim.
    OutlinePath(gem, cx, cy, radius);
    _canvas.SetColor(gem.color.Shade(-0.6));
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);

    // A glossy highlight and a glint.
    _canvas.Gloss(cx - radius * 0.28, cy - radius * 0.38, radius * 0.36, radius * 0.18, -M_PI / 6, 0.85);
    cairo_arc(cr, cx + radius * 0.22, cy + radius * 0.2, radius * 0.06, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);

    cairo_restore(cr);
}

} // namespace quarn::tools
