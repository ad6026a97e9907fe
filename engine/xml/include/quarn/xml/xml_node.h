#pragma once

#include "quarn/core/geometry.h"
#include "quarn/core/ustring.h"

#include <memory>
#include <string>

namespace quarn {

class CXmlNode_Impl;
class CXmlNodeList;

// A handle to one element of a document; copies share it and keep the document
// alive. An invalid node (no element) has no attributes and no children, so every
// getter answers its default there.
//
// Getters find the attribute by exact name first and answer the default only when
// it is absent; a present attribute is converted whatever it holds (no digits
// read as 0).
class CXmlNode {
public:
    CXmlNode();
    explicit CXmlNode(std::shared_ptr<CXmlNode_Impl> impl);

    // The handle refers to an element.
    bool IsValid() const;
    // The name of the document the node belongs to, as messages give it; empty
    // for an invalid node or a document made from text.
    const std::string& GetDocumentName() const;

    // Appends a child element; invalid on an invalid node.
    CXmlNode AddNode(const char* name);
    // The first child element with exactly that name (no XPath); invalid when none.
    CXmlNode SelectFirstNode(const char* name) const;
    // An XPath query relative to this node. A malformed query is logged and
    // answers an invalid, empty list.
    CXmlNodeList SelectNodes(const char* query) const;
    CXmlNodeList SelectNodes(const std::string& query) const;

    // The text of the first text or CDATA child; empty when there is none. Always true.
    bool GetValue(core::ustring& out) const;
    bool GetValue(std::string& out) const;

    std::string GetAttrAsString(const char* name, const char* def) const;
    std::string GetAttrAsString(const std::string& name, const char* def) const;
    // Decimal (strtol): "12abc" is 12, "0x10" is 0; clamped to the int range.
    int GetAttrAsInt(const char* name, int def) const;
    // Hexadecimal, "0x" optional.
    int GetAttrAsHex(const char* name, int def) const;
    float GetAttrAsFloat(const char* name, float def) const;
    // See convert::to_bool: "2" and "TRUE" are true, "True" is false.
    bool GetAttrAsBool(const char* name, bool def) const;

    // Number lists split at blanks and commas. A rectangle with fewer than four
    // numbers is the zero rectangle, not the default.
    core::rect2<float> GetAttrAsRectLtwhFloat(const char* name, const core::rect2<float>& def) const;
    core::rect2<int> GetAttrAsRectLtwhInt(const char* name, const core::rect2<int>& def) const;
    core::rect2<float> GetAttrAsRectLtrbFloat(const char* name, const core::rect2<float>& def) const;
    // Fewer than two numbers give the default.
    core::vector2f GetAttrAsVectorFloat(const char* name, const core::vector2f& def) const;
    core::point2<float> GetAttrAsPointFloat(const char* name, const core::point2<float>& def) const;
    core::point2<int> GetAttrAsPointInt(const char* name, const core::point2<int>& def) const;
    core::size2<float> GetAttrAsSizeFloat(const char* name, const core::size2<float>& def) const;
    core::size2<int> GetAttrAsSizeInt(const char* name, const core::size2<int>& def) const;
    // One number for both components; none gives the default.
    core::size2<float> GetAttrAsScaleFloat(const char* name, const core::size2<float>& def) const;

    // Write the value (or the default) into out and answer whether the attribute
    // was present. The int form reads hexadecimal when the text holds an 'x'.
    bool GetAttr(const char* name, std::string& out, const char* def) const;
    bool GetAttr(const char* name, int& out, int def) const;
    bool GetAttr(const char* name, bool& out, bool def) const;

    // Create the attribute (at the end) when missing and set its text; false on an
    // invalid node. Texts: as given, "%d", "%g", "1" or "0".
    bool SetAttr(const char* name, const std::string& value);
    // Keeps a string literal from choosing the bool form.
    bool SetAttr(const char* name, const char* value);
    bool SetAttr(const char* name, int value);
    bool SetAttr(const char* name, float value);
    bool SetAttr(const char* name, bool value);

private:
    // The attribute's text, or null when the node or the attribute is missing.
    const char* FindAttr(const char* name) const;

    std::shared_ptr<CXmlNode_Impl> _impl;
};

} // namespace quarn
