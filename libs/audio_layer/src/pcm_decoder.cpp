#include "pcm_decoder.h"

#include "mix_kernels.h"

#include <algorithm>
#include <cstring>

namespace alayer {

PcmDecoder::PcmDecoder(Pcm&& pcm)
    : _pcm(std::move(pcm))
{
    _rate = _pcm.rate;
    _channels = _pcm.channels;
    _length = _pcm.frames;
}

int PcmDecoder::Read(float* out, int frames)
{
    const std::int64_t left = _length - _position;
    const int count = static_cast<int>(std::min<std::int64_t>(frames, std::max<std::int64_t>(left, 0)));
    const std::size_t from = static_cast<std::size_t>(_position) * static_cast<std::size_t>(_channels);
    const std::size_t values = static_cast<std::size_t>(count) * static_cast<std::size_t>(_channels);
    if (_pcm.words.empty()) {
        std::memcpy(out, _pcm.samples.data() + from, values * sizeof(float));
    } else {
        for (std::size_t i = 0; i < values; ++i)
            out[i] = static_cast<float>(_pcm.words[from + i]) * word_scale;
    }
    _position += count;
    return count;
}

bool PcmDecoder::Seek(std::int64_t frame)
{
    if (frame < 0 || frame > _length)
        return false;
    _position = frame;
    return true;
}

} // namespace alayer
