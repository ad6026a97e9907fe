#pragma once

#include "quarn/kernel/texture.h"
#include "quarn/xml/xml_node.h"

#include <string>

// How the field appears or disappears: the sound that starts it and the row
// animation's timing; the other members describe a level's own appear look.
struct FieldAppearDesc {
    // Reads the node's attributes; a missing one keeps its default.
    void Load(const quarn::CXmlNode& node);

    std::string sound;
    std::string animation_file;
    std::string plane_file;
    std::string bounding_box_file;
    quarn::texture_handle back_texture;
    float chips_delay = 0.0f;
    float chips_time_correction = 0.0f; // seconds added to the rows' spread
    float alpha_time = 0.0f;
    int skip_animation_frames = 0;
};
