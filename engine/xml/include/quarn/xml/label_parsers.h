#pragma once

#include "quarn/xml/gui_label_desc.h"
#include "quarn/xml/label_style.h"

#include <string>

namespace quarn {
class CXmlNode;
} // namespace quarn

namespace quarn::parsers {

// "LEFT", "TOP", "CENTER", "RIGHT", "BOTTOM" or the same in lower case; the empty
// word gives def, any other word LEFT.
AlignType ParseAlign(const std::string& word, AlignType def);

// Reads "string", "style" (strings) and "angle" (float) of the node into desc; an
// absent attribute keeps desc's current value.
void ParseGuiLabelDesc(const CXmlNode& node, GuiLabelDesc& desc);

} // namespace quarn::parsers
