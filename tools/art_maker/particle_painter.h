#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// Paints the particle images: white shapes, so that the particle files tint them
// with their colour keys. Each fits in a square cell of side 2 x radius.
class CParticlePainter {
public:
    explicit CParticlePainter(const CArtCanvas& canvas);

    // A soft four-pointed star.
    void Star(double cx, double cy, double radius) const;
    // A bright streak with a soft halo; phase 0..1 turns and shortens it over a strip.
    void Spark(double cx, double cy, double radius, double phase) const;
    // A round glow that fades from the centre.
    void Glow(double cx, double cy, double radius) const;
    // A cloud of overlapping soft blobs, the same for the same seed.
    void Puff(double cx, double cy, double radius, unsigned seed) const;
    // A faceted splinter of a chip; phase 0..1 turns it over a strip.
    void Shard(double cx, double cy, double radius, double phase) const;
    // A decimal digit 0..9 of round strokes, white with a dark rim so it reads on
    // any board, within a box of the height centred on (cx, cy).
    void Digit(double cx, double cy, double height, int digit) const;
    // A word in bold capitals, white over a warm gradient with a dark rim, fitted
    // into the canvas: the art of the rising match and combo labels.
    void Word(const char* text) const;

private:
    void DigitPath(double left, double top, double w, double h, int digit) const;
    void RadialFill(double cx, double cy, double radius, double alpha) const;

    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
