#pragma once

#include "alayer/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace alayer {

// Decoded audio, interleaved, at the source's own rate, one or two channels. A
// 16-bit source keeps its words (half the memory of floats; read as word / 32768,
// the very floats a conversion would give) and leaves samples empty; any other
// keeps floats.
struct Pcm {
    std::vector<float> samples;
    std::vector<std::int16_t> words;
    int rate = 0;
    int channels = 0;
    std::uint32_t frames = 0;
};

// Where encoded audio comes from: caller memory (kept alive by the caller) or a file.
struct Source {
    const void* data = nullptr;
    std::size_t size = 0;
    std::string path; // used when data is null
};

// Incremental decoding of one source. Not thread-safe: one user at a time.
class Decoder {
public:
    virtual ~Decoder() = default;

    int rate() const { return _rate; }
    int channels() const { return _channels; }
    // Length in frames; -1 when unknown.
    std::int64_t length() const { return _length; }

    // Up to frames interleaved frames into out; 0 at the end or on an error that
    // ends the data.
    virtual int Read(float* out, int frames) = 0;
    // False when the frame cannot be reached.
    virtual bool Seek(std::int64_t frame) = 0;
    // Whether a Read of 0 frames is the end; a live source may have more later.
    virtual bool Finished() const { return true; }

protected:
    int _rate = 0;
    int _channels = 0;
    std::int64_t _length = -1;
};

// A decoder for a WAV (decoded whole, through SDL) or an Ogg Vorbis source
// (decoded as it is read); null with the reason in error.
std::unique_ptr<Decoder> OpenDecoder(const Source& source, Error* error);

// The whole source decoded; false with the reason in error.
bool DecodeAll(const void* data, std::size_t size, Pcm* pcm, Error* error);

// Highest source rate accepted, in Hz.
inline constexpr int max_sample_rate = 1000000;

// Largest number of decoded floats one source may produce (256 MiB).
inline constexpr std::size_t max_decoded_samples = std::size_t(1) << 26;

} // namespace alayer
