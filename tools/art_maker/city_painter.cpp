#include "city_painter.h"

#include <cairo.h>
#include <cmath>

namespace quarn::tools {

namespace {

enum class Shape {
    none,
    hut,
    house,
    well,
    field,
    stall,
    mill,
    barn,
    tower,
    bridge,
    temple,
    fountain,
    dome,
    statue,
    lighthouse,
    clock_tower,
    cathedral,
    woodshed,
    wall,
    gate,
    harbour,
    shipyard,
    garden
};

struct Kind {
    Shape shape;
    std::uint32_t wall;
    std::uint32_t roof;
    double width; // of the cell at the top level
};

// The town's buildings, epoch by epoch (the epochs data's order): a village,
// crafts, trade, defence, learning, the sea, the great buildings, and last
// what crowns the finished game.
const Kind k_kinds[CCityPainter::k_sheets][CCityPainter::k_per_epoch] = {
    { { Shape::hut, 0xC9A46A, 0xD8B04A, 0.62 }, { Shape::well, 0x9A9A94, 0x8A4B2A, 0.5 },
        { Shape::field, 0x8A6A3A, 0xE0C040, 0.9 }, { Shape::woodshed, 0x9A6A3A, 0x6A4A2A, 0.62 } },
    { { Shape::mill, 0xE0D0B0, 0x7A5A3A, 0.8 }, { Shape::house, 0xE8D8B8, 0xB05A2A, 0.66 },
        { Shape::house, 0x7A7A80, 0x3A3A4A, 0.66 }, { Shape::cathedral, 0xE0D8C8, 0x8A4A3A, 0.6 } },
    { { Shape::stall, 0xA87A4A, 0xD04040, 0.8 }, { Shape::house, 0xC89A6A, 0x6A3A2A, 0.82 },
        { Shape::bridge, 0xA8A090, 0x4A90C8, 0.95 }, { Shape::hut, 0xB0A080, 0x8A6A3A, 0.72 } },
    { { Shape::wall, 0x9A9488, 0x6A6458, 0.9 }, { Shape::tower, 0xA09A8A, 0x5A4A6A, 0.45 },
        { Shape::barn, 0x8A7A6A, 0x4A3A3A, 0.85 }, { Shape::gate, 0x9A9488, 0x7A3A2A, 0.8 } },
    { { Shape::dome, 0xD8C8A0, 0x4A8A6A, 0.8 }, { Shape::temple, 0xE8E4D8, 0x5A6A9A, 0.85 },
        { Shape::house, 0xB08A5A, 0x5A5A5A, 0.75 }, { Shape::fountain, 0xC0C0C8, 0x60B0F0, 0.72 } },
    { { Shape::harbour, 0x8A6A4A, 0x3A70B0, 0.95 }, { Shape::lighthouse, 0xF0F0F0, 0xD03A3A, 0.42 },
        { Shape::barn, 0xA0825A, 0x6A4A3A, 0.92 }, { Shape::shipyard, 0x7A5A3A, 0xE8E0D0, 0.95 } },
    { { Shape::cathedral, 0xF0ECE4, 0x3A4A7A, 0.9 }, { Shape::dome, 0xE0D8C8, 0x8A3A3A, 0.9 },
        { Shape::temple, 0xF0E0D0, 0xB05A5A, 0.9 }, { Shape::clock_tower, 0xC8B48A, 0x3A5A3A, 0.6 } },
    { { Shape::dome, 0xF4EEDC, 0xE0B030, 0.84 }, { Shape::statue, 0xE0C050, 0xC8A030, 0.5 },
        { Shape::garden, 0x5A9A40, 0xE05A8A, 0.95 }, { Shape::none, 0, 0, 0 } },
};

void Fill(cairo_t* cr, const Rgba& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_fill_preserve(cr);
    const Rgba edge = c.Shade(-0.55);
    cairo_set_source_rgba(cr, edge.r, edge.g, edge.b, c.a);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

void Box(cairo_t* cr, double x, double y, double w, double h, const Rgba& c)
{
    cairo_rectangle(cr, x, y, w, h);
    Fill(cr, c);
}

void Gable(cairo_t* cr, double x, double y, double w, double h, const Rgba& c)
{
    cairo_move_to(cr, x - 4, y);
    cairo_line_to(cr, x + w / 2, y - h);
    cairo_line_to(cr, x + w + 4, y);
    cairo_close_path(cr);
    Fill(cr, c);
}

void Windows(cairo_t* cr, double x, double y, double w, int count, double size)
{
    const Rgba glass = Rgba::Hex(0xFFE08A);
    for (int i = 0; i < count; ++i) {
        const double wx = x + w * (i + 0.5) / count - size / 2;
        cairo_rectangle(cr, wx, y, size, size * 1.2);
        Fill(cr, glass);
    }
}

void Door(cairo_t* cr, double cx, double base, double w, double h)
{
    cairo_move_to(cr, cx - w / 2, base);
    cairo_line_to(cr, cx - w / 2, base - h + w / 2);
    cairo_arc(cr, cx, base - h + w / 2, w / 2, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + w / 2, base);
    cairo_close_path(cr);
    Fill(cr, Rgba::Hex(0x4A2E1A));
}

void Flag(cairo_t* cr, double x, double y, const Rgba& c)
{
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y - 22);
    cairo_set_source_rgb(cr, 0.25, 0.2, 0.15);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y - 22);
    cairo_line_to(cr, x + 14, y - 18);
    cairo_line_to(cr, x, y - 13);
    cairo_close_path(cr);
    Fill(cr, c);
}

void Columns(cairo_t* cr, double x, double base, double w, double h, int count, const Rgba& c)
{
    for (int i = 0; i < count; ++i) {
        const double cx = x + w * (i + 0.5) / count;
        Box(cr, cx - 3.5, base - h, 7, h, c);
    }
}

// Every shape is drawn about (0, 0) at its foot, w wide, on a 128-pixel scale;
// answers the top, where a flag goes.
double PaintShape(cairo_t* cr, const Kind& kind, double w, int level)
{
    const Rgba wall = Rgba::Hex(kind.wall);
    const Rgba roof = Rgba::Hex(kind.roof);
    const double x = -w / 2;
    switch (kind.shape) {
    case Shape::hut: {
        const double h = w * 0.45;
        cairo_arc(cr, 0, 0, w / 2, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        cairo_rectangle(cr, x, -h, w, h);
        Fill(cr, wall);
        cairo_move_to(cr, x - 6, -h + 4);
        cairo_line_to(cr, 0, -h - w * 0.55);
        cairo_line_to(cr, -x + 6, -h + 4);
        cairo_close_path(cr);
        Fill(cr, roof);
        Door(cr, 0, 0, w * 0.22, h * 0.8);
        return -h - w * 0.55;
    }
    case Shape::house:
    case Shape::barn: {
        const double floors = 1 + (level > 0 ? 1 : 0) + (kind.shape == Shape::house && level > 1 ? 1 : 0);
        const double fh = w * 0.32;
        const double h = fh * floors;
        Box(cr, x, -h, w, h, wall);
        for (int f = 0; f < floors; ++f)
            Windows(cr, x, -fh * (f + 1) + fh * 0.25, w, f == 0 ? 2 : 3, fh * 0.34);
        Gable(cr, x, -h, w, w * 0.42, roof);
        if (kind.shape == Shape::barn) {
            cairo_move_to(cr, -w * 0.18, 0);
            cairo_line_to(cr, w * 0.18, -fh * 0.8);
            cairo_move_to(cr, w * 0.18, 0);
            cairo_line_to(cr, -w * 0.18, -fh * 0.8);
            cairo_set_source_rgb(cr, 0.95, 0.9, 0.8);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
        } else {
            Box(cr, w * 0.22, -h - w * 0.36, w * 0.1, w * 0.2, wall.Shade(-0.2)); // chimney
            Door(cr, 0, 0, w * 0.18, fh * 0.62);
        }
        return -h - w * 0.42;
    }
    case Shape::well: {
        Box(cr, x + 4, -w * 0.35, w - 8, w * 0.35, wall);
        Box(cr, x + 6, -w * 0.95, 5, w * 0.62, roof);
        Box(cr, -x - 11, -w * 0.95, 5, w * 0.62, roof);
        Gable(cr, x, -w * 0.95, w, w * 0.3, roof.Shade(0.15));
        cairo_arc(cr, 0, -w * 0.5, 5, 0, 2 * M_PI);
        Fill(cr, Rgba::Hex(0x5A3A2A));
        return -w * 1.25;
    }
    case Shape::field: {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + w * 0.15, -w * 0.4);
        cairo_line_to(cr, -x - w * 0.15, -w * 0.4);
        cairo_line_to(cr, -x, 0);
        cairo_close_path(cr);
        Fill(cr, wall);
        for (int row = 0; row < 5; ++row) {
            const double y = -w * 0.06 - row * w * 0.075;
            const double inset = w * 0.15 * (row + 0.5) / 5;
            cairo_move_to(cr, x + inset + 4, y);
            cairo_line_to(cr, -x - inset - 4, y);
        }
        cairo_set_source_rgb(cr, roof.r, roof.g, roof.b);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        Box(cr, x, -10, 3, 10, Rgba::Hex(0x6A4A2A));
        Box(cr, -x - 3, -10, 3, 10, Rgba::Hex(0x6A4A2A));
        return -w * 0.45;
    }
    case Shape::stall: {
        Box(cr, x + 6, -w * 0.3, w - 12, w * 0.3, wall);
        Box(cr, x + 6, -w * 0.72, 4, w * 0.42, wall.Shade(-0.3));
        Box(cr, -x - 10, -w * 0.72, 4, w * 0.42, wall.Shade(-0.3));
        const int stripes = 6;
        for (int i = 0; i < stripes; ++i) {
            const double sx = x + w * i / stripes;
            cairo_move_to(cr, sx, -w * 0.62);
            cairo_line_to(cr, sx + w * 0.08, -w * 0.85);
            cairo_line_to(cr, sx + w / stripes + w * 0.08 - (i == stripes - 1 ? w * 0.16 : 0), -w * 0.85);
            cairo_line_to(cr, sx + w / stripes, -w * 0.62);
            cairo_close_path(cr);
            Fill(cr, i % 2 ? Rgba::Hex(0xF4F0E0) : roof);
        }
        for (int i = 0; i < 4; ++i) {
            cairo_arc(cr, x + w * (0.25 + 0.17 * i), -w * 0.34, 5, 0, 2 * M_PI);
            Fill(cr, Rgba::Hex(i % 2 ? 0xE06030 : 0x70B040));
        }
        return -w * 0.85;
    }
    case Shape::mill: {
        const double h = w * 0.6;
        cairo_move_to(cr, x + w * 0.2, 0);
        cairo_line_to(cr, x + w * 0.3, -h);
        cairo_line_to(cr, -x - w * 0.3, -h);
        cairo_line_to(cr, -x - w * 0.2, 0);
        cairo_close_path(cr);
        Fill(cr, wall);
        Gable(cr, x + w * 0.3, -h, w * 0.4, w * 0.2, roof);
        Door(cr, 0, 0, w * 0.12, h * 0.3);
        const double hub = -h - w * 0.05;
        for (int i = 0; i < 4; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 0, hub);
            cairo_rotate(cr, M_PI / 4 + i * M_PI / 2);
            cairo_rectangle(cr, 2, -5, w * 0.45, 10);
            Fill(cr, Rgba::Hex(0xF0E8D0));
            cairo_restore(cr);
        }
        cairo_arc(cr, 0, hub, 4, 0, 2 * M_PI);
        Fill(cr, roof);
        return -h - w * 0.45;
    }
    case Shape::tower:
    case Shape::clock_tower: {
        const double h = w * (kind.shape == Shape::tower ? 2.0 : 1.7);
        Box(cr, x, -h, w, h, wall);
        Windows(cr, x, -h * 0.55, w, 1, w * 0.25);
        Door(cr, 0, 0, w * 0.35, w * 0.5);
        if (kind.shape == Shape::clock_tower) {
            cairo_arc(cr, 0, -h * 0.8, w * 0.3, 0, 2 * M_PI);
            Fill(cr, Rgba::Hex(0xF8F4E8));
            cairo_move_to(cr, 0, -h * 0.8);
            cairo_line_to(cr, 0, -h * 0.8 - w * 0.22);
            cairo_move_to(cr, 0, -h * 0.8);
            cairo_line_to(cr, w * 0.15, -h * 0.8);
            cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            Gable(cr, x, -h, w, w * 0.7, roof);
            return -h - w * 0.7;
        }
        if (level < 2) {
            Gable(cr, x, -h, w, w * 0.8, roof);
            return -h - w * 0.8;
        }
        for (int i = 0; i < 3; ++i)
            Box(cr, x + i * w * 0.4 - 2, -h - w * 0.22, w * 0.22, w * 0.22, wall);
        return -h - w * 0.22;
    }
    case Shape::bridge: {
        cairo_rectangle(cr, x, -w * 0.12, w, w * 0.12);
        Fill(cr, roof.WithAlpha(0.85));
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x + w * 0.2, -w * 0.38, -x - w * 0.2, -w * 0.38, -x, 0);
        cairo_line_to(cr, -x, -w * 0.12);
        cairo_curve_to(cr, -x - w * 0.25, -w * 0.5, x + w * 0.25, -w * 0.5, x, -w * 0.12);
        cairo_close_path(cr);
        Fill(cr, wall);
        for (int i = 0; i <= 6; ++i) {
            const double px = x + w * (0.1 + 0.8 * i / 6);
            const double t = (px - x) / w;
            const double top = -w * 0.12 - w * 0.3 * 4 * t * (1 - t);
            Box(cr, px - 2, top - 12, 4, 12, wall.Shade(-0.25));
        }
        return -w * 0.5;
    }
    case Shape::temple: {
        const double h = w * 0.55;
        Box(cr, x - 4, -8, w + 8, 8, wall.Shade(-0.1));
        Box(cr, x + 4, -h - 4, w - 8, h - 4, wall.Shade(-0.3));
        Columns(cr, x + 4, -8, w - 8, h - 8, 4 + level, wall);
        Box(cr, x, -h - 10, w, 8, wall);
        Gable(cr, x, -h - 10, w, w * 0.25, roof);
        return -h - 10 - w * 0.25;
    }
    case Shape::fountain: {
        cairo_save(cr);
        cairo_scale(cr, 1, 0.35);
        cairo_arc(cr, 0, -w * 0.2, w / 2, 0, M_PI);
        cairo_restore(cr);
        cairo_line_to(cr, x, -w * 0.18);
        cairo_line_to(cr, -x, -w * 0.18);
        cairo_close_path(cr);
        Fill(cr, wall);
        cairo_save(cr);
        cairo_scale(cr, 1, 0.3);
        cairo_arc(cr, 0, -w * 0.6, w * 0.45, 0, 2 * M_PI);
        cairo_restore(cr);
        Fill(cr, roof);
        Box(cr, -4, -w * 0.55, 8, w * 0.4, wall);
        for (int side = -1; side <= 1; side += 2) {
            cairo_move_to(cr, 0, -w * 0.6);
            cairo_curve_to(
                cr, side * w * 0.12, -w * 0.85, side * w * 0.28, -w * 0.6, side * w * 0.32, -w * 0.2);
            cairo_set_source_rgba(cr, roof.r, roof.g, roof.b, 0.9);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
        return -w * 0.8;
    }
    case Shape::dome: {
        const double h = w * 0.42;
        Box(cr, x, -h, w, h, wall);
        Columns(cr, x + 6, 0, w - 12, h - 6, 5, wall.Shade(0.2));
        Box(cr, x - 3, -h - 6, w + 6, 6, wall.Shade(-0.15));
        cairo_arc(cr, 0, -h - 6, w * 0.3, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        Fill(cr, roof);
        Box(cr, -2, -h - 6 - w * 0.3 - 10, 4, 10, roof.Shade(-0.3));
        if (level > 0) {
            Box(cr, x - w * 0.02, -h * 1.4, w * 0.16, h * 1.4, wall);
            Box(cr, -x - w * 0.14, -h * 1.4, w * 0.16, h * 1.4, wall);
            cairo_arc(cr, x + w * 0.06, -h * 1.4, w * 0.08, M_PI, 2 * M_PI);
            Fill(cr, roof);
            cairo_arc(cr, -x - w * 0.06, -h * 1.4, w * 0.08, M_PI, 2 * M_PI);
            Fill(cr, roof);
        }
        return -h - 6 - w * 0.3 - 10;
    }
    case Shape::statue: {
        Box(cr, x + w * 0.1, -w * 0.5, w * 0.8, w * 0.5, Rgba::Hex(0x9A9488));
        Box(cr, x, -w * 0.56, w, w * 0.08, Rgba::Hex(0xB0AAA0));
        const double top = -w * 0.56;
        cairo_arc(cr, 0, top - w * 0.95, w * 0.13, 0, 2 * M_PI);
        Fill(cr, wall);
        cairo_move_to(cr, -w * 0.2, top);
        cairo_line_to(cr, -w * 0.14, top - w * 0.8);
        cairo_line_to(cr, w * 0.14, top - w * 0.8);
        cairo_line_to(cr, w * 0.2, top);
        cairo_close_path(cr);
        Fill(cr, wall);
        cairo_move_to(cr, w * 0.12, top - w * 0.75);
        cairo_line_to(cr, w * 0.4, top - w * 1.15);
        cairo_set_source_rgb(cr, roof.r * 0.8, roof.g * 0.8, roof.b * 0.8);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        return top - w * 1.1;
    }
    case Shape::lighthouse: {
        const double h = w * 2.1;
        for (int band = 0; band < 5; ++band) {
            const double y0 = -h * band / 5;
            const double y1 = -h * (band + 1) / 5;
            const double half0 = w / 2 * (1 - 0.35 * band / 5);
            const double half1 = w / 2 * (1 - 0.35 * (band + 1) / 5);
            cairo_move_to(cr, -half0, y0);
            cairo_line_to(cr, -half1, y1);
            cairo_line_to(cr, half1, y1);
            cairo_line_to(cr, half0, y0);
            cairo_close_path(cr);
            Fill(cr, band % 2 ? roof : wall);
        }
        Box(cr, -w * 0.3, -h - w * 0.35, w * 0.6, w * 0.35, Rgba::Hex(0xFFE070));
        Gable(cr, -w * 0.33, -h - w * 0.35, w * 0.66, w * 0.3, Rgba::Hex(0x3A3A4A));
        return -h - w * 0.65;
    }
    case Shape::cathedral: {
        const double h = w * 0.75;
        Box(cr, x + w * 0.2, -h, w * 0.6, h, wall);
        Gable(cr, x + w * 0.2, -h, w * 0.6, w * 0.4, roof);
        cairo_arc(cr, 0, -h * 0.65, w * 0.12, 0, 2 * M_PI);
        Fill(cr, Rgba::Hex(0xC05AA0));
        Door(cr, 0, 0, w * 0.18, h * 0.4);
        for (int side = -1; side <= 1; side += 2) {
            const double tx = side < 0 ? x : -x - w * 0.22;
            const double th = h * (1.25 + 0.15 * level);
            Box(cr, tx, -th, w * 0.22, th, wall.Shade(-0.08));
            Windows(cr, tx, -th * 0.7, w * 0.22, 1, w * 0.08);
            cairo_move_to(cr, tx - 2, -th);
            cairo_line_to(cr, tx + w * 0.11, -th - w * 0.45);
            cairo_line_to(cr, tx + w * 0.24, -th);
            cairo_close_path(cr);
            Fill(cr, roof);
        }
        return -h * (1.25 + 0.15 * level) - w * 0.45;
    }
    case Shape::woodshed: {
        const double h = w * 0.42;
        Box(cr, x, -h, w, h, wall);
        cairo_move_to(cr, x - 6, -h);
        cairo_line_to(cr, x - 6, -h - w * 0.16);
        cairo_line_to(cr, -x + 6, -h + w * 0.05);
        cairo_line_to(cr, -x + 6, -h + w * 0.05 + 6);
        cairo_close_path(cr);
        Fill(cr, roof);
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < 4 - row; ++i) {
                cairo_arc(cr, x + w * 0.2 + (i + row * 0.5) * w * 0.18, -w * 0.07 - row * w * 0.13, w * 0.08,
                    0, 2 * M_PI);
                Fill(cr, Rgba::Hex(0xC8A070));
            }
        return -h - w * 0.16;
    }
    case Shape::wall: {
        const double h = w * 0.45;
        Box(cr, x, -h, w, h, wall);
        for (int i = 0; i < 5; ++i)
            Box(cr, x + i * w * 0.22, -h - w * 0.1, w * 0.12, w * 0.1, wall);
        for (int row = 1; row < 4; ++row) {
            cairo_move_to(cr, x, -h * row / 4);
            cairo_line_to(cr, -x, -h * row / 4);
        }
        cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return -h - w * 0.1;
    }
    case Shape::gate: {
        const double h = w * 0.55;
        Box(cr, x + w * 0.2, -h, w * 0.6, h, wall);
        Door(cr, 0, 0, w * 0.34, h * 0.75);
        for (int side = -1; side <= 1; side += 2) {
            const double tx = side < 0 ? x : -x - w * 0.24;
            Box(cr, tx, -h * 1.35, w * 0.24, h * 1.35, wall.Shade(-0.08));
            Gable(cr, tx, -h * 1.35, w * 0.24, w * 0.3, roof);
        }
        return -h * 1.35 - w * 0.3;
    }
    case Shape::harbour: {
        Box(cr, x, -w * 0.14, w, w * 0.14, wall);
        for (int i = 0; i < 5; ++i)
            Box(cr, x + w * (0.05 + 0.2 * i), -w * 0.14, 5, w * 0.2, wall.Shade(-0.3));
        cairo_move_to(cr, x + w * 0.25, -w * 0.2);
        cairo_line_to(cr, -x - w * 0.15, -w * 0.2);
        cairo_line_to(cr, -x - w * 0.25, -w * 0.08);
        cairo_line_to(cr, x + w * 0.32, -w * 0.08);
        cairo_close_path(cr);
        Fill(cr, Rgba::Hex(0x6A3A22));
        Box(cr, -2, -w * 0.75, 4, w * 0.55, Rgba::Hex(0x5A3A2A));
        cairo_move_to(cr, 2, -w * 0.72);
        cairo_line_to(cr, w * 0.3, -w * 0.25);
        cairo_line_to(cr, 2, -w * 0.25);
        cairo_close_path(cr);
        Fill(cr, Rgba::Hex(0xF4F0E4));
        cairo_move_to(cr, -2, -w * 0.65);
        cairo_line_to(cr, -w * 0.22, -w * 0.27);
        cairo_line_to(cr, -2, -w * 0.27);
        cairo_close_path(cr);
        Fill(cr, roof);
        return -w * 0.75;
    }
    case Shape::shipyard: {
        Box(cr, x, -w * 0.08, w, w * 0.08, wall);
        cairo_move_to(cr, x + w * 0.1, -w * 0.4);
        cairo_line_to(cr, -x - w * 0.05, -w * 0.4);
        cairo_curve_to(cr, -x - w * 0.1, -w * 0.2, -x - w * 0.3, -w * 0.1, 0, -w * 0.1);
        cairo_curve_to(cr, x + w * 0.3, -w * 0.1, x + w * 0.15, -w * 0.2, x + w * 0.1, -w * 0.4);
        cairo_close_path(cr);
        Fill(cr, Rgba::Hex(0xA8784A));
        for (int i = 0; i < 4; ++i)
            Box(cr, x + w * (0.15 + 0.2 * i), -w * 0.1, 5, w * 0.02 + 2, wall.Shade(-0.3));
        Box(cr, -x - w * 0.12, -w * 0.95, 6, w * 0.87, wall);
        Box(cr, -x - w * 0.5, -w * 0.95, w * 0.44, 5, wall);
        cairo_move_to(cr, -x - w * 0.45, -w * 0.9);
        cairo_line_to(cr, -x - w * 0.45, -w * 0.6);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        return -w * 0.95;
    }
    case Shape::garden: {
        cairo_save(cr);
        cairo_scale(cr, 1, 0.3);
        cairo_arc(cr, 0, -w * 0.3, w / 2, 0, 2 * M_PI);
        cairo_restore(cr);
        Fill(cr, wall);
        for (int i = 0; i < 3; ++i) {
            const double tx = x + w * (0.2 + 0.3 * i);
            Box(cr, tx - 2, -w * 0.45, 4, w * 0.3, Rgba::Hex(0x5A3A22));
            cairo_arc(cr, tx, -w * 0.5, w * 0.13, 0, 2 * M_PI);
            Fill(cr, wall.Shade(i == 1 ? 0.15 : -0.1));
        }
        for (int i = 0; i < 7; ++i) {
            cairo_arc(cr, x + w * (0.12 + 0.125 * i), -w * 0.06 - (i % 2) * 6, 3.5, 0, 2 * M_PI);
            Fill(cr, i % 3 ? roof : Rgba::Hex(0xF8E060));
        }
        return -w * 0.65;
    }
    case Shape::none:
        break;
    }
    return -w;
}

} // namespace

