#pragma once

#include "quarn/core/geometry.h"

#include <string>

// The floating score shown once per blitz level when the clock is full.
struct BlitzFullTimeScoreDesc {
    std::string base_emitter;
    std::string digit_emitters[10]; // one per digit 0 to 9
    int score = 0;
    std::string sound;
    quarn::core::vector2f offset;
    quarn::core::vector2f first_digit_offset;
    quarn::core::vector2f next_digit_offset;
    float scale = 0.0f;
};
