#include "art_canvas.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <vector>

namespace quarn::tools {

namespace {

// Linear filtering mixes an edge pixel with its transparent neighbours. Giving
// those neighbours the colour of the drawn pixels next to them (a few rings deep,
// alpha untouched) keeps edges from darkening towards black.
void BleedColours(CImage& image)
{
    constexpr int k_rings = 3;
    const int w = static_cast<int>(image.width());
    const int h = static_cast<int>(image.height());
    std::vector<std::uint8_t> known(std::size_t(w) * h, 0);
    for (int i = 0; i < w * h; ++i)
        known[std::size_t(i)] = image.pixels()[std::size_t(i) * 4 + 3] != 0;
    for (int ring = 0; ring < k_rings; ++ring) {
        std::vector<std::uint8_t> next = known;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (known[std::size_t(y) * w + x])
                    continue;
                int sum[3] = { 0, 0, 0 };
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx;
                        const int ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !known[std::size_t(ny) * w + nx])
                            continue;
                        const std::uint8_t* p
                            = image.at(static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny));
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p[c];
                        ++count;
                    }
                }
                if (count == 0)
                    continue;
                std::uint8_t* p = image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
                for (int c = 0; c < 3; ++c)
                    p[c] = static_cast<std::uint8_t>(sum[c] / count);
                next[std::size_t(y) * w + x] = 1;
            }
        }
        known.swap(next);
    }
}

} // namespace

Rgba Rgba::Hex(std::uint32_t rgb, double alpha)
{
    return { ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha };
}

Rgba Rgba::Shade(double amount) const
{
    const double target = amount > 0 ? 1.0 : 0.0;
    const double t = std::min(1.0, std::fabs(amount));
    return { r + (target - r) * t, g + (target - g) * t, b + (target - b) * t, a };
}

CArtCanvas::CArtCanvas(int width, int height)
    : _width(width)
    , _height(height)
{
    _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    _cr = cairo_create(_surface);
    cairo_set_antialias(_cr, CAIRO_ANTIALIAS_GOOD);
}

CArtCanvas::~CArtCanvas()
{
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
}

bool CArtCanvas::ok() const
{
    return cairo_surface_status(_surface) == CAIRO_STATUS_SUCCESS
        && cairo_status(_cr) == CAIRO_STATUS_SUCCESS;
}

void CArtCanvas::RoundedRect(double x, double y, double w, double h, double radius) const
{
    const double r = std::min(radius, std::min(w, h) / 2);
    cairo_new_sub_path(_cr);
    cairo_arc(_cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(_cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(_cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(_cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(_cr);
}

void CArtCanvas::SetColor(const Rgba& color) const
{
    cairo_set_source_rgba(_cr, color.r, color.g, color.b, color.a);
}

void CArtCanvas::SetVerticalGradient(double y0, double y1, const Rgba& top, const Rgba& bottom) const
{
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(_cr, pattern);
    cairo_pattern_destroy(pattern);
}

void CArtCanvas::Gloss(double cx, double cy, double rx, double ry, double angle, double alpha) const
{
    cairo_save(_cr);
    cairo_translate(_cr, cx, cy);
    cairo_rotate(_cr, angle);
    cairo_scale(_cr, rx, ry);
    cairo_pattern_t* gloss = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
    cairo_arc(_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_set_source(_cr, gloss);
    cairo_fill(_cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(_cr);
}

void CArtCanvas::PaintGrayed(const CArtCanvas& picture, double x, double y, double brightness) const
{
    cairo_surface_t* gray = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture._width, picture._height);
    cairo_surface_flush(picture._surface);
    const unsigned char* from = cairo_image_surface_get_data(picture._surface);
    const int from_stride = cairo_image_surface_get_stride(picture._surface);
    unsigned char* to = cairo_image_surface_get_data(gray);
    const int to_stride = cairo_image_surface_get_stride(gray);
    for (int row = 0; row < picture._height; ++row) {
        const auto* in
            = reinterpret_cast<const std::uint32_t*>(from + static_cast<std::ptrdiff_t>(row) * from_stride);
        auto* out = reinterpret_cast<std::uint32_t*>(to + static_cast<std::ptrdiff_t>(row) * to_stride);
        for (int column = 0; column < picture._width; ++column) {
            // Premultiplied words: a grey of the pixel's lightness stays within its alpha.
            const std::uint32_t word = in[column];
            const double lightness
                = 0.3 * ((word >> 16) & 0xFF) + 0.59 * ((word >> 8) & 0xFF) + 0.11 * (word & 0xFF);
            const auto level = static_cast<std::uint32_t>(std::min(255.0, lightness * brightness + 0.5));
            out[column] = (word & 0xFF000000u) | (level << 16) | (level << 8) | level;
        }
    }
    cairo_surface_mark_dirty(gray);
    cairo_set_source_surface(_cr, gray, x, y);
    cairo_paint(_cr);
    cairo_surface_destroy(gray);
}

CImage CArtCanvas::ToImage() const
{
    cairo_surface_flush(_surface);
    CImage image(static_cast<std::uint32_t>(_width), static_cast<std::uint32_t>(_height));
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    for (int y = 0; y < _height; ++y) {
        const auto* row
            = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < _width; ++x) {
            // Cairo keeps premultiplied 0xAARRGGBB words.
            const std::uint32_t word = row[x];
            const std::uint32_t a = word >> 24;
            std::uint8_t* out = image.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
            out[3] = static_cast<std::uint8_t>(a);
            if (a == 0)
                continue;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t premultiplied = (word >> (16 - 8 * c)) & 0xFF;
                out[c] = static_cast<std::uint8_t>(
                    std::min<std::uint32_t>(255, (premultiplied * 255 + a / 2) / a));
            }
        }
    }
    BleedColours(image);
    return image;
}

} // namespace quarn::tools
