#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/texture.h"

#include <string>

namespace quarn {

// A panel kind: a glass fill, four border strips repeated between four corner
// pieces, all cut from one texture. Rectangles are left, top, right, bottom in
// texture pixels. Copies share the bound texture.
struct GuiPanelDesc {
    // One strip of the frame. flip: bit 1 mirrors each piece horizontally, bit 2
    // vertically. A strip whose width is 0 or less is not drawn.
    struct Border {
        core::rect2<float> tex_rect;
        int flip = 0;
        float width = 0.0f; // of one piece
        float height = 0.0f;
    };

    // One corner piece, displaced from its panel corner by offset; the offsets
    // also move where the strips between the corners begin and end.
    struct Corner : Border {
        core::vector2f offset;
    };

    // Alias of the texture every piece is cut from.
    std::string texture;
    // Bound by the GUI cache when the kind is first handed out; a record read from
    // a control's own node keeps it empty, and its pieces draw untextured.
    quarn::texture_handle texture_handle;
    // The fill; none unless it has a positive width and height.
    core::rect2<float> glass_rect;
    // The fill's placement relative to the panel's edges.
    core::rect2<float> glass_margins;
    // Repeat the fill at its natural size instead of stretching it.
    bool glass_tiled = false;
    Border top;
    Border bottom;
    Border left;
    Border right;
    Corner top_left;
    Corner top_right;
    Corner bottom_left;
    Corner bottom_right;
    // Sample played when a panel opens.
    std::string open_sound;
};

} // namespace quarn
