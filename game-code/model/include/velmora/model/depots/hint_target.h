#pragma once

#include "quarn/core/geometry.h"

// The screen target of a hint arrow: two points.
struct HintTarget {
    quarn::core::point2<float> first;
    quarn::core::point2<float> second;
};
