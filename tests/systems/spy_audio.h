#pragma once

// An IAudio that hands out the real audio system's objects wrapped in spies, so
// that a test can see what is played on them: how often a track was started and
// the channel it plays on, how often a sample was played.

#include "quarn/core/referrable.h"
#include "quarn/kernel/audio.h"

#include <map>
#include <string>

namespace quarn::test {

class SpyMusic : public IMusic, public core::referrable {
public:
    explicit SpyMusic(music_handle real)
        : _real(std::move(real))
    {
    }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    void SetDefaultVolume(int volume) override { _real->SetDefaultVolume(volume); }
    int GetDefaultVolume() override { return _real->GetDefaultVolume(); }
    void Play(int volume, bool restart) override { _real->Play(volume, restart); }
    channel_handle PlayEx(int volume, bool loop, bool restart) override
    {
        ++starts;
        channel = _real->PlayEx(volume, loop, restart);
        return channel;
    }

    int starts = 0; // PlayEx calls
    channel_handle channel; // the channel of the latest PlayEx

private:
    music_handle _real;
};

class SpySound : public ISound, public core::referrable {
public:
    explicit SpySound(sound_handle real)
        : _real(std::move(real))
    {
    }

    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    void SetMaxChannels(int count) override { _real->SetMaxChannels(count); }
    int GetMaxChannels() override { return _real->GetMaxChannels(); }
    bool IsActive() override { return _real->IsActive(); }
    void SetDefaultParams(int volume, int pan, float pitch) override
    {
        _real->SetDefaultParams(volume, pan, pitch);
    }
    int GetDefaultVolume() override { return _real->GetDefaultVolume(); }
    int GetDefaultPan() override { return _real->GetDefaultPan(); }
    float GetDefaultPitch() override { return _real->GetDefaultPitch(); }
    void Play(int volume, int pan, float pitch, bool override) override
    {
        ++plays;
        _real->Play(volume, pan, pitch, override);
    }
    channel_handle PlayEx(int volume, bool loop, int pan, float pitch, bool override) override
    {
        ++plays;
        return _real->PlayEx(volume, loop, pan, pitch, override);
    }

    int plays = 0; // Play and PlayEx calls

private:
    sound_handle _real;
};

class SpyAudio : public IAudio {
public:
    explicit SpyAudio(IAudio& real)
        : _real(real)
    {
    }

    music_handle LoadMusic(const char* file) override
    {
        SpyMusic* spy = new SpyMusic(_real.LoadMusic(file));
        musics[file ? file : ""] = spy;
        return spy;
    }
    music_handle LoadFeed(std::shared_ptr<IPcmFeed> feed) override { return _real.LoadFeed(std::move(feed)); }
    sound_handle LoadSound(const char* file) override
    {
        SpySound* spy = new SpySound(_real.LoadSound(file));
        sounds[file ? file : ""] = spy;
        return spy;
    }
    void SetGlobalMusicVolume(int volume) override { _real.SetGlobalMusicVolume(volume); }
    void SetGlobalSoundVolume(int volume) override { _real.SetGlobalSoundVolume(volume); }
    int GetGlobalMusicVolume() override { return _real.GetGlobalMusicVolume(); }
    int GetGlobalSoundVolume() override { return _real.GetGlobalSoundVolume(); }
    void Start() override { _real.Start(); }
    void Pause() override { _real.Pause(); }
    void Stop() override { _real.Stop(); }

    // The latest object loaded from each file; kept alive here.
    std::map<std::string, core::dynamic_interface<SpyMusic>> musics;
    std::map<std::string, core::dynamic_interface<SpySound>> sounds;

private:
    IAudio& _real;
};

} // namespace quarn::test
