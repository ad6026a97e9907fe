#include "epoch_painter.h"

#include <cairo.h>

namespace quarn::tools {

namespace {

constexpr double k_pi = 3.14159265358979323846;

// Each epoch's sky, from dawn to a city night.
const std::uint32_t k_skies[CEpochPainter::k_epochs]
    = { 0x9BD8F5, 0xF6C77A, 0x8EC5E8, 0xA7B8D9, 0x9ED9B0, 0xC9A68C, 0x5B6FA8 };

void Fill(cairo_t* cr, const Rgba& color)
{
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    cairo_fill(cr);
}

} // namespace

CEpochPainter::CEpochPainter(const CArtCanvas& canvas)
    : _canvas(canvas)
{
}

void CEpochPainter::Sheet() const
{
    const Look looks[] = { Look::passed, Look::active, Look::locked };
    for (int row = 0; row < 3; ++row) {
        for (int epoch = 0; epoch < k_epochs; ++epoch)
            Tile(epoch * k_tile, row * k_tile, epoch, looks[row]);
    }
    Glyph(0, 3 * k_tile, k_glyph);
    HoverFrame(k_tile, 3 * k_tile);
}

void CEpochPainter::HoverFrame(double x, double y) const
{
    cairo_t* cr = _canvas.cr();
    for (int ring = 0; ring < 3; ++ring) {
        _canvas.RoundedRect(x + 2 + ring, y + 2 + ring, k_tile - 4 - 2 * ring, k_tile - 4 - 2 * ring, 13);
        cairo_set_line_width(cr, 2);
        cairo_set_source_rgba(cr, 1.0, 0.9, 0.5, 0.9 - 0.3 * ring);
        cairo_stroke(cr);
    }
}

void CEpochPainter::Emblem(double x, double y, int epoch) const
{
    cairo_t* cr = _canvas.cr();
    const double g = y + 74; // the ground line
    switch (epoch) {
    case 0: // a hut
        cairo_rectangle(cr, x + 30, g - 22, 36, 22);
        cairo_move_to(cr, x + 24, g - 20);
        cairo_line_to(cr, x + 48, g - 44);
        cairo_line_to(cr, x + 72, g - 20);
        cairo_close_path(cr);
        break;
    case 1: // a pyramid
        cairo_move_to(cr, x + 14, g);
        cairo_line_to(cr, x + 48, g - 46);
        cairo_line_to(cr, x + 82, g);
        cairo_close_path(cr);
        break;
    case 2: // a temple
        cairo_move_to(cr, x + 18, g - 38);
        cairo_line_to(cr, x + 48, g - 54);
        cairo_line_to(cr, x + 78, g - 38);
        cairo_close_path(cr);
        cairo_rectangle(cr, x + 18, g - 6, 60, 6);
        for (int i = 0; i < 4; ++i)
            cairo_rectangle(cr, x + 23 + i * 15, g - 36, 6, 30);
        break;
    case 3: // a castle
        cairo_rectangle(cr, x + 26, g - 30, 44, 30);
        for (int t = 0; t < 2; ++t) {
            const double tx = x + 16 + t * 50;
            cairo_rectangle(cr, tx, g - 50, 14, 50);
            for (int c = 0; c < 2; ++c)
                cairo_rectangle(cr, tx + c * 9, g - 56, 5, 6);
        }
        break;
    case 4: // a windmill
        cairo_move_to(cr, x + 38, g);
        cairo_line_to(cr, x + 43, g - 38);
        cairo_line_to(cr, x + 53, g - 38);
        cairo_line_to(cr, x + 58, g);
        cairo_close_path(cr);
        for (int b = 0; b < 4; ++b) {
            cairo_save(cr);
            cairo_translate(cr, x + 48, g - 40);
            cairo_rotate(cr, k_pi / 4 + b * k_pi / 2);
            cairo_rectangle(cr, 2, -3, 26, 6);
            cairo_restore(cr);
        }
        break;
    case 5: // a factory
        cairo_move_to(cr, x + 14, g);
        for (int s = 0; s < 3; ++s) {
            cairo_line_to(cr, x + 14 + s * 18, g - 28);
            cairo_line_to(cr, x + 14 + s * 18 + 18, g - 18);
        }
        cairo_line_to(cr, x + 68, g);
        cairo_close_path(cr);
        cairo_rectangle(cr, x + 70, g - 54, 10, 54);
        break;
    default: // towers
        cairo_rectangle(cr, x + 18, g - 36, 16, 36);
        cairo_rectangle(cr, x + 38, g - 58, 20, 58);
        cairo_rectangle(cr, x + 62, g - 46, 16, 46);
        cairo_rectangle(cr, x + 46, g - 66, 4, 8);
        break;
    }
}

void CEpochPainter::Tile(double x, double y, int epoch, Look look) const
{
    cairo_t* cr = _canvas.cr();
    const double inset = 4;
    const double size = k_tile - 2 * inset;
    Rgba sky = Rgba::Hex(k_skies[epoch % k_epochs]);
    Rgba ground = Rgba::Hex(0x6B8E3A);
    Rgba emblem = Rgba::Hex(0x3B2A1E);
    Rgba frame = Rgba::Hex(0x8A6A3A);
    if (look == Look::passed) {
        // Sepia: an old picture of a time gone by.
        const double grey = 0.3 * sky.r + 0.59 * sky.g + 0.11 * sky.b;
        sky = { 0.55 + 0.4 * grey, 0.45 + 0.35 * grey, 0.3 + 0.25 * grey, 1 };
        ground = Rgba::Hex(0x8C6E4A);
        emblem = Rgba::Hex(0x4A3522);
        frame = Rgba::Hex(0x6E5636);
    } else if (look == Look::active) {
        frame = Rgba::Hex(0xF2C14E);
    } else {
        sky = Rgba::Hex(0x4A4F5A);
        ground = Rgba::Hex(0x3A3D44);
        emblem = Rgba::Hex(0x23252B);
        frame = Rgba::Hex(0x5C606B);
    }

    _canvas.RoundedRect(x + inset, y + inset, size, size, 12);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y + inset, 0, y + inset + size);
    const Rgba high = sky.Shade(0.35);
    cairo_pattern_add_color_stop_rgba(fill, 0, high.r, high.g, high.b, 1);
    cairo_pattern_add_color_stop_rgba(fill, 1, sky.r, sky.g, sky.b, 1);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);

    cairo_save(cr);
    _canvas.RoundedRect(x + inset, y + inset, size, size, 12);
    cairo_clip(cr);
    cairo_rectangle(cr, x, y + 74, k_tile, k_tile - 74);
    Fill(cr, ground);
    cairo_restore(cr);

    Emblem(x, y, epoch);
    Fill(cr, emblem);

    _canvas.RoundedRect(x + inset, y + inset, size, size, 12);
    cairo_set_line_width(cr, look == Look::active ? 5 : 3);
    cairo_set_source_rgba(cr, frame.r, frame.g, frame.b, 1);
    cairo_stroke(cr);
    if (look == Look::active)
        _canvas.Gloss(x + 36, y + 24, 30, 12, -0.3, 0.35);
    if (look == Look::locked)
        Padlock(x + k_tile / 2.0, y + k_tile / 2.0 + 4, 34);
}

