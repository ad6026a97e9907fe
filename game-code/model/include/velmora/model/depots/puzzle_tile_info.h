#pragma once

// The tile type of one puzzle layer in the tiles' view table and its angle.
struct PuzzleTileInfo {
    int tile = 0;
    float angle = 0.0f;
};
