#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace alayer {

// Interleaved frames handed from one producer thread (the decoder) to one consumer
// thread (the mixer) without a lock. Capacity is a power of two. Both sides work
// on the ring's memory in place, in blocks, so they touch the shared counters once
// per block, not once per frame.
class FrameRing {
public:
    void Allocate(int frames, int channels);
    std::uint32_t capacity() const { return _capacity; }

    // Producer side: room for *frames frames in one piece of memory at the answered
    // place, which the producer fills and then publishes.
    float* Writable(std::uint32_t* frames);
    // Makes the first count frames written at Writable's place readable.
    void Publish(std::uint32_t count);

    // Consumer side. Frames ready to read; what the producer writes meanwhile
    // shows at the next call.
    std::uint32_t Available() const;
    // The ready frame `offset` frames past the oldest one; offset < Available().
    const float* Frame(std::uint32_t offset) const
    {
        const std::uint32_t at = (_read.load(std::memory_order_relaxed) + offset) & (_capacity - 1);
        return &_data[static_cast<std::size_t>(at) * static_cast<std::size_t>(_channels)];
    }
    // How many frames lie in one piece of memory from Frame(offset) on, at most.
    std::uint32_t Contiguous(std::uint32_t offset) const
    {
        return _capacity - ((_read.load(std::memory_order_relaxed) + offset) & (_capacity - 1));
    }
    // Gives the oldest count frames back to the producer.
    void Consume(std::uint32_t count);

    // Only while neither side runs.
    void Reset();

private:
    std::vector<float> _data;
    std::uint32_t _capacity = 0;
    int _channels = 1;
    std::atomic<std::uint32_t> _write { 0 };
    std::atomic<std::uint32_t> _read { 0 };
};

} // namespace alayer
