#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace vclip {

// Decoded pictures handed from the decoding thread to the main thread in a few
// slots made once, each a picture of BGRA words. The decoder waits for a free
// slot, so it never runs more than the slots ahead of what is shown.
class PictureQueue {
public:
    // Makes the slots; nothing waits before.
    void Allocate(int width, int height, int slots);
    int width() const { return _width; }
    int height() const { return _height; }

    // Decoding thread: a free slot's pixels, waiting for one; -1 once stopped.
    int Acquire();
    std::uint32_t* Pixels(int slot) { return _slots[static_cast<std::size_t>(slot)].pixels.data(); }
    // Queues the slot's picture, due at seconds and shown until `until`.
    void Publish(int slot, double seconds, double until);
    // Gives an acquired slot back unpublished.
    void Release(int slot);
    // Wakes a waiting Acquire for good.
    void Stop();

    // Main thread: copies the newest picture due at `seconds` into rows of stride
    // words, dropping the older ones; false when none is due.
    bool Take(double seconds, std::uint32_t* out, int stride);
    // A queued picture is due at `seconds`.
    bool Due(double seconds) const;
    // No picture waits.
    bool Empty() const;
    // When the last picture published stops showing; 0 before any.
    double End() const;
    // Pictures published so far.
    std::uint64_t Published() const;

private:
    struct Slot {
        std::vector<std::uint32_t> pixels;
        double seconds = 0.0;
    };

    int _width = 0;
    int _height = 0;
    std::vector<Slot> _slots;
    mutable std::mutex _lock;
    std::condition_variable _freed;
    std::vector<int> _free;
    // Queued slots, oldest first, in a ring as long as the slots.
    std::vector<int> _queued;
    std::size_t _head = 0;
    std::size_t _count = 0;
    bool _stopped = false;
    double _end = 0.0;
    std::uint64_t _published = 0;
};

} // namespace vclip
