#pragma once

#include "quarn/kernel/music.h"
#include "quarn/kernel/pcm_feed.h"
#include "quarn/kernel/sound.h"
#include "quarn/registry/kernel.h"

#include <memory>

namespace quarn {

// The sound output. Loads never answer null: a file that cannot be loaded, or any
// load while there is no sound device, gives an object that plays nothing (the
// reason is logged). Volumes run from 0 to 100.
class IAudio {
public:
    // An Ogg Vorbis or WAV track, or a tracker module (which plays nothing).
    virtual music_handle LoadMusic(const char* file) = 0;
    // A track over the feed, played as music: it waits while the feed has nothing
    // ready and ends with it. The track keeps the feed.
    virtual music_handle LoadFeed(std::shared_ptr<IPcmFeed> feed) = 0;
    // A WAV or Ogg Vorbis sample, read whole.
    virtual sound_handle LoadSound(const char* file) = 0;
    // Applies to music tracks and tracker modules alike.
    virtual void SetGlobalMusicVolume(int volume) = 0;
    virtual void SetGlobalSoundVolume(int volume) = 0;
    virtual int GetGlobalMusicVolume() = 0;
    virtual int GetGlobalSoundVolume() = 0;
    // Starts or resumes the output.
    virtual void Start() = 0;
    // Holds the output (the application went to the background).
    virtual void Pause() = 0;
    // Stops every sound; the output keeps running.
    virtual void Stop() = 0;

    virtual ~IAudio() = default;
};

} // namespace quarn
