#pragma once

#include "quarn/core/geometry.h"
#include "quarn/resources/gui_base_button_desc.h"
#include "quarn/resources/gui_glyph_desc.h"
#include "quarn/resources/gui_panel_desc.h"
#include "quarn/xml/gui_label_desc.h"

#include <cstdint>

namespace quarn {

// A button kind: an optional background panel, an optional icon glyph and up to
// two captions. Caption colours are 0xAABBGGRR words; 0 means the caption's own
// colour (hover, pressed) or 0xFF808080 (disabled).
struct GuiButtonDesc : GuiBaseButtonDesc {
    static constexpr std::uint32_t default_disabled_color = 0xFF808080u;

    bool has_panel = false;
    core::vector2f panel_offset;
    GuiPanelDesc panel;
    bool has_glyph = false;
    core::vector2f glyph_offset;
    GuiGlyphDesc glyph;
    bool has_caption = false;
    core::vector2f caption_offset;
    GuiLabelDesc caption;
    std::uint32_t caption_hover_color = 0;
    std::uint32_t caption_pressed_color = 0;
    std::uint32_t caption_disabled_color = default_disabled_color;
    bool has_caption2 = false;
    core::vector2f caption2_offset;
    GuiLabelDesc caption2;
    std::uint32_t caption2_hover_color = 0;
    std::uint32_t caption2_pressed_color = 0;
    std::uint32_t caption2_disabled_color = default_disabled_color;
    // Updates over which a caption colour change is blended; 0 or less switches at once.
    std::int32_t color_ani_steps = 20;
};

} // namespace quarn
