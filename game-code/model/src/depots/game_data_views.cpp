/*
 * Builds a table of field object descriptions from XML, one row per type and one slot per state,
 * and answers lookups in it. The constructor passes each matching element to LoadObject, which
 * uses ParseStringList for the sprite names. GetFieldObject returns a reference into the table or
 * to a shared empty description, so callers have no null to handle.
 */
#include "velmora/model/depots/game_data_views.h"

const FieldObjectDesc CFieldObjectsDepot::EmptyObjectDesc {};

CFieldObjectsDepot::CFieldObjectsDepot(const quarn::CXmlNode& node, const std::string& element)
{
    const quarn::CXmlNodeList elements = node.SelectNodes(element);
    for (std::size_t i = 0; i < elements.GetLength(); ++i)
        LoadObject(elements[i]);
}

void CFieldObjectsDepot::LoadObject(const quarn::CXmlNode& element)
{
    int type = 0;
    // "type" wins over "id"; an element with neither is skipped, as it would otherwise fill type
    // 0.
    if (!element.GetAttr("type", type, 0) && !element.GetAttr("id", type, 0))
        return;
    const std::string default_sprite = element.GetAttrAsString("default_sprite", "");
    const quarn::core::size2<float> size = element.GetAttrAsSizeFloat("size", quarn::core::size2<float>());

    // A type listed again keeps its earlier states; the new element's states overwrite theirs.
    std::vector<FieldObjectDesc>& descs = _objects[static_cast<std::uint32_t>(type)];
    // The row gets a slot for each state, which lets GetFieldObject index it after checking just
    // the state's range.
    descs.resize(k_field_object_state_count);

    const quarn::CXmlNodeList states = element.SelectNodes("State");
    for (std::size_t i = 0; i < states.GetLength(); ++i) {
        const quarn::CXmlNode state = states[i];
        const FieldObjectState id = ParseFieldObjectState(state.GetAttrAsString("name", ""));
        if (id == FOS_NONE)
            continue;
        FieldObjectDesc& desc = descs[static_cast<std::size_t>(id)];
        ParseStringList(state.SelectNodes("Sprite"), "alias", default_sprite, desc.sprites);
        desc.size = size;
        desc.explosion_alias = state.GetAttrAsString("expl_alias", "");
        desc.emitter = state.GetAttrAsString("emitter", "");
        desc.sound = state.SelectFirstNode("Sound").GetAttrAsString("alias", "");
        desc.valid = true;
    }
}

const FieldObjectDesc& CFieldObjectsDepot::GetFieldObject(std::uint32_t type, FieldObjectState state) const
{
    if (state < 0 || state >= k_field_object_state_count)
        return EmptyObjectDesc;
    const auto found = _objects.find(type);
    if (found == _objects.end())
        return EmptyObjectDesc;
    // A state the XML did not list answers its default-made slot, on which LoadObject did not set
    // valid.
    return found->second[static_cast<std::size_t>(state)];
}

void CFieldObjectsDepot::ParseStringList(const quarn::CXmlNodeList& nodes, const char* attribute,
    const std::string& def, std::vector<std::string>& out)
{
    out.clear();
    // The default stands in only when there are no nodes at all; a node lacking the attribute
    // still adds an empty string.
    if (nodes.GetLength() == 0) {
        if (!def.empty())
            out.push_back(def);
        return;
    }
    for (std::size_t i = 0; i < nodes.GetLength(); ++i)
        out.push_back(nodes[i].GetAttrAsString(attribute, ""));
}
