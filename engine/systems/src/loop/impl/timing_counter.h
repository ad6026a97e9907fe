#pragma once

#include <cstdint>
#include <memory>

namespace quarn::engine_impl {

// A ring of frame time stamps in milliseconds on a wrapping 32-bit clock: the
// rate over the ring, the step between the last two frames and the time since
// the last one. Stamps are kept relative to the first, so differences stay
// right across the clock's wrap.
class CTimingCounter {
public:
    using Clock = std::uint32_t (*)();

    // Rings never get shorter than this.
    static constexpr std::uint32_t _s_min_size = 10;
    // Nor longer than this, whatever the rate asked for.
    static constexpr std::uint32_t _s_max_size = 10000;

    // A ring of 100 on the clock (null: timeGetTime).
    explicit CTimingCounter(Clock clock = nullptr);

    // Drops the stamps' history and makes a ring of n (10 at least).
    void Init(std::uint32_t n);
    // Takes the clock for this frame. The first stamp only sets the base.
    void Stamp();
    // Milliseconds since the newest stamp; before the first stamp, the longest
    // time there is, so a first frame always passes any gate.
    std::uint32_t GetDt() const;
    // Milliseconds between the two newest stamps; 0 before the second.
    std::uint32_t GetLastStep() const;

    // The clock's reading now.
    std::uint32_t Now() const { return _clock(); }
    float GetFps() const { return _fps; }
    std::uint32_t GetCount() const { return _count; }
    std::uint32_t GetSize() const { return _size; }

private:
    Clock _clock;
    std::uint32_t _base = 0;
    std::uint32_t _count = 0;
    std::unique_ptr<std::uint32_t[]> _stamps;
    std::uint32_t _size = 100;
    std::uint32_t _index = 0;
    float _fps = 0.0f;
};

} // namespace quarn::engine_impl
