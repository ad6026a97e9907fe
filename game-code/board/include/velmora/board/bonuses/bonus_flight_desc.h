#pragma once

#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"

#include <string>
#include <vector>

// How a picture flies across the screen: its movement (a transform effect's
// settings), the middle point of its path, its emitters and the trail it leaves.
struct BonusFlightDesc {
    // The fading copies a flying picture leaves behind.
    struct TailDesc {
        float transparency_start = 0.0f;
        float transparency_end = 1.0f;
        float scale_start = 0.0f;
        float scale_end = 0.0f;
        float duration = 0.0f; // seconds each copy lives
        float step_length = 0.0f; // pixels flown between copies
    };

    // Reads the element's attributes and its Movement and Tail children.
    void Load(const quarn::CXmlNode& node);
    // The path from start to end through the middle point the factors give.
    std::vector<quarn::core::point2<float>> Path(
        const quarn::core::point2<float>& start, const quarn::core::point2<float>& end) const;

    float cell_delay = 0.0f; // seconds each further chip of one move flies longer
    quarn::CXmlNode movement;
    quarn::core::vector2f mid_point_k { 3.0f, 5.0f };
    std::string emitter;
    quarn::core::vector2f emitter_offset;
    std::string finish_emitter;
    quarn::core::vector2f finish_emitter_offset;
    TailDesc tail;
};
