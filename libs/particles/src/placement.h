#pragma once

namespace pfx {

// Where a layer's image strip lies in the atlases; atlas -1 when it has no place.
struct Placement {
    int atlas = -1;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

} // namespace pfx
