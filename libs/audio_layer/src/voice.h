#pragma once

#include "alayer/types.h"
#include "mix_kernels.h"

#include <cstdint>

namespace alayer {

// A running move of one attribute, counted in output frames.
struct Slide {
    bool active = false;
    float from = 0.0f;
    float to = 0.0f;
    std::uint64_t total = 0; // never 0 while active
    std::uint64_t done = 0;
};

// What sample copies and streams share: state, attributes and their slides, and
// the gains last applied.
struct Voice {
    State state = State::stopped;
    float attributes[attribute_count] = { 0.0f, 1.0f, 0.0f }; // rate, volume, pan
    Slide slides[attribute_count];
    bool stop_after_fade = false; // the volume slide ends by stopping the channel
    bool loop = false;
    bool gains_set = false; // false until the first block sets the applied gains
    float gain_left = 0.0f;
    float gain_right = 0.0f;

    float attribute(Attribute a) const { return attributes[static_cast<int>(a)]; }

    // Left and right gains for the current volume and pan at the global level.
    void TargetGains(float level, float* left, float* right) const;
    // True when no slide runs and the applied gains are the target ones: the next
    // frames can be mixed in one run at steady gains.
    bool Steady(float level) const;
    // Advances the slides by frames and answers the block's gains: from the last
    // applied to those after the slides. False when a fade-out has just ended.
    bool NextBlock(int frames, float level, Gains* gains);

private:
    bool AdvanceSlides(std::uint64_t frames);
};

} // namespace alayer
