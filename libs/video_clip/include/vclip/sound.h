#pragma once

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace vclip {

// A clip's sound on its way from the decoding thread to whoever plays it:
// interleaved float frames at a fixed rate, one or two channels, in a ring made
// once. The decoder never waits for the reader: what does not fit is dropped, so
// a sound nobody plays cannot hold the pictures up.
class Sound {
public:
    // A ring for seconds of sound.
    Sound(int rate, int channels, double seconds);
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    int rate() const { return _rate; }
    int channels() const { return _channels; }

    // Decoding thread: appends up to frames frames; answers how many fitted.
    int Write(const float* frames, int count);
    // No frames come after those written.
    void End() { _ended.store(true, std::memory_order_release); }

    // Reader: up to count frames into out; 0 when none is ready.
    int Read(float* out, int count);
    // Every frame has been written and read.
    bool Ended() const;

private:
    const int _rate;
    const int _channels;
    mutable std::mutex _lock;
    std::vector<float> _ring; // capacity frames of channels floats
    std::size_t _capacity = 0;
    std::size_t _read = 0; // frame index of the oldest ready frame
    std::size_t _ready = 0;
    std::atomic<bool> _ended { false };
};

} // namespace vclip
