#pragma once

#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"
#include "velmora/board/gamefield/score_desc.h"

#include <string>

// The labels of a player's move: the length of its longest match and the
// number of its combos, each a base emitter and particle digits.
struct MatchComboDesc {
    struct LabelEmitterDesc {
        void Load(const quarn::CXmlNode& node);

        std::string alias; // the label's base emitter
        quarn::core::vector2f offset;
        quarn::core::vector2f first_digit_offset;
        quarn::core::vector2f next_digit_offset;
    };

    // Reads the node's DigitEmitters, MatchEmitter and ComboEmitter.
    void Load(const quarn::CXmlNode& node);

    std::string digit_emitters[ScoreDesc::k_digits];
    LabelEmitterDesc match_label;
    LabelEmitterDesc combo_label;
};
