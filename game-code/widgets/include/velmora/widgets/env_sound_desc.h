#pragma once

#include "quarn/core/elapse_timer.h"
#include "quarn/core/sys_time.h"
#include "velmora/widgets/env_channel.h"
#include "velmora/widgets/param_range.h"

#include <string>

namespace quarn {
class CXmlNode;
}

// One environment sound of a theme: when it first plays, how long it plays and
// how often it comes back, each drawn at random from its ranges, with a random
// volume, pan and frequency.
class EnvSoundDesc {
public:
    // An invalid node marks the sound done. Volume, pan and freq are read as
    // integers; play_time, start_delay and repeat_delay as seconds, kept in ms.
    void Load(const quarn::CXmlNode& node);
    // Begins the wait for the first play.
    void Start();
    // After a play: a sound without repeat_delay is done after its first play;
    // otherwise the next wait is drawn.
    void Repeat();
    // A one-shot sample through the media system.
    void Play() const;
    // A sample channel, faded in over fade_time and lowering the music when asked.
    EnvChannel PlayEx() const;
    // The sound from the music cache on its own channel; no channel when missing.
    EnvChannel PlayAsMusic() const;

    // The wait is over: not done, started, and _delay ms passed.
    bool IsDue() const;
    bool IsDone() const { return _done; }
    int GetDelay() const { return _delay; }

    std::string alias;
    ParamRange volume;
    ParamRange pan;
    ParamRange freq;
    bool loop = false;
    ParamRange play_time;
    int fade_time = 0;
    ParamRange start_delay;
    ParamRange repeat_delay;
    bool music_fade = false;
    bool play_as_music = false;

private:
    // Play time, fade and volume of one play.
    EnvChannel Prepare() const;

    bool _first = true;
    bool _done = false;
    quarn::core::elapse_timer<quarn::core::sys_time> _timer;
    int _delay = 0;
};
