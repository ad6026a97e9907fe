#include "mix_kernels.h"

#include <algorithm>
#include <cmath>

namespace alayer {

namespace {

// The scale of a source's values to -1..1, which every loop finds in its gains:
// one multiply a value.
constexpr float ValueScale(const float*)
{
    return 1.0f;
}
constexpr float ValueScale(const std::int16_t*)
{
    return word_scale;
}

template <int Channels, class Value>
void AddSteady(const Value* __restrict source, float left, float right, float* __restrict out, int frames)
{
    const std::size_t n = static_cast<std::size_t>(frames);
    if (left == right) {
        // Centred: one gain for every float, which vectorises best.
        const float gain = left;
        if (Channels == 2) {
            for (std::size_t i = 0; i < 2 * n; ++i)
                out[i] += static_cast<float>(source[i]) * gain;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const float x = static_cast<float>(source[i]) * gain;
                out[2 * i] += x;
                out[2 * i + 1] += x;
            }
        }
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        out[2 * i] += static_cast<float>(source[Channels * i]) * left;
        out[2 * i + 1] += static_cast<float>(source[Channels * i + Channels - 1]) * right;
    }
}

template <int Channels, class Value>
void AddRamped(const Value* source, GainRamp gains, float* out, int frames)
{
    for (int i = 0; i < frames; ++i) {
        out[2 * i] += static_cast<float>(source[Channels * i]) * gains.left;
        out[2 * i + 1] += static_cast<float>(source[Channels * i + Channels - 1]) * gains.right;
        gains.left += gains.left_step;
        gains.right += gains.right_step;
    }
}

template <int Channels, class Value>
int Resample(const Value* data, std::uint32_t length, bool loop, double* position, double step,
    GainRamp gains, float* out, int frames)
{
    const double end = static_cast<double>(length);
    double at = *position;
    for (int i = 0; i < frames; ++i) {
        const std::uint32_t i0 = static_cast<std::uint32_t>(at);
        std::uint32_t i1 = i0 + 1;
        if (i1 >= length)
            i1 = loop ? 0 : i0;
        AddBetween(data + Channels * i0, data + Channels * i1,
            static_cast<float>(at - static_cast<double>(i0)), Channels, gains.left, gains.right, out + 2 * i);
        gains.left += gains.left_step;
        gains.right += gains.right_step;
        at += step;
        if (at >= end) {
            if (!loop) {
                *position = end;
                return i + 1;
            }
            at = std::fmod(at, end);
        }
    }
    *position = at;
    return frames;
}

} // namespace

GainRamp::GainRamp(const Gains& gains, int frames)
    : left(gains.left)
    , right(gains.right)
{
    if (!gains.steady()) {
        left_step = (gains.left_end - gains.left) / static_cast<float>(frames);
        right_step = (gains.right_end - gains.right) / static_cast<float>(frames);
    }
}

void GainRamp::Advance(int frames)
{
    left += left_step * static_cast<float>(frames);
    right += right_step * static_cast<float>(frames);
}

GainRamp GainRamp::Scaled(float scale) const
{
    GainRamp scaled = *this;
    scaled.left *= scale;
    scaled.right *= scale;
    scaled.left_step *= scale;
    scaled.right_step *= scale;
    return scaled;
}

namespace {

template <class Value>
void AddFramesOf(const Value* source, int channels, const GainRamp& unscaled, float* out, int frames)
{
    const GainRamp gains = unscaled.Scaled(ValueScale(source));
    if (gains.steady()) {
        if (channels == 1)
            AddSteady<1>(source, gains.left, gains.right, out, frames);
        else
            AddSteady<2>(source, gains.left, gains.right, out, frames);
    } else if (channels == 1) {
        AddRamped<1>(source, gains, out, frames);
    } else {
        AddRamped<2>(source, gains, out, frames);
    }
}

template <class Value>
int AddResampledOf(const Value* data, int channels, std::uint32_t length, bool loop, double* position,
    double step, const GainRamp& unscaled, float* out, int frames)
{
    const GainRamp gains = unscaled.Scaled(ValueScale(data));
    return channels == 1 ? Resample<1>(data, length, loop, position, step, gains, out, frames)
                         : Resample<2>(data, length, loop, position, step, gains, out, frames);
}

} // namespace

void AddFrames(const float* source, int channels, const GainRamp& gains, float* out, int frames)
{
    AddFramesOf(source, channels, gains, out, frames);
}

void AddFrames(const std::int16_t* source, int channels, const GainRamp& gains, float* out, int frames)
{
    AddFramesOf(source, channels, gains, out, frames);
}

int AddResampled(const float* data, int channels, std::uint32_t length, bool loop, double* position,
    double step, const GainRamp& gains, float* out, int frames)
{
    return AddResampledOf(data, channels, length, loop, position, step, gains, out, frames);
}

int AddResampled(const std::int16_t* data, int channels, std::uint32_t length, bool loop, double* position,
    double step, const GainRamp& gains, float* out, int frames)
{
    return AddResampledOf(data, channels, length, loop, position, step, gains, out, frames);
}

void ClampOutput(float* out, int count)
{
    for (int i = 0; i < count; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace alayer
