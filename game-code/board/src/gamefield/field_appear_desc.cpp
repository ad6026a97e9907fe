/*
 * Fills the settings of one field transition from the attributes of an XML node, with empty
 * strings and zeros for attributes that are absent.
 */
#include "velmora/board/gamefield/field_appear_desc.h"

#include "quarn/registry/rm.h"
#include "quarn/resources/texture_cache.h"

void FieldAppearDesc::Load(const quarn::CXmlNode& node)
{
    sound = node.GetAttrAsString("sound", "");
    animation_file = node.GetAttrAsString("ani_file", "");
    plane_file = node.GetAttrAsString("plane_file", "");
    bounding_box_file = node.GetAttrAsString("bounding_box_file", "");
    const std::string texture = node.GetAttrAsString("back_texture", "");
    // With no texture name, or no texture cache yet, back_texture keeps the value it had before
    // the call.
    if (!texture.empty() && quarn::engine::rm::texture_cache.available())
        back_texture = quarn::engine::rm::texture_cache->Get(texture.c_str(), 0);
    chips_delay = node.GetAttrAsFloat("chips_delay", 0.0f);
    chips_time_correction = node.GetAttrAsFloat("chips_time_correction", 0.0f);
    alpha_time = node.GetAttrAsFloat("alpha_time", 0.0f);
    skip_animation_frames = node.GetAttrAsInt("skip_ani_frames", 0);
}
