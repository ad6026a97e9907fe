#pragma once

#include "image.h"

#include <cstdint>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace quarn::tools {

// A colour with straight components in 0..1.
struct Rgba {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;

    // 0xRRGGBB with the given alpha.
    static Rgba Hex(std::uint32_t rgb, double alpha = 1.0);
    // Mixed towards white (amount > 0) or black (amount < 0), amount in -1..1.
    Rgba Shade(double amount) const;
    Rgba WithAlpha(double alpha) const { return { r, g, b, alpha }; }
};

// A transparent cairo drawing surface of a fixed size and the conversion of what
// was drawn into a straight-alpha picture.
class CArtCanvas {
public:
    CArtCanvas(int width, int height);
    ~CArtCanvas();
    CArtCanvas(const CArtCanvas&) = delete;
    CArtCanvas& operator=(const CArtCanvas&) = delete;

    cairo_t* cr() const { return _cr; }
    int width() const { return _width; }
    int height() const { return _height; }
    // False when cairo could not make the surface.
    bool ok() const;

    // Path helpers; each starts a new sub-path.
    void RoundedRect(double x, double y, double w, double h, double radius) const;
    void SetColor(const Rgba& color) const;
    // The source as a vertical blend from top (at y0) to bottom (at y1).
    void SetVerticalGradient(double y0, double y1, const Rgba& top, const Rgba& bottom) const;
    // A soft white highlight: an ellipse of radii rx, ry turned by angle,
    // fading from alpha at its centre to nothing at its rim.
    void Gloss(double cx, double cy, double rx, double ry, double angle, double alpha) const;

    // Draws what another canvas holds at (x, y), its colours turned to grey of
    // their own lightness times brightness (0..1); its alpha kept.
    void PaintGrayed(const CArtCanvas& picture, double x, double y, double brightness) const;

    // The drawing so far, un-premultiplied into RGBA rows.
    CImage ToImage() const;

private:
    int _width;
    int _height;
    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
};

} // namespace quarn::tools
