/*
 * Mixes bytes and 64-bit words into hashes that tell whether two frames ask for the same drawing.
 * The byte overload of Add feeds the word overload eight bytes at a time, and each word changes
 * the running hash, so the order of calls counts. HashOf keeps no state and mixes in another way,
 * so its result compares only with other HashOf results.
 */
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

namespace {

constexpr std::uint64_t k_prime_1 = 0x9E3779B185EBCA87ull;
constexpr std::uint64_t k_prime_2 = 0xC2B2AE3D27D4EB4Full;

std::uint64_t Rotate(std::uint64_t value, int bits)
{
    // Keep bits from 1 to 63: a shift by 64 is undefined.
    return (value << bits) | (value >> (64 - bits));
}

std::uint64_t Round(std::uint64_t lane, std::uint64_t word)
{
    return Rotate(lane + word * k_prime_2, 31) * k_prime_1;
}

} // namespace

std::uint64_t COglFrameFingerprint::HashOf(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::uint64_t lanes[4] = { k_seed, k_seed + k_prime_1, k_seed + k_prime_2, k_seed - k_prime_1 };
    std::size_t left = size;
    // A block of 100 bytes takes three passes here, skips the next loop and leaves a tail of four.
    for (; left >= 32; left -= 32, bytes += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            std::uint64_t word;
            std::memcpy(&word, bytes + 8 * lane, 8);
            lanes[lane] = Round(lanes[lane], word);
        }
    }
    std::uint64_t hash
        = Rotate(lanes[0], 1) + Rotate(lanes[1], 7) + Rotate(lanes[2], 12) + Rotate(lanes[3], 18);
    for (; left >= 8; left -= 8, bytes += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes, 8);
        hash = Rotate(hash ^ Round(0, word), 27) * k_prime_1 + k_prime_2;
    }
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, left);
        hash = Rotate(hash ^ Round(0, word), 27) * k_prime_1 + k_prime_2;
    }
    // The length, then a final mix so that every input bit reaches every output bit.
    hash ^= static_cast<std::uint64_t>(size) * k_prime_1;
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ull;
    hash ^= hash >> 33;
    return hash;
}

void COglFrameFingerprint::Add(const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size >= 8) {
        std::uint64_t word;
        // memcpy reads a word at any alignment.
        std::memcpy(&word, bytes, 8);
        Add(word);
        bytes += 8;
        size -= 8;
    }
    if (size > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes, size);
        // A tail has at most seven bytes, so its length fits the top byte: three bytes and those
        // three plus a zero differ.
        Add(word ^ (std::uint64_t { size } << 56));
    }
}

} // namespace quarn::kernel_impl
