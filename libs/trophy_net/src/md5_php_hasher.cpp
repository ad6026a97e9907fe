#include "trophy_net/md5_php_hasher.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t k_seed_first = 0x6a09e667u;
constexpr std::uint32_t k_seed_second = 0xbb67ae85u;
constexpr std::uint32_t k_step = 0x9e3779b9u;
constexpr std::uint32_t k_start[4] = { 0x3c6ef372u, 0xa54ff53au, 0x510e527fu, 0x9b05688cu };
constexpr std::uint32_t k_mask = 0x5bd1e995u;
// The largest prime below 2^32.
constexpr std::uint64_t k_modulus = 4294967291u;

std::uint32_t Reduce(std::uint64_t value)
{
    return static_cast<std::uint32_t>(value % k_modulus);
}

std::uint32_t Rotate(std::uint32_t value, unsigned by)
{
    by &= 31u;
    return by == 0 ? value : (value << by) | (value >> (32u - by));
}

} // namespace

void MD5PHPHasher::MD5Hash(const char* password, std::string& out)
{
    unsigned char block[64] = {};
    if (password != nullptr) {
        std::size_t length = 0;
        while (length < sizeof block && password[length] != '\0')
            ++length;
        std::memcpy(block, password, length);
    }

    std::uint32_t table[64];
    table[0] = k_seed_first;
    table[1] = k_seed_second;
    for (unsigned i = 2; i < 32; ++i)
        table[i] = table[i - 1] + table[i - 2] + k_step;
    for (unsigned i = 0; i < 32; ++i)
        table[32 + i] = table[31 - i];

    std::uint32_t a = k_start[0];
    std::uint32_t b = k_start[1];
    std::uint32_t c = k_start[2];
    std::uint32_t d = k_start[3];
    for (unsigned i = 0; i < 64; ++i) {
        // The byte repeated across the word, masked, plus its position's word.
        const std::uint32_t x = ((block[i] * 0x01010101u) ^ k_mask) + i * table[i];
        a = Reduce(std::uint64_t { a } + ((b & c) | (~b & d)) + x);
        a = Rotate(a, i % 29u + 1u);
        d = Reduce(std::uint64_t { d } + (a ^ b ^ c) + table[i]);
        c = Reduce(std::uint64_t { c } + (Rotate(d, 7u) ^ (a | ~b)) + x);
        b = Reduce(std::uint64_t { b } + (c & ~d) + (a ^ x));
    }

    char text[4 * 8 + 1];
    std::snprintf(text, sizeof text, "%x%x%x%x", static_cast<unsigned>(d), static_cast<unsigned>(a),
        static_cast<unsigned>(c), static_cast<unsigned>(b));
    out = text;
}
