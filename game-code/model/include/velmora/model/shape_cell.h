#pragma once

// One cell of a bonus's explosion shape: an offset from the target cell and a strength.
struct ShapeCell {
    int dx = 0;
    int dy = 0;
    int power = 0;
};
