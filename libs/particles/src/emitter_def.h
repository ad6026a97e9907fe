#pragma once

#include "layer_def.h"

#include <string>
#include <vector>

namespace pfx {

// An emitter as its file defines it. A definition with an error keeps its name
// and settings but no layers: it draws nothing and finishes at once.
struct EmitterDef {
    std::string name;
    float duration = 1000.0f; // the end of the time line, ms
    float warm_up = 0.0f; // where a warm restart starts, ms
    float step = 1000.0f / 60.0f; // the fixed step, ms
    bool loop = false;
    bool interpolation = true;
    std::vector<LayerDef> layers;
};

} // namespace pfx
