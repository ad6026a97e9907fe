#pragma once

#include <cstddef>
#include <cstdint>

namespace quarn::kernel_impl {

// A running hash of what the frame asks the graphics system to draw: two frames
// with equal fingerprints ask for the same picture.
class COglFrameFingerprint {
public:
    void Reset() { _hash = k_seed; }
    // Bytes without padding: every byte must be meaningful.
    void Add(const void* data, std::size_t size);
    void Add(std::uint64_t value);
    std::uint64_t Value() const { return _hash; }
    // A hash of the bytes alone, for what is noted and hashed again per tile: four
    // lanes side by side, so a quad's vertices take three rounds, not a chain of twelve.
    static std::uint64_t HashOf(const void* data, std::size_t size);

private:
    static constexpr std::uint64_t k_seed = 0x9E3779B97F4A7C15ull;
    std::uint64_t _hash = k_seed;
};

} // namespace quarn::kernel_impl
