#pragma once

#include "quarn/core/geometry.h"

#include <cstdint>

namespace quarn {

// Alignment of a label's text; one type serves both axes. A vertical alignment
// other than TOP or CENTER aligns to the bottom, a horizontal one other than LEFT
// or CENTER to the right.
enum AlignType : int { LEFT = 0, TOP = 1, CENTER = 2, RIGHT = 3, BOTTOM = 4 };

// How a label looks. Copied by value; a default-constructed style is the
// built-in default of labels and of the locale cache.
struct LabelStyle {
    // Index into the locale's font table.
    std::uint32_t font = 0;
    // Letter height in pixels, before the string's own height is added.
    float height = 12.0f;
    // Text colour as the vertex colour word 0xAABBGGRR.
    std::uint32_t color = 0xFFFFFFFFu;
    // Render-state id of the graphics system.
    std::uint32_t render_state = 1;
    // Depth of every vertex.
    float z_order = 0.5f;
    // Extra advance after every letter, in pixels.
    float tracking = 0.0f;
    // Line advance as a factor of the line height.
    float spacing = 1.0f;
    AlignType h_align = LEFT;
    AlignType v_align = TOP;
    // A copy of each letter in shadow_color, drawn under it at shadow_offset.
    bool shadow = false;
    std::uint32_t shadow_color = 0xFFFFFFFFu;
    core::vector2f shadow_offset { 1.0f, 1.0f };
};

} // namespace quarn
