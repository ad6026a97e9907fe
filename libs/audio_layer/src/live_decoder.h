#pragma once

#include "alayer/mixer.h"
#include "decoder.h"

#include <cstdint>
#include <memory>

namespace alayer {

// A caller's live sound as a stream's decoder: it reads what the source has ready
// and can only stand at its start or where it is.
class LiveDecoder final : public Decoder {
public:
    LiveDecoder(std::shared_ptr<LiveSource> source, int rate, int channels);

    int Read(float* out, int frames) override;
    bool Seek(std::int64_t frame) override { return frame == _position; }
    bool Finished() const override { return _source->Ended(); }

private:
    std::shared_ptr<LiveSource> _source;
    std::int64_t _position = 0;
};

} // namespace alayer
