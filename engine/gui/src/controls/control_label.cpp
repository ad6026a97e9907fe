/*
 * Sets up a label from a control's XML node, taking the style from the locale cache by its alias,
 * and words the same node as a short description for design mode.
 */
#include "control_label.h"

#include "quarn/objects/label.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/label_parsers.h"
#include "quarn/xml/xml_node.h"

namespace quarn {

const LabelStyle& ControlLabelStyle(const std::string& alias)
{
    // Static because the function returns a reference, which has to outlive the call.
    static const LabelStyle k_default;
    if (!engine::rm::locale_cache.available())
        return k_default;
    return engine::rm::locale_cache->GetStyle(alias);
}

void SetUpControlLabel(CLabel& label, const CXmlNode& node, float left, float top)
{
    GuiLabelDesc desc;
    parsers::ParseGuiLabelDesc(node, desc);
    const float width = node.GetAttrAsFloat("width", 0.0f);
    const float height = node.GetAttrAsFloat("height", 0.0f);
    label.SetStyle(ControlLabelStyle(desc.style));
    label.SetString(desc.string);
    if (width > 0.0f && height > 0.0f)
        label.SetRect({ left, top, left + width, top + height }, 0.0f);
    else
        label.Move(left, top);
    if (desc.angle != 0.0f)
        label.Rotate(desc.angle);
}

std::string ControlLabelDesc(const CXmlNode* node)
{
    if (!node)
        return "label";
    const std::string string = node->GetAttrAsString("string", "");
    const std::string style = node->GetAttrAsString("style", "");
    std::string desc = "label string=\"" + string + "\"";
    // The style is named only when it differs from the string: string "ok" with style "ok" gives
    // just the string part.
    if (!style.empty() && style != string)
        desc += " style=\"" + style + "\"";
    return desc;
}

} // namespace quarn
