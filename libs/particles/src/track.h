#pragma once

#include "pfx/types.h"

namespace pfx {

// A value over a particle's life: keyframes at fractions of the life (0..1), in
// order, with straight lines between them; the first and last keys hold before
// and after. One to three channels (a size, an alpha, a colour).
class Track {
public:
    static constexpr int max_channels = 3;

    // A track of that many channels, holding one value everywhere.
    Track(int channels, float v0, float v1 = 0.0f, float v2 = 0.0f);

    int channels() const { return _channels; }
    int size() const { return _count; }
    void Clear() { _count = 0; }
    // false when full or when time comes before the last key's.
    bool Add(float time, const float* values);
    // Writes channels() values at fraction f of the life.
    void Sample(float f, float* out) const;
    // The first channel alone.
    float Sample(float f) const;

private:
    int _channels = 1;
    int _count = 0;
    float _time[max_keyframes] = {};
    float _value[max_keyframes][max_channels] = {};
};

} // namespace pfx
