#pragma once

#include "synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sound_maker {

// A 16-bit PCM WAV image of interleaved samples in -1..1 (louder ones are clipped).
std::string EncodeWav(const std::vector<float>& samples, int channels, int sample_rate);
// The logical stream serial number of the Ogg images we write: fixed so builds are identical.
inline constexpr std::uint32_t default_ogg_serial = 0x56454c4d;

// An Ogg Vorbis image of interleaved samples at the given quality (0..1); the same
// samples give the same bytes. Empty when the encoder refuses the settings. Images
// with different serials can be joined into one chained file.
std::string EncodeOgg(const std::vector<float>& samples, int channels, int sample_rate, float quality,
    std::uint32_t serial = default_ogg_serial);

// A WAV file at the synthesis rate; false when the file cannot be written.
bool WriteWav(const std::string& path, const Buffer& samples, int channels);
// An Ogg Vorbis file at the synthesis rate; false when it cannot be encoded or written.
bool WriteOgg(const std::string& path, const Buffer& samples, int channels, float quality);

} // namespace sound_maker