void CEpochPainter::Padlock(double cx, double cy, double size) const
{
    cairo_t* cr = _canvas.cr();
    const Rgba metal = Rgba::Hex(0xB8BCC6);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - size * 0.12, size * 0.26, k_pi, 2 * k_pi);
    cairo_set_line_width(cr, size * 0.12);
    cairo_set_source_rgba(cr, metal.r, metal.g, metal.b, 1);
    cairo_stroke(cr);
    _canvas.RoundedRect(cx - size * 0.4, cy - size * 0.12, size * 0.8, size * 0.56, size * 0.08);
    Fill(cr, metal.Shade(-0.1));
    cairo_arc(cr, cx, cy + size * 0.12, size * 0.07, 0, 2 * k_pi);
    Fill(cr, Rgba::Hex(0x2A2C33));
}

void CEpochPainter::Glyph(double x, double y, double size) const
{
    cairo_t* cr = _canvas.cr();
    const double cx = x + size / 2;
    const double cy = y + size / 2;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, size / 2 - 2, 0, 2 * k_pi);
    cairo_pattern_t* fill = cairo_pattern_create_radial(cx - 4, cy - 6, 2, cx, cy, size / 2);
    cairo_pattern_add_color_stop_rgba(fill, 0, 1.0, 0.93, 0.6, 1);
    cairo_pattern_add_color_stop_rgba(fill, 1, 0.85, 0.55, 0.1, 1);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0.45, 0.25, 0.05, 1);
    cairo_stroke(cr);
    cairo_move_to(cr, cx - size * 0.14, cy - size * 0.2);
    cairo_line_to(cr, cx + size * 0.22, cy);
    cairo_line_to(cr, cx - size * 0.14, cy + size * 0.2);
    cairo_close_path(cr);
    Fill(cr, Rgba::Hex(0x5A2E0A));
}

} // namespace quarn::tools
