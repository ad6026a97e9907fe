#include "timing_counter.h"

#include "quarn/core/assert.h"
#include "quarn/sys/platform.h"

#include <algorithm>
#include <limits>
#include <new>

namespace quarn::engine_impl {

CTimingCounter::CTimingCounter(Clock clock)
    : _clock(clock ? clock : &timeGetTime)
{
    Init(100);
}

void CTimingCounter::Init(std::uint32_t n)
{
    _stamps.reset();
    _size = std::clamp(n, _s_min_size, _s_max_size);
    _stamps.reset(new (std::nothrow) std::uint32_t[_size]());
    QUARN_ASSERT(0, _stamps != NULL);
    _index = 0;
}

void CTimingCounter::Stamp()
{
    const std::uint32_t now = _clock();
    if (_count == 0) {
        _base = now;
        _count = 1;
        return;
    }
    _index = (_index + 1) % _size;
    const std::uint32_t rel = now - _base;
    const std::uint32_t old = _stamps[_index];
    // The stamp leaving the ring is min(count, size) frames older than this one.
    const std::uint32_t frames = std::min(_count, _size);
    _fps = rel == old ? 0.0f : static_cast<float>(frames) * 1000.0f / static_cast<float>(rel - old);
    _stamps[_index] = rel;
    ++_count;
}

std::uint32_t CTimingCounter::GetDt() const
{
    if (_count == 0)
        return std::numeric_limits<std::uint32_t>::max();
    return _clock() - _base - _stamps[_index];
}

std::uint32_t CTimingCounter::GetLastStep() const
{
    if (_count < 2)
        return 0;
    const std::uint32_t previous = (_index + _size - 1) % _size;
    return _stamps[_index] - _stamps[previous];
}

} // namespace quarn::engine_impl