CCityPainter::CCityPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CCityPainter::PaintBuilding(int epoch, int index, int level) const
{
    cairo_t* cr = _canvas.cr();
    const Kind& kind = k_kinds[epoch][index];
    if (kind.shape == Shape::none)
        return;
    const double w = k_cell * kind.width * (0.74 + 0.13 * level);
    // A shadow on the ground first.
    cairo_save(cr);
    cairo_scale(cr, 1, 0.22);
    cairo_arc(cr, 0, 0, w * 0.58, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25);
    cairo_fill(cr);
    const double top = PaintShape(cr, kind, w, level);
    if (level >= 1)
        Flag(cr, 0, top + 2, level >= 2 ? Rgba::Hex(0xF0C020) : Rgba::Hex(0xD03030));
    if (level >= 2) {
        // Gilding: a golden rim along the foot.
        cairo_rectangle(cr, -w / 2, -3, w, 3);
        cairo_set_source_rgba(cr, 0.95, 0.78, 0.2, 0.9);
        cairo_fill(cr);
    }
}

void CCityPainter::Building(double cx, double base, int epoch, int index, int level, bool highlight) const
{
    cairo_t* cr = _canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, base);
    if (!highlight) {
        PaintBuilding(epoch, index, level);
        cairo_restore(cr);
        return;
    }
    cairo_push_group(cr);
    PaintBuilding(epoch, index, level);
    cairo_pattern_t* shape = cairo_pop_group(cr);
    // A warm glow around the outline only, then a light wash over the building,
    // so the building itself still shows through when the highlight is over it.
    cairo_push_group(cr);
    for (int ring = 6; ring >= 2; ring -= 2) {
        for (int step = 0; step < 16; ++step) {
            const double a = step * M_PI / 8;
            cairo_save(cr);
            cairo_translate(cr, ring * std::cos(a), ring * std::sin(a));
            cairo_set_source_rgba(cr, 1.0, 0.82, 0.25, 0.12);
            cairo_mask(cr, shape);
            cairo_restore(cr);
        }
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    cairo_mask(cr, shape);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 1.0, 0.95, 0.7, 0.22);
    cairo_mask(cr, shape);
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_pattern_destroy(shape);
    cairo_restore(cr);
}

