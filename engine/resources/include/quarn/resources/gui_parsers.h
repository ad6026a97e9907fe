#pragma once

#include "quarn/resources/gui_button_desc.h"
#include "quarn/resources/gui_check_box_desc.h"
#include "quarn/resources/gui_glyph_desc.h"
#include "quarn/resources/gui_indicator_desc.h"
#include "quarn/resources/gui_panel_desc.h"
#include "quarn/resources/gui_progress_bar_desc.h"
#include "quarn/resources/gui_track_bar_desc.h"

#include <string>

namespace quarn {
class CXmlNode;
} // namespace quarn

// Fill the control kinds from their XML elements (a resource script's kind, or a
// control's own node). A parser writes the fields it reads and leaves the others;
// callers start from a blank record. Colours are written AARRGGBB and stored
// 0xAABBGGRR.
//
// A required element that is missing (a glyph's Sprite or its "normal" sprite, a
// check box's Box or Check) is a content error: it is logged with the document
// and the kind or control, the parser stops there and answers false, and the
// caller does not use the record.
namespace quarn::parsers {

void ParseGuiPanelBorder(const CXmlNode& node, GuiPanelDesc::Border& border);
void ParseGuiPanelCorner(const CXmlNode& node, GuiPanelDesc::Corner& corner);
// "texture"; Borders/Top, Bottom, Right, Left; Corners/TopLeft, TopRight,
// BottomLeft, BottomRight; Glass; Sound "open".
void ParseGuiPanelDesc(const CXmlNode& node, GuiPanelDesc& desc);

// "CLICK" and the empty text give click, "LOCK" lock, "RADIO" radio, each with
// true; anything else click and false. Case matters.
bool ParseButtonMode(const std::string& text, ButtonMode& mode);

bool ParseGuiGlyphDesc(const CXmlNode& node, GuiGlyphDesc& desc);
// Panel, Glyph, "mode", Caption and Caption2, Sound, then the glyph's size when
// the button's own is 0 by 0. A Glyph without its Sprite makes the kind unusable.
bool ParseGuiButtonDesc(const CXmlNode& node, GuiButtonDesc& desc);

// An arrow's glyph and "offset"; false for an invalid node, which leaves the arrow
// untouched. complete turns false when the glyph lacks a required element.
bool ParseResourceGuiTrackBarArrow(const CXmlNode& node, GuiTrackBarDesc::Arrow& arrow, bool& complete);
bool ParseGuiTrackBarDesc(const CXmlNode& node, GuiTrackBarDesc& desc);

// "LINEAR" 0, "DISCRETE_SINGLE" 1, "DISCRETE_MULTIPLE" 2, "MULTI_IMAGE" 3; any
// other text (lower case included) 0.
ProgressType GetProgressTypeByName(const std::string& name);
void ParseGuiProgressBarDesc(const CXmlNode& node, GuiProgressBarDesc& desc);

bool ParseGuiCheckBoxDesc(const CXmlNode& node, GuiCheckBoxDesc& desc);

// One entry per State "index", the list grown to the highest index; a State whose
// index is negative or above max_indicator_state is logged and skipped.
inline constexpr int max_indicator_state = 255;
void ParseGuiIndicatorDesc(const CXmlNode& node, GuiIndicatorDesc& desc);

} // namespace quarn::parsers
