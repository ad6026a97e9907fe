#pragma once

#include <memory>
#include <string>

namespace quarn {
class AEffect;
}

// The build show's settings, shared by the constructions and overridable by each.
struct HighlightAppearDesc {
    std::string build_sound;
    float emitter_start_time = 0.0f; // seconds from the build to the acquire emitters
    std::string emitter_sound;
    float salut_start_time = 0.0f; // seconds from the build to the fireworks
    std::shared_ptr<quarn::AEffect> effect; // cloned onto every highlight layer
};
