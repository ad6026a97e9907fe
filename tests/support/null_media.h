#pragma once

#include "quarn/systems/media.h"

#include <string>

namespace quarn::test {

// A media system that plays nothing and knows no music; fakes that watch a few
// calls derive from it.
class NullMedia : public IMedia {
public:
    void PlayMusic(const std::string&, int, int) override { }
    void StopMusic(const std::string&, int) override { }
    void FreeMusic(const std::string&, int) override { }
    void FadeMusic(const std::string&, int, int, int) override { }
    bool HasMusic(const std::string&) override { return false; }
    bool IsMusicPlaying(const std::string&) override { return false; }
    bool IsMusicFading(const std::string&) override { return false; }
    int GetMusicVolume(const std::string&) override { return 0; }
    void StabilizeVolume(bool) override { }
    channel_handle PlaySampleEx(
        const std::string&, int, bool, int, float, const MusicFadeData*, bool) override
    {
        return {};
    }
    void PlaySample(const std::string&) override { }
    void PlaySample(const std::string&, int, int, float, const MusicFadeData*, bool) override { }
    void PlaySingle(const std::string&) override { }
};

} // namespace quarn::test
