#pragma once

#include "quarn/core/geometry.h"

// The screen target of a hint arrow: two points.
struct HintTarget {
    quarn::core::point2<float> first;
    quarn::core::point2<float> second;
};

// What an arrow hint must leave in sight: the board it points into (no
// rectangle: nothing) and the width of the cell it points at, whose side a
// sideways arrow touches.
struct HintKeepClear {
    quarn::core::rect2<float> board;
    float cell_width = 0.0f;
};
