/*
 * Turns a list of XML nodes into firework descriptions, one per node and in the same order,
 * replacing whatever the vector held before.
 */
#include "velmora/city/firework_desc.h"

#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

void LoadFireworkDescs(const quarn::CXmlNodeList& nodes, std::vector<FireworkDesc>& descs)
{
    // Cleared before the validity check, so an invalid node list leaves the vector empty instead
    // of keeping old kinds.
    descs.clear();
    if (!nodes.IsValid())
        return;
    descs.reserve(nodes.GetLength());
    for (std::size_t i = 0; i < nodes.GetLength(); ++i) {
        const quarn::CXmlNode node = nodes[i];
        FireworkDesc desc;
        desc.alias = node.GetAttrAsString("alias", "");
        desc.emitter = node.GetAttrAsString("emitter", "");
        desc.expl_alias = node.GetAttrAsString("expl_alias", "");
        desc.flight_sound = node.GetAttrAsString("flight_sound", "");
        desc.explosion_sound = node.GetAttrAsString("explosion_sound", "");
        desc.flight_time = node.GetAttrAsFloat("flight_time", 0.0f);
        desc.expl_forward_time = node.GetAttrAsFloat("expl_forward_time", 0.0f);
        descs.push_back(std::move(desc));
    }
}
