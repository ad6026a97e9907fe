#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// Paints the pieces of the panels beside the board: a bonus slot and its
// highlight, the frames of the beating heart of the low-time danger, the
// trophy-room cup (gold, or grey while the room is closed), the stuff and food
// icons, the time bar's groove and fills, and the top strip's two looks.
class CPanelPainter {
public:
    explicit CPanelPainter(const CArtCanvas& canvas);

    // A dark rounded well with a golden rim filling the square.
    void SlotBack(double x, double y, double size) const;
    // A bright golden ring of light around the square's middle, out to its edge.
    void SlotHighlight(double x, double y, double size) const;
    // A heart in the square, at beat 0..1 (bigger and brighter at 1).
    void Heart(double x, double y, double size, double beat) const;
    // A two-handled cup in the square; grey when not lit.
    void Cup(double x, double y, double size, bool lit) const;
    // The same cup in a metal from its light to its dark shade.
    void Cup(double x, double y, double size, const Rgba& light, const Rgba& dark) const;
    // A round medal on a ribbon in the square, in a metal from light to dark.
    void Medal(double x, double y, double size, const Rgba& light, const Rgba& dark) const;
    // Where no medal was won: a hollow grey ring in the medal's place.
    void NoMedal(double x, double y, double size) const;
    // A wooden crate and a wheat sheaf filling their squares.
    void Crate(double x, double y, double size) const;
    void Sheaf(double x, double y, double size) const;
    // The bar's rounded groove, and a fill from one colour to another.
    void Groove(double x, double y, double w, double h) const;
    void Fill(double x, double y, double w, double h, const Rgba& from, const Rgba& to) const;
    // A band from top to bottom colour with a golden line along its foot; square
    // ends, so that it may be stretched along.
    void Band(double x, double y, double w, double h, const Rgba& top, const Rgba& bottom) const;

private:
    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
