#include "live_decoder.h"

#include <algorithm>

namespace alayer {

LiveDecoder::LiveDecoder(std::shared_ptr<LiveSource> source, int rate, int channels)
    : _source(std::move(source))
{
    _rate = rate;
    _channels = channels;
}

int LiveDecoder::Read(float* out, int frames)
{
    const int got = frames > 0 ? std::min(_source->Read(out, frames), frames) : 0;
    if (got > 0)
        _position += got;
    return got > 0 ? got : 0;
}

} // namespace alayer
