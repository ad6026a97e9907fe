/*
 * Passes pictures between two threads by moving slot numbers around. A number goes from _free to
 * the caller of Acquire, into the ring through Publish, and back to _free through Take or Release.
 * Whoever holds a number has its pixels alone, so they are filled and copied without the lock,
 * which guards the lists, times and counters. Allocate must come first.
 */
#include "picture_queue.h"

#include <algorithm>
#include <cstring>

namespace vclip {

void PictureQueue::Allocate(int width, int height, int slots)
{
    std::lock_guard<std::mutex> guard(_lock);
    _width = width;
    _height = height;
    _slots.resize(static_cast<std::size_t>(slots));
    _free.clear();
    _queued.assign(static_cast<std::size_t>(slots), -1);
    _head = 0;
    _count = 0;
    // Counting down puts slot 0 at the back of _free, where Acquire takes from.
    for (int i = slots - 1; i >= 0; --i) {
        _slots[static_cast<std::size_t>(i)].pixels.assign(
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
        _free.push_back(i);
    }
}

int PictureQueue::Acquire()
{
    std::unique_lock<std::mutex> guard(_lock);
    // The condition is tested before sleeping too, so an earlier Stop is not missed.
    _freed.wait(guard, [this] { return _stopped || !_free.empty(); });
    if (_stopped)
        return -1;
    const int slot = _free.back();
    _free.pop_back();
    return slot;
}

void PictureQueue::Publish(int slot, double seconds, double until)
{
    std::lock_guard<std::mutex> guard(_lock);
    _slots[static_cast<std::size_t>(slot)].seconds = seconds;
    // With 4 slots, head 3 and count 1 the place is (3 + 1) % 4 = 0. The ring cannot overflow,
    // having a place for each slot.
    _queued[(_head + _count) % _queued.size()] = slot;
    ++_count;
    _end = std::max(_end, until);
    ++_published;
}

void PictureQueue::Release(int slot)
{
    std::lock_guard<std::mutex> guard(_lock);
    _free.push_back(slot);
}

void PictureQueue::Stop()
{
    {
        std::lock_guard<std::mutex> guard(_lock);
        _stopped = true;
    }
    _freed.notify_all();
}

bool PictureQueue::Take(double seconds, std::uint32_t* out, int stride)
{
    int chosen = -1;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // Relies on pictures being queued in order of time. With 0.00, 0.04 and 0.08 queued and
        // 0.05 asked for, 0.00 is freed, 0.04 chosen and 0.08 left.
        while (_count > 0 && _slots[static_cast<std::size_t>(_queued[_head])].seconds <= seconds) {
            if (chosen >= 0)
                _free.push_back(chosen);
            chosen = _queued[_head];
            _head = (_head + 1) % _queued.size();
            --_count;
        }
    }
    if (chosen < 0)
        return false;
    // The slot is neither queued nor free: the decoder cannot touch it meanwhile.
    const std::uint32_t* from = _slots[static_cast<std::size_t>(chosen)].pixels.data();
    const std::size_t row = static_cast<std::size_t>(_width);
    for (int y = 0; y < _height; ++y)
        std::memcpy(out + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride),
            from + static_cast<std::size_t>(y) * row, row * sizeof(std::uint32_t));
    {
        std::lock_guard<std::mutex> guard(_lock);
        _free.push_back(chosen);
    }
    _freed.notify_one();
    return true;
}

bool PictureQueue::Due(double seconds) const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _count > 0 && _slots[static_cast<std::size_t>(_queued[_head])].seconds <= seconds;
}

bool PictureQueue::Empty() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _count == 0;
}

double PictureQueue::End() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _end;
}

std::uint64_t PictureQueue::Published() const
{
    std::lock_guard<std::mutex> guard(_lock);
    return _published;
}

} // namespace vclip
