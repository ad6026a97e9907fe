#include "quarn/xml/xml_node.h"

#include "quarn/core/param.h"
#include "quarn/core/strings.h"
#include "quarn/xml/convert.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node_list.h"
#include "xml_document.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace quarn {

namespace {

int read_decimal(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// strtod narrowed to float; values beyond float's range become infinities
// rather than an undefined conversion.
float read_real(const char* text)
{
    const double value = std::strtod(text, nullptr);
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX)
        return value > 0 ? HUGE_VALF : -HUGE_VALF;
    return static_cast<float>(value);
}

} // namespace

CXmlNode::CXmlNode() = default;

CXmlNode::CXmlNode(std::shared_ptr<CXmlNode_Impl> impl)
    : _impl(std::move(impl))
{
}

bool CXmlNode::IsValid() const
{
    return _impl && _impl->node.type() == pugi::node_element;
}

const std::string& CXmlNode::GetDocumentName() const
{
    static const std::string k_none;
    return _impl && _impl->document ? _impl->document->name : k_none;
}

CXmlNode CXmlNode::AddNode(const char* name)
{
    if (!IsValid() || !name || !*name)
        return CXmlNode();
    return CXmlNode(std::make_shared<CXmlNode_Impl>(_impl->document, _impl->node.append_child(name)));
}

CXmlNode CXmlNode::SelectFirstNode(const char* name) const
{
    if (!IsValid() || !name)
        return CXmlNode();
    pugi::xml_node found = _impl->node.child(name);
    if (!found)
        return CXmlNode();
    return CXmlNode(std::make_shared<CXmlNode_Impl>(_impl->document, found));
}

CXmlNodeList CXmlNode::SelectNodes(const char* query) const
{
    if (!IsValid())
        return select_xml_nodes(nullptr, pugi::xml_node(), query);
    return select_xml_nodes(_impl->document, _impl->node, query);
}

CXmlNodeList CXmlNode::SelectNodes(const std::string& query) const
{
    return SelectNodes(query.c_str());
}

bool CXmlNode::GetValue(core::ustring& out) const
{
    out = IsValid() ? _impl->node.child_value() : "";
    return true;
}

bool CXmlNode::GetValue(std::string& out) const
{
    out = IsValid() ? _impl->node.child_value() : "";
    return true;
}

const char* CXmlNode::FindAttr(const char* name) const
{
    if (!IsValid() || !name)
        return nullptr;
    pugi::xml_attribute attribute = _impl->node.attribute(name);
    return attribute ? attribute.value() : nullptr;
}

std::string CXmlNode::GetAttrAsString(const char* name, const char* def) const
{
    const char* text = FindAttr(name);
    return text ? text : (def ? def : "");
}

std::string CXmlNode::GetAttrAsString(const std::string& name, const char* def) const
{
    return GetAttrAsString(name.c_str(), def);
}

int CXmlNode::GetAttrAsInt(const char* name, int def) const
{
    const char* text = FindAttr(name);
    return text ? read_decimal(text) : def;
}

int CXmlNode::GetAttrAsHex(const char* name, int def) const
{
    const char* text = FindAttr(name);
    return text ? convert::hex_to_int(text) : def;
}

float CXmlNode::GetAttrAsFloat(const char* name, float def) const
{
    const char* text = FindAttr(name);
    return text ? read_real(text) : def;
}

bool CXmlNode::GetAttrAsBool(const char* name, bool def) const
{
    const char* text = FindAttr(name);
    return text ? convert::to_bool(text) : def;
}

core::rect2<float> CXmlNode::GetAttrAsRectLtwhFloat(const char* name, const core::rect2<float>& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParseRectLtwhFloat(text) : def;
}

core::rect2<int> CXmlNode::GetAttrAsRectLtwhInt(const char* name, const core::rect2<int>& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParseRectLtwhInt(text) : def;
}

core::rect2<float> CXmlNode::GetAttrAsRectLtrbFloat(const char* name, const core::rect2<float>& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParseRectLtrbFloat(text) : def;
}

core::vector2f CXmlNode::GetAttrAsVectorFloat(const char* name, const core::vector2f& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParseVectorFloat(text, def) : def;
}

core::point2<float> CXmlNode::GetAttrAsPointFloat(const char* name, const core::point2<float>& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParsePointFloat(text, def) : def;
}

core::point2<int> CXmlNode::GetAttrAsPointInt(const char* name, const core::point2<int>& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParsePointInt(text, def) : def;
}

core::size2<float> CXmlNode::GetAttrAsSizeFloat(const char* name, const core::size2<float>& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParseSizeFloat(text, def) : def;
}

core::size2<int> CXmlNode::GetAttrAsSizeInt(const char* name, const core::size2<int>& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParseSizeInt(text, def) : def;
}

core::size2<float> CXmlNode::GetAttrAsScaleFloat(const char* name, const core::size2<float>& def) const
{
    const char* text = FindAttr(name);
    return text ? parsers::ParseScaleFloat(text, def) : def;
}

bool CXmlNode::GetAttr(const char* name, std::string& out, const char* def) const
{
    const char* text = FindAttr(name);
    out = text ? text : (def ? def : "");
    return text != nullptr;
}

bool CXmlNode::GetAttr(const char* name, int& out, int def) const
{
    const char* text = FindAttr(name);
    out = text ? core::param(text).as_int() : def;
    return text != nullptr;
}

bool CXmlNode::GetAttr(const char* name, bool& out, bool def) const
{
    const char* text = FindAttr(name);
    out = text ? convert::to_bool(text) : def;
    return text != nullptr;
}

bool CXmlNode::SetAttr(const char* name, const char* value)
{
    if (!IsValid() || !name || !*name)
        return false;
    pugi::xml_attribute attribute = _impl->node.attribute(name);
    if (!attribute)
        attribute = _impl->node.append_attribute(name);
    return attribute.set_value(value ? value : "");
}

bool CXmlNode::SetAttr(const char* name, const std::string& value)
{
    return SetAttr(name, value.c_str());
}

bool CXmlNode::SetAttr(const char* name, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return SetAttr(name, static_cast<const char*>(text));
}

bool CXmlNode::SetAttr(const char* name, float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return SetAttr(name, static_cast<const char*>(text));
}

bool CXmlNode::SetAttr(const char* name, bool value)
{
    return SetAttr(name, value ? "1" : "0");
}

} // namespace quarn
