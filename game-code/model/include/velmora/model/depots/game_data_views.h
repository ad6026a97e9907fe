#pragma once

#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/field_object_desc.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The looks of one kind of field object (chips, tiles, locks or freezes): per
// object type, one description per view state, read from a view file.
class CFieldObjectsDepot {
public:
    // Reads every child of node named element (one object type each).
    CFieldObjectsDepot(const quarn::CXmlNode& node, const std::string& element);

    // The description of the type in the state; EmptyObjectDesc for a type the
    // table lacks or a state outside 0..11.
    const FieldObjectDesc& GetFieldObject(std::uint32_t type, FieldObjectState state) const;

    // Empties out; then the default (when not empty) for an empty list, else each
    // node's attribute in order, an absent one giving an empty string.
    static void ParseStringList(const quarn::CXmlNodeList& nodes, const char* attribute,
        const std::string& def, std::vector<std::string>& out);

    static const FieldObjectDesc EmptyObjectDesc;

    // Object type -> its 12 descriptions, indexed by FieldObjectState.
    std::map<std::uint32_t, std::vector<FieldObjectDesc>> _objects;

private:
    void LoadObject(const quarn::CXmlNode& element);
};
