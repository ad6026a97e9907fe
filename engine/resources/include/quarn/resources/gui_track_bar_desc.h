#pragma once

#include "quarn/core/geometry.h"
#include "quarn/resources/gui_glyph_desc.h"

#include <string>

namespace quarn {

// A track-bar kind: a strip, two optional end arrows and an optional thumb.
struct GuiTrackBarDesc {
    // The strip the thumb slides along.
    struct Back {
        std::string sprite;
        // Drawn up to the thumb's centre when the strip is stretched and there is a thumb.
        std::string fill_sprite;
        float width = 0.0f; // read, not used
        float height = 0.0f;
        // Insets from the bar's start and end along its axis.
        float margin[2] = { 0.0f, 0.0f };
        core::vector2f offset;
        // Repeat the sprite at its natural length instead of stretching one copy.
        bool tiled = false;
    };

    // An end button.
    struct Arrow {
        GuiGlyphDesc glyph;
        core::vector2f offset;
    };

    bool vertical = false;
    float width = 0.0f;
    float height = 0.0f;
    bool has_back = false;
    Back back;
    // True only when both arrows were read.
    bool has_arrows = false;
    // The decrement arrow first, then the increment arrow.
    Arrow arrows[2];
    bool has_thumb = false;
    GuiGlyphDesc thumb;
    // Insets of the thumb's travel from the bar's start and end.
    float thumb_margin[2] = { 0.0f, 0.0f };
    core::vector2f thumb_offset;
};

} // namespace quarn
