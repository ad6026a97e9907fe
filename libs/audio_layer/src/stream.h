#pragma once

#include "decoder.h"
#include "frame_ring.h"
#include "voice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace alayer {

// A stream: a decoder feeding a ring that the mixer drains. The decoding thread
// touches only the decoder, the ring's producer side and the atomics, under
// decode_lock; everything else belongs to the mixer's lock.
struct Stream {
    std::mutex decode_lock;
    std::unique_ptr<Decoder> decoder; // null once freed
    FrameRing ring;
    std::atomic<bool> feeding { false }; // the decoder may run ahead
    std::atomic<bool> loop { false };
    std::atomic<bool> eof { false }; // the decoder has delivered its last frame

    int rate = 0;
    int channels = 1;
    std::int64_t length = -1;

    Voice voice;
    std::int64_t index = 0; // source frame of the ring's oldest frame
    double fraction = 0.0; // of the way from it to the next
    bool at_end = false;

    // A stream over the source, buffering buffer_ms ahead; null with the reason
    // in error.
    static std::shared_ptr<Stream> Open(const Source& source, int buffer_ms, Error* error);
    // A stream over the decoder, buffering buffer_ms ahead.
    static std::shared_ptr<Stream> Make(std::unique_ptr<Decoder> decoder, int buffer_ms);

    // Decoding thread: decodes ahead into the ring, at most limit frames.
    void Fill(std::uint32_t limit);
    // What a start or a move decodes before the stream plays.
    std::uint32_t PrefillFrames() const;

    // Audio thread: adds frames into out (stereo at frequency Hz) at the global
    // level, draining the ring, and moves the state on: stopped at the end or
    // after a fade-out, stalled when the decoder has not caught up.
    void Mix(int frequency, float level, float* out, int frames);

private:
    enum class Result { ok, stalled, ended };
    Result Render(double step, const Gains& gains, float* out, int frames);
    // Moves on by frames of the source; false when the sound ended there.
    bool Advance(std::uint32_t frames);
    // Ready frames at least `wanted`: more may have come since the last look. Sets
    // *result to stalled or ended when fewer are ready.
    bool Ready(std::uint32_t wanted, std::uint32_t* available, Result* result) const;
};

} // namespace alayer
