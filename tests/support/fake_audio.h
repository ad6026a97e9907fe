#pragma once

#include "quarn/kernel/audio.h"

namespace quarn::test {

// An IAudio that keeps the two global volumes and plays nothing.
class FakeAudio : public IAudio {
public:
    music_handle LoadMusic(const char*) override { return {}; }
    music_handle LoadFeed(std::shared_ptr<IPcmFeed>) override { return {}; }
    sound_handle LoadSound(const char*) override { return {}; }
    void SetGlobalMusicVolume(int volume) override { music_volume = volume; }
    void SetGlobalSoundVolume(int volume) override { sound_volume = volume; }
    int GetGlobalMusicVolume() override { return music_volume; }
    int GetGlobalSoundVolume() override { return sound_volume; }
    void Start() override { }
    void Pause() override { }
    void Stop() override { }

    int music_volume = 50;
    int sound_volume = 75;
};

} // namespace quarn::test
