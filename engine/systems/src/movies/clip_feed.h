#pragma once

#include "quarn/kernel/pcm_feed.h"
#include "vclip/sound.h"

#include <memory>

namespace quarn::engine_impl {

// A clip's sound as the audio system's feed.
class CClipFeed final : public IPcmFeed {
public:
    explicit CClipFeed(std::shared_ptr<vclip::Sound> sound)
        : _sound(std::move(sound))
    {
    }

    int GetRate() const override { return _sound->rate(); }
    int GetChannels() const override { return _sound->channels(); }
    int Read(float* out, int count) override { return _sound->Read(out, count); }
    bool IsEnded() const override { return _sound->Ended(); }

private:
    std::shared_ptr<vclip::Sound> _sound;
};

} // namespace quarn::engine_impl
