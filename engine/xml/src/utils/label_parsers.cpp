#include "quarn/xml/label_parsers.h"

#include "quarn/xml/xml_node.h"

namespace quarn::parsers {

AlignType ParseAlign(const std::string& word, AlignType def)
{
    struct Word {
        const char* upper;
        const char* lower;
        AlignType align;
    };
    static const Word words[] = {
        { "LEFT", "left", LEFT },
        { "TOP", "top", TOP },
        { "CENTER", "center", CENTER },
        { "RIGHT", "right", RIGHT },
        { "BOTTOM", "bottom", BOTTOM },
    };
    if (word.empty())
        return def;
    for (const Word& w : words) {
        if (word == w.upper || word == w.lower)
            return w.align;
    }
    return LEFT;
}

void ParseGuiLabelDesc(const CXmlNode& node, GuiLabelDesc& desc)
{
    desc.string = node.GetAttrAsString("string", desc.string.c_str());
    desc.style = node.GetAttrAsString("style", desc.style.c_str());
    desc.angle = node.GetAttrAsFloat("angle", desc.angle);
}

} // namespace quarn::parsers
