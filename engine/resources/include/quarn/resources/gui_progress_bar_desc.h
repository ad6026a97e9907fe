#pragma once

#include "quarn/core/geometry.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarn {

// How a progress bar's pieces show its value.
enum ProgressType : int {
    progress_linear = 0,
    progress_discrete_single = 1,
    progress_discrete_multiple = 2,
    progress_multi_image = 3,
};

// A progress-bar kind; also named by indicator states.
struct GuiProgressBarDesc {
    // One piece; a size of 0 by 0 takes its sprite kind's size.
    struct Discrete {
        std::string sprite;
        float width = 0.0f;
        float height = 0.0f;
        core::vector2f offset;
    };

    ProgressType type = progress_linear;
    // false fills left to right, true bottom to top.
    bool vertical = false;
    float width = 0.0f;
    float height = 0.0f;
    // Value units per second toward a value set smoothly; 0 moves at once.
    float fill_speed = 0.0f;
    std::vector<Discrete> discretes;
    // A marker riding the front of the fill: a sprite kind, or an emitter name.
    bool has_crest = false;
    std::string crest;
    bool crest_is_emitter = false;
    float crest_width = 0.0f;
    float crest_height = 0.0f;
    core::vector2f crest_offset;
    // Blend the marker's size between two size stages. No attribute sets it.
    bool interpolate_sizes = false;
    // Marker size by fill percentage.
    std::map<int, core::size2<float>> crest_sizes;
    bool has_colors = false;
    // Tint (0xAABBGGRR) of the pieces by fill percentage.
    std::map<int, std::uint32_t> colors;
};

} // namespace quarn
