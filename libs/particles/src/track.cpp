#include "track.h"

#include <algorithm>

namespace pfx {

Track::Track(int channels, float v0, float v1, float v2)
    : _channels(std::clamp(channels, 1, max_channels))
{
    const float values[max_channels] = { v0, v1, v2 };
    Add(0.0f, values);
}

bool Track::Add(float time, const float* values)
{
    if (_count == max_keyframes || (_count > 0 && time < _time[_count - 1]))
        return false;
    _time[_count] = time;
    for (int c = 0; c < _channels; ++c)
        _value[_count][c] = values[c];
    ++_count;
    return true;
}

void Track::Sample(float f, float* out) const
{
    if (_count == 0) {
        std::fill(out, out + _channels, 0.0f);
        return;
    }
    int next = 0;
    while (next < _count && _time[next] <= f)
        ++next;
    if (next == 0 || next == _count) {
        const int key = next == 0 ? 0 : _count - 1;
        std::copy(_value[key], _value[key] + _channels, out);
        return;
    }
    const int prev = next - 1;
    const float span = _time[next] - _time[prev];
    const float w = span > 0.0f ? (f - _time[prev]) / span : 1.0f;
    for (int c = 0; c < _channels; ++c)
        out[c] = _value[prev][c] + (_value[next][c] - _value[prev][c]) * w;
}

float Track::Sample(float f) const
{
    float out[max_channels];
    Sample(f, out);
    return out[0];
}

} // namespace pfx
