#pragma once

#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"

#include <string>

// The label of what a chip brought: one particle emitter per decimal digit.
struct ScoreDesc {
    static constexpr int k_digits = 10;

    // Reads the node's "digit_width" and "offset" and its DigitEmitters.
    void Load(const quarn::CXmlNode& node);
    // Reads "digit0" to "digit9" of the node into the ten aliases.
    static void LoadDigits(const quarn::CXmlNode& node, std::string (&digits)[k_digits]);

    std::string digit_emitters[k_digits];
    quarn::core::vector2f offset;
    float digit_width = 0.0f;
};
