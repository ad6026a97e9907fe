#pragma once

#include "quarn/xml/gui_label_desc.h"

#include <string>

namespace quarn {

class CLabel;
class CXmlNode;
struct LabelStyle;

// The style the locale gives for the alias; the built-in default without a locale.
const LabelStyle& ControlLabelStyle(const std::string& alias);

// A label control's text from its node: the string in its style, in the rectangle
// (left, top, width, height) when both sizes are above 0, else at (left, top);
// then turned by the node's angle.
void SetUpControlLabel(CLabel& label, const CXmlNode& node, float left, float top);

// The words a label control describes itself with in design mode.
std::string ControlLabelDesc(const CXmlNode* node);

} // namespace quarn
