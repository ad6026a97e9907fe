#pragma once

#include "quarn/core/elapse_timer.h"
#include "quarn/core/sys_time.h"
#include "quarn/kernel/channel.h"

#include <cstdint>

// One environment sound of a theme playing on its own channel: it fades out
// (or stops) when its play time is up.
class EnvChannel {
public:
    // Fades the channel out over _fade ms once _play_time - _fade ms have passed.
    void Update();

    quarn::channel_handle _channel;
    int _play_time = 0;
    // -200: the sound's own default volume.
    int _volume = 100;
    int _fade = 0;
    quarn::core::elapse_timer<quarn::core::sys_time> _timer;
    bool _playing = true;
};