void CCityPainter::EpochSheet(int epoch, bool highlight) const
{
    for (int level = 0; level < k_levels; ++level)
        for (int index = 0; index < k_per_epoch; ++index)
            Building(
                k_cell * (index + 0.5), k_cell_height * (level + 1) - 16, epoch, index, level, highlight);
}

// The town stands on the meadow between the hills and the shop's panel (the
// top 576 rows): a river comes down from the hills past the bridge into a bay
// on the left, where the harbour, the lighthouse and the shipyard stand.
void CCityPainter::Valley() const
{
    cairo_t* cr = _canvas.cr();
    const double w = _canvas.width();
    const double h = _canvas.height();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * 0.38);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.45, 0.66, 0.92);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.86, 0.92, 0.96);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // Clouds, below the top panel.
    const double clouds[][3] = { { 0.12, 0.14, 36 }, { 0.48, 0.11, 28 }, { 0.83, 0.17, 40 } };
    for (const auto& cloud : clouds) {
        for (int i = 0; i < 4; ++i) {
            cairo_arc(cr, w * cloud[0] + (i - 1.5) * cloud[2] * 0.8, h * cloud[1] + (i % 2 ? -8 : 4),
                cloud[2] * 0.6, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
            cairo_fill(cr);
        }
    }
    // Far hills, then the meadow.
    const struct {
        double y;
        double amp;
        std::uint32_t colour;
    } hills[] = { { 0.27, 26, 0x8AAAC0 }, { 0.32, 20, 0x7AB070 }, { 0.365, 10, 0x68A850 } };
    for (const auto& hill : hills) {
        cairo_move_to(cr, 0, h);
        for (int x = 0; x <= 32; ++x) {
            const double px = w * x / 32;
            cairo_line_to(cr, px, h * hill.y - hill.amp * std::sin(px / w * 7 + hill.y * 20));
        }
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        const Rgba c = Rgba::Hex(hill.colour);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_fill(cr);
    }
    cairo_pattern_t* meadow = cairo_pattern_create_linear(0, h * 0.37, 0, h);
    cairo_pattern_add_color_stop_rgb(meadow, 0, 0.44, 0.70, 0.34);
    cairo_pattern_add_color_stop_rgb(meadow, 1, 0.30, 0.55, 0.22);
    cairo_rectangle(cr, 0, h * 0.385, w, h * 0.615);
    cairo_set_source(cr, meadow);
    cairo_fill(cr);
    cairo_pattern_destroy(meadow);
    // The high street from the river across the town, and the lane along the
    // valley's foot from the bay: each starts under the water drawn after it.
    const double roads[][3] = { { 0.505, 0.022, 0.17 }, { 0.84, 0.03, 0.20 } };
    for (const auto& road : roads) {
        const double y = h * road[0];
        const double thick = h * road[1];
        const double from = w * road[2];
        cairo_move_to(cr, from, y);
        cairo_curve_to(cr, w * 0.45, y - thick, w * 0.7, y + thick, w, y - thick * 0.5);
        cairo_line_to(cr, w, y + thick * 0.5);
        cairo_curve_to(cr, w * 0.7, y + thick * 2, w * 0.45, y, from, y + thick);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 0.78, 0.68, 0.50);
        cairo_fill(cr);
    }
    // The bay: a sandy shore, the river through it, then the water inside it.
    const auto bay = [&](double in) {
        cairo_move_to(cr, 0, h * 0.55 - in);
        cairo_curve_to(cr, w * 0.10 + in, h * 0.56 - in, w * 0.22 + in, h * 0.60, w * 0.215 + in, h * 0.70);
        cairo_curve_to(cr, w * 0.21 + in, h * 0.82, w * 0.30 + in, h * 0.92, w * 0.28 + in, h);
        cairo_line_to(cr, 0, h);
        cairo_close_path(cr);
    };
    bay(10);
    cairo_set_source_rgb(cr, 0.86, 0.78, 0.56);
    cairo_fill(cr);
    // The river springs in the hills, runs past the bridge (x 180, foot 380)
    // and on into the bay, whose water covers its mouth.
    cairo_move_to(cr, w * 0.300, h * 0.315);
    cairo_line_to(cr, w * 0.262, h * 0.37);
    cairo_curve_to(cr, w * 0.22, h * 0.42, w * 0.165, h * 0.46, w * 0.168, h * 0.50);
    cairo_curve_to(cr, w * 0.17, h * 0.53, w * 0.10, h * 0.54, w * 0.09, h * 0.56);
    cairo_line_to(cr, w * 0.08, h * 0.62);
    cairo_line_to(cr, w * 0.17, h * 0.62);
    cairo_line_to(cr, w * 0.16, h * 0.565);
    cairo_curve_to(cr, w * 0.20, h * 0.54, w * 0.196, h * 0.53, w * 0.195, h * 0.50);
    cairo_curve_to(cr, w * 0.195, h * 0.46, w * 0.24, h * 0.42, w * 0.276, h * 0.37);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.30, 0.56, 0.82);
    cairo_fill(cr);
    bay(0);
    cairo_set_source_rgb(cr, 0.30, 0.56, 0.82);
    cairo_fill(cr);
    // Ripples on the bay.
    for (int i = 0; i < 7; ++i) {
        const double rx = w * (0.02 + 0.028 * (i % 4)) + (i / 4) * 14;
        const double ry = h * (0.62 + 0.05 * i);
        cairo_move_to(cr, rx, ry);
        cairo_curve_to(cr, rx + 8, ry - 4, rx + 16, ry - 4, rx + 24, ry);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The lighthouse's rock in the bay.
    cairo_save(cr);
    cairo_translate(cr, 80, h * 0.656);
    cairo_scale(cr, 1, 0.32);
    cairo_arc(cr, 0, 0, 40, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 0.52, 0.50, 0.46);
    cairo_fill(cr);
}

void CCityPainter::Trees() const
{
    cairo_t* cr = _canvas.cr();
    const double w = _canvas.width();
    const double h = _canvas.height();
    // Only along the valley's foot, below every building, and clear of the
    // middle, where the city scene's "go back" line stands.
    const double trees[][3] = { { 0.31, 0.99, 40 }, { 0.78, 1.03, 54 }, { 0.94, 0.96, 44 } };
    for (const auto& tree : trees) {
        const double x = w * tree[0];
        const double y = h * tree[1];
        const double r = tree[2];
        cairo_rectangle(cr, x - r * 0.1, y - r * 1.3, r * 0.2, r * 1.3);
        cairo_set_source_rgb(cr, 0.35, 0.22, 0.12);
        cairo_fill(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, x + (i - 1) * r * 0.45, y - r * (1.5 + (i == 1 ? 0.4 : 0)), r * 0.6, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.18 + 0.05 * i, 0.42 + 0.04 * i, 0.16);
            cairo_fill(cr);
        }
    }
}

} // namespace quarn::tools
