#pragma once

#include "decoder.h"

#include <cstdint>

namespace alayer {

// Plays a whole decoded buffer as a stream.
class PcmDecoder final : public Decoder {
public:
    explicit PcmDecoder(Pcm&& pcm);

    int Read(float* out, int frames) override;
    bool Seek(std::int64_t frame) override;

private:
    Pcm _pcm;
    std::int64_t _position = 0;
};

} // namespace alayer
