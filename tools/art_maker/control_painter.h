#pragma once

#include "art_canvas.h"

namespace quarn::tools {

// Paints the engine controls' looks onto one sheet: check box and check mark,
// radio glyphs, the track bar's groove, fill, thumb and arrows, the progress
// bar's frame and fill, indicator icons and a crest glow.
class CControlPainter {
public:
    explicit CControlPainter(const CArtCanvas& canvas);

    // The whole sheet, laid out as settings/graphics.xml cuts it.
    void Sheet() const;

    void CheckBox(double x, double y, double size) const;
    void CheckMark(double x, double y, double size) const;
    // A round option button; on shows its jewel, hover is brighter.
    void Radio(double x, double y, double size, bool on, bool hover) const;
    void Groove(double x, double y, double w, double h) const;
    // A glossy bar of the colour (0xRRGGBB) filling the rectangle.
    void Fill(double x, double y, double w, double h, std::uint32_t rgb) const;
    // 0 normal, 1 hover, 2 pressed.
    void Thumb(double x, double y, double size, int state) const;
    // Points left (direction -1) or right (1).
    void Arrow(double x, double y, double size, int direction) const;
    void Coin(double x, double y, double size) const;
    void Star(double x, double y, double size) const;
    void Glow(double x, double y, double size) const;

private:
    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
