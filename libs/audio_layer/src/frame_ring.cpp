#include "frame_ring.h"

#include <algorithm>

namespace alayer {

void FrameRing::Allocate(int frames, int channels)
{
    std::uint32_t capacity = 1;
    while (capacity < static_cast<std::uint32_t>(frames))
        capacity <<= 1;
    _capacity = capacity;
    _channels = channels;
    _data.assign(static_cast<std::size_t>(capacity) * static_cast<std::size_t>(channels), 0.0f);
    Reset();
}

float* FrameRing::Writable(std::uint32_t* frames)
{
    const std::uint32_t write = _write.load(std::memory_order_relaxed);
    const std::uint32_t space = _capacity - (write - _read.load(std::memory_order_acquire));
    const std::uint32_t at = write & (_capacity - 1);
    *frames = std::min(space, _capacity - at);
    return &_data[static_cast<std::size_t>(at) * static_cast<std::size_t>(_channels)];
}

void FrameRing::Publish(std::uint32_t count)
{
    if (count > 0)
        _write.store(_write.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

std::uint32_t FrameRing::Available() const
{
    return _write.load(std::memory_order_acquire) - _read.load(std::memory_order_relaxed);
}

void FrameRing::Consume(std::uint32_t count)
{
    if (count > 0)
        _read.store(_read.load(std::memory_order_relaxed) + count, std::memory_order_release);
}

void FrameRing::Reset()
{
    _write.store(0, std::memory_order_relaxed);
    _read.store(0, std::memory_order_relaxed);
}

} // namespace alayer
