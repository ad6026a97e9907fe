#pragma once

namespace quarn {

// Sound a caller makes as it goes (a movie's): interleaved float frames at a fixed
// rate, one or two channels. The audio system reads it on its own decoding thread.
class IPcmFeed {
public:
    virtual ~IPcmFeed() = default;

    virtual int GetRate() const = 0;
    // 1 or 2.
    virtual int GetChannels() const = 0;
    // Up to count frames into out; 0 when none is ready yet. Called on the audio
    // system's thread.
    virtual int Read(float* out, int count) = 0;
    // No frame comes after those already read.
    virtual bool IsEnded() const = 0;
};

} // namespace quarn
