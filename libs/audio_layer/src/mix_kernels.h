#pragma once

#include <cstdint>

// The mixer's inner loops. They run on the audio thread under the mixer's lock and
// allocate nothing.
namespace alayer {

// Frames mixed with one set of gain ramps.
inline constexpr int render_block = 128;

// Left and right gains at the start of a block and at its end; the loops ramp
// linearly between them.
struct Gains {
    float left = 0.0f;
    float right = 0.0f;
    float left_end = 0.0f;
    float right_end = 0.0f;

    bool steady() const { return left == left_end && right == right_end; }
};

// Gains stepping frame by frame across a block that is mixed in several runs.
struct GainRamp {
    float left = 0.0f;
    float right = 0.0f;
    float left_step = 0.0f;
    float right_step = 0.0f;

    GainRamp(const Gains& gains, int frames);
    bool steady() const { return left_step == 0.0f && right_step == 0.0f; }
    void Advance(int frames);
    // The gains and steps times scale.
    GainRamp Scaled(float scale) const;
};

// What a 16-bit word is multiplied by to make its float in -1..1. A power of two:
// the mixing loops fold it into the gains, and a word times a scaled gain is the
// very float of the scaled word times the gain.
inline constexpr float word_scale = 1.0f / 32768.0f;

// Adds frames of interleaved source (1 or 2 channels) into stereo out, one source
// frame per output frame.
void AddFrames(const float* source, int channels, const GainRamp& gains, float* out, int frames);
void AddFrames(const std::int16_t* source, int channels, const GainRamp& gains, float* out, int frames);

// Adds the frames between two source frames a and b (1 or 2 channels each) at
// `t` (0..1) of the way into stereo out: one output frame. The values are taken
// as they are: the gains of 16-bit words carry word_scale.
template <class Value>
inline void AddBetween(
    const Value* a, const Value* b, float t, int channels, float left, float right, float* out)
{
    if (channels == 1) {
        const auto a0 = static_cast<float>(a[0]);
        const float x = a0 + (static_cast<float>(b[0]) - a0) * t;
        out[0] += x * left;
        out[1] += x * right;
    } else {
        const auto a0 = static_cast<float>(a[0]);
        const auto a1 = static_cast<float>(a[1]);
        out[0] += (a0 + (static_cast<float>(b[0]) - a0) * t) * left;
        out[1] += (a1 + (static_cast<float>(b[1]) - a1) * t) * right;
    }
}

// Adds frames of a decoded sample into out (stereo), reading from *position at
// step source frames per output frame with linear interpolation; a looping sample
// interpolates its last frame towards its first. Answers the frames made; fewer
// than asked when a sample without loop ran out.
int AddResampled(const float* data, int channels, std::uint32_t length, bool loop, double* position,
    double step, const GainRamp& gains, float* out, int frames);
int AddResampled(const std::int16_t* data, int channels, std::uint32_t length, bool loop, double* position,
    double step, const GainRamp& gains, float* out, int frames);

// Clamps every float of out to [-1, 1].
void ClampOutput(float* out, int count);

} // namespace alayer
