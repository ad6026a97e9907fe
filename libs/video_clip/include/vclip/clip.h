#pragma once

#include "vclip/sound.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vclip {

enum class State : int {
    opening = 0, // the thread reads the clip's head
    playing = 1, // pictures (and sound) are being decoded
    ended = 2, // everything is decoded; pictures may still wait to be shown
    failed = 3, // nothing can be shown; error() says why
};

// Largest picture accepted: a side and the whole area, in pixels.
inline constexpr int max_side = 2048;
inline constexpr int max_area = 2048 * 1152;

// A movie held in memory (WebM or Matroska, Ogg, MP4 or QuickTime with VP8, VP9,
// Theora or H.264 pictures and Vorbis, Opus or AAC sound), demuxed and decoded on a
// thread of its own from the moment it is made. Pictures are BGRA words
// (0xAARRGGBB), timed in seconds from the first one; the sound is float frames at
// the clip's own rate, one channel or two. Broken or hostile data ends in `failed`
// or an early `ended`, never in a crash or a thread that cannot be stopped.
//
// Threads: one owner thread makes every call; the sound is read on any one thread.
class Clip {
public:
    // The bytes must stay valid and unchanged until the clip is gone.
    Clip(const void* data, std::size_t size);
    // Stops decoding and waits for the thread.
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    State state() const;
    // Why the clip failed; empty otherwise.
    std::string error() const;
    // Once ended: why its data ended early (a read error, or pictures and sound
    // well short of the duration its container states), though what it held
    // plays; empty for a whole clip and before the end.
    std::string damage() const;
    // The picture's size from `playing` on; 0 before and after a failure.
    int width() const;
    int height() const;
    // The sound from `playing` on; null without one.
    std::shared_ptr<Sound> sound() const;

    // A picture not yet taken is due at `seconds`.
    bool PictureDue(double seconds) const;
    // Copies the newest picture due at `seconds` into rows of `stride` words
    // (width() words each, height() rows) when one came since the last call;
    // false when there is nothing new.
    bool TakePicture(double seconds, std::uint32_t* out, int stride);
    // Ended, every picture taken and the last one shown for its time.
    bool Finished(double seconds) const;

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace vclip
