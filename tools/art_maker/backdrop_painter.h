#pragma once

#include "art_canvas.h"

#include <cstdint>

namespace quarn::tools {

// Paints a full-screen background: a deep vertical gradient, a soft light from
// above and drifting out-of-focus discs. The discs come from a fixed seed, so the
// picture is the same on every run.
class CBackdropPainter {
public:
    explicit CBackdropPainter(const CArtCanvas& canvas);

    void Paint(std::uint32_t seed) const;

private:
    const CArtCanvas& _canvas;
};

} // namespace quarn::tools
