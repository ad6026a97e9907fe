#include "graphics/impl/ogl_frame_fingerprint.h"

#include <cstring>

namespace quarn::kernel_impl {

void COglFrameFingerprint::Add(std::uint64_t value)
{
    // MurmurHash3's block round: quick enough for every vertex of a frame.
    value *= 0x87C37B91114253D5ull;
    value = (value << 31) | (value >> 33);
    value *= 0x4CF5AD432745937Full;
    _hash ^= value;
    _hash = ((_hash << 27) | (_hash >> 37)) * 5 + 0x52DCE729u;
}

void COglFrameFingerprint::Add(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size >= 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        Add(word);
        bytes += 8;
        size -= 8;
    }
    if (size > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, size);
        Add(word ^ (std::uint64_t { size } << 56));
    }
}

} // namespace quarn::kernel_impl
