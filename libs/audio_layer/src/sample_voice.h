#pragma once

#include "decoder.h"
#include "voice.h"

#include <cstdint>

namespace alayer {

// A playing copy of a sample; in use from SampleChannel until it stops.
struct SampleVoice : Voice {
    bool in_use = false;
    std::uint16_t generation = 0;
    std::uint32_t sample = 0; // index of its sample slot
    double position = 0.0; // in source frames
    std::uint64_t played = 0; // output frames played, for taking over the longest-played copy
    std::uint64_t serial = 0; // order of taking

    // Adds frames of the sample into out (stereo at frequency Hz) at the global
    // level; false when the copy has ended (ran out or faded out).
    bool Mix(const Pcm& pcm, int frequency, float level, float* out, int frames);

private:
    // At the sample's own pace from a whole frame: plain runs of source frames.
    int AddNative(const Pcm& pcm, const GainRamp& gains, float* out, int frames);
};

} // namespace alayer
