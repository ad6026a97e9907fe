#pragma once

// Sound file images made in memory for audio tests, with the sound maker's
// writers (quarn_sound_files, which the test support links).

#include "audio_files.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace quarn::test {

// frames * channels samples of one value.
inline std::vector<float> ConstantSound(float value, int frames, int channels = 1)
{
    return std::vector<float>(static_cast<std::size_t>(frames) * channels, value);
}

// A mono sine.
inline std::vector<float> SineSound(float hz, float amplitude, int frames, int rate)
{
    std::vector<float> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979 * hz * i / rate));
    return out;
}

// A 16-bit PCM WAV image of interleaved samples in -1..1.
inline std::string MakeWav(const std::vector<float>& samples, int channels, int rate)
{
    return sound_maker::EncodeWav(samples, channels, rate);
}

// An Ogg Vorbis image of interleaved samples in -1..1. Images of different serials
// joined one after the other make a chained file.
inline std::string MakeOgg(const std::vector<float>& samples, int channels, int rate,
    std::uint32_t serial = sound_maker::default_ogg_serial)
{
    return sound_maker::EncodeOgg(samples, channels, rate, 0.4f, serial);
}

// The head of an XM tracker module: enough to be recognised, nothing to play.
inline std::string MakeTrackerModuleHead()
{
    std::string s = "Extended Module: test";
    s.resize(336, '\0');
    return s;
}

} // namespace quarn::test
