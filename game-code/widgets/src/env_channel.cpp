/*
 * Starts a sound's fade-out early enough to finish at its play time: 5000 with fade 1000 slides
 * from 4000.
 */
#include "velmora/widgets/env_channel.h"

void EnvChannel::Update()
{
    if (!_playing || static_cast<int>(_timer.time()) < _play_time - _fade)
        return;
    if (_channel) {
        if (_fade != 0)
            _channel->SlideTo(static_cast<float>(_fade) / 1000.0f, -100, -101, -1.0f);
        else
            _channel->Stop();
    }
    _playing = false;
}
