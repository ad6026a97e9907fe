#pragma once

#include "quarn/kernel/channel.h"
#include "quarn/registry/engine.h"
#include "quarn/resources/music_fade_data.h"

#include <string>

namespace quarn {

// Play-call levels that stand for the resource's own default.
inline constexpr int media_default_volume = -200;
inline constexpr int media_default_pan = -201;
inline constexpr float media_default_pitch = -202.0f;

// The engine's sound front end: music tracks and samples by their script aliases.
// Volumes run from 0 to 100, times are milliseconds; a time of 0 or below acts
// at once. Fades advance in IMediaInternal::Update on the loop's clock. Names no
// cache knows play nothing; no operation reports failure.
class IMedia {
public:
    // Starts the track (looping, from its start) or, when it plays, moves it to
    // the volume, over fade_ms. Volume -200 is the track's default. Ends a
    // lowering of the track. An empty name does nothing.
    virtual void PlayMusic(const std::string& name, int fade_ms, int volume) = 0;
    // Fades the playing track to silence over fade_ms and stops it; the track
    // stays known and can be played again.
    virtual void StopMusic(const std::string& name, int fade_ms) = 0;
    // As StopMusic, then forgets the track (at once when it is not playing).
    virtual void FreeMusic(const std::string& name, int fade_ms) = 0;
    // Fades the playing track to the volume over fade_ms. hold_ms above 0 lowers
    // it for that long and then fades it back over fade_ms to where it was
    // heading before the first of overlapping lowerings; 0 or below ends a
    // lowering, and then also starts a stopped track.
    virtual void FadeMusic(const std::string& name, int fade_ms, int volume, int hold_ms) = 0;
    // The track is known (played and not freed).
    virtual bool HasMusic(const std::string& name) = 0;
    virtual bool IsMusicPlaying(const std::string& name) = 0;
    virtual bool IsMusicFading(const std::string& name) = 0;
    // The current volume of a playing track, else 0.
    virtual int GetMusicVolume(const std::string& name) = 0;
    // true holds every running fade where it stands; false lets them go on.
    virtual void StabilizeVolume(bool freeze) = 0;
    // Plays the sample with the given levels (-200, -201, -202.0: its own) and
    // lowers the music by fade, or by the sample's own music fade when fade is
    // null. Answers the channel, which the sound lasts as long as; null for an
    // empty name or a missing sample.
    virtual channel_handle PlaySampleEx(const std::string& name, int volume, bool loop, int pan, float pitch,
        const MusicFadeData* fade, bool override)
        = 0;
    // Plays the sample with its own levels and music fade, taking over its
    // longest-playing copy when every copy is busy.
    virtual void PlaySample(const std::string& name) = 0;
    // As PlaySampleEx without loop and without a channel to hold.
    virtual void PlaySample(
        const std::string& name, int volume, int pan, float pitch, const MusicFadeData* fade, bool override)
        = 0;
    // Plays the sample as PlaySample(name) does, once at the end of the frame
    // however often it was asked for in the frame.
    virtual void PlaySingle(const std::string& name) = 0;

    virtual ~IMedia() = default;
};

// The frame loop's face of the media system.
class IMediaInternal {
public:
    // Called once per frame: advances fades and lowerings and plays the singles.
    virtual void Update() = 0;

    virtual ~IMediaInternal() = default;
};

} // namespace quarn
