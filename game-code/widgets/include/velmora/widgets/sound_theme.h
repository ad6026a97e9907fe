#pragma once

#include "velmora/widgets/env_channel.h"
#include "velmora/widgets/env_sound_desc.h"

#include <string>
#include <vector>

namespace quarn {
class CXmlNode;
}

// A scene's soundscape: one music track and environment sounds that come and go
// at random. The scene starts it on entry, updates it every frame, pauses and
// resumes it around a pause, stops it on leaving and may change its music.
class CSoundTheme {
public:
    CSoundTheme();
    ~CSoundTheme();

    // The Music child (alias, volume, pan, fade_time) and the Environment/Sample list.
    void Load(const quarn::CXmlNode& node);
    // Afresh: the music and every sound's first wait. After Pause: resumes.
    void Start();
    void Stop();
    // Nothing when paused already or without music.
    void Pause();
    void Restart();
    // Changes the music, playing the new one when the old one played.
    void Retrack(const std::string& alias);
    void Update();

    const std::string& GetMusicAlias() const { return _music_alias; }
    int GetMusicVolume() const { return _music_volume; }
    int GetMusicFade() const { return _music_fade; }
    bool IsPaused() const { return _paused; }
    const std::vector<EnvSoundDesc>& GetSamples() const { return _samples; }
    const std::vector<EnvChannel>& GetChannels() const { return _channels; }

private:
    std::string _music_alias;
    int _music_volume = 100;
    int _music_pan = 0;
    int _music_fade = 0;
    bool _paused = false;
    std::vector<EnvSoundDesc> _samples;
    std::vector<EnvChannel> _channels;
};
