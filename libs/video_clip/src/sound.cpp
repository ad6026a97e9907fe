/*
 * Keeps interleaved float frames in a ring between a writer and a reader, under one lock.
 * Positions and counts are in frames and are multiplied by the channels to index the floats.
 * Neither side waits: Write takes what fits, Read gives what is there, and both return the number
 * of frames moved.
 */
#include "vclip/sound.h"

#include <algorithm>

namespace vclip {

Sound::Sound(int rate, int channels, double seconds)
    : _rate(rate)
    , _channels(channels)
    , _capacity(static_cast<std::size_t>(std::max(1.0, rate * seconds)))
{
    _ring.resize(_capacity * static_cast<std::size_t>(_channels));
}

int Sound::Write(const float* frames, int count)
{
    std::lock_guard<std::mutex> guard(_lock);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), _capacity - _ready);
    const std::size_t ch = static_cast<std::size_t>(_channels);
    // At most two runs: with capacity 10, _read 8, _ready 1 and 4 frames, one goes to place 9 and
    // three to place 0.
    for (std::size_t done = 0; done < n;) {
        const std::size_t at = (_read + _ready + done) % _capacity;
        const std::size_t run = std::min(n - done, _capacity - at);
        std::copy_n(frames + done * ch, run * ch, _ring.begin() + static_cast<std::ptrdiff_t>(at * ch));
        done += run;
    }
    _ready += n;
    return static_cast<int>(n);
}

int Sound::Read(float* out, int count)
{
    std::lock_guard<std::mutex> guard(_lock);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), _ready);
    const std::size_t ch = static_cast<std::size_t>(_channels);
    for (std::size_t done = 0; done < n;) {
        const std::size_t run = std::min(n - done, _capacity - _read);
        std::copy_n(_ring.begin() + static_cast<std::ptrdiff_t>(_read * ch), run * ch, out + done * ch);
        _read = (_read + run) % _capacity;
        done += run;
    }
    _ready -= n;
    return static_cast<int>(n);
}

bool Sound::Ended() const
{
    // The flag is read before the count; the other way round, frames written in between would be
    // missed.
    if (!_ended.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> guard(_lock);
    return _ready == 0;
}

} // namespace vclip
