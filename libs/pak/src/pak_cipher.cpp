#include "quarn/pak/pak_cipher.h"

#include <cstring>

namespace quarn::pak {

namespace {

constexpr std::uint64_t k_fnv_offset = 0xcbf29ce484222325ull;
constexpr std::uint64_t k_fnv_prime = 0x100000001b3ull;

std::uint64_t Fnv1a(const char* text, std::uint64_t hash)
{
    for (; *text; ++text) {
        hash ^= static_cast<unsigned char>(*text);
        hash *= k_fnv_prime;
    }
    return hash;
}

// Spreads every input bit over the whole word, so similar names seed unrelated streams.
std::uint64_t SplitMix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The stream is little-endian: on such hosts a word is one unaligned load and store.
constexpr bool k_little_endian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

std::uint64_t Load64(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    if constexpr (k_little_endian) {
        std::memcpy(&value, bytes, sizeof value);
    } else {
        for (int i = 7; i >= 0; --i)
            value = value << 8 | bytes[i];
    }
    return value;
}

void Store64(std::uint8_t* bytes, std::uint64_t value)
{
    if constexpr (k_little_endian) {
        std::memcpy(bytes, &value, sizeof value);
    } else {
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// One step of xorshift128+ on a state held in locals, so a long run keeps it in
// registers rather than in the caller's struct.
std::uint64_t Next(std::uint64_t& a, std::uint64_t& b)
{
    std::uint64_t s1 = a;
    const std::uint64_t s0 = b;
    a = s0;
    s1 ^= s1 << 23;
    b = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return b + s0;
}

} // namespace

bool MakeCryptInfo(const std::string& key, const char* name, const std::uint8_t* salt, CryptInfo& info)
{
    if (!name)
        return false;
    // The key and the name are hashed with a NUL byte between them, so ("ab", "c")
    // and ("a", "bc") differ.
    std::uint64_t hash = Fnv1a(key.c_str(), k_fnv_offset) * k_fnv_prime;
    hash = Fnv1a(name, hash);
    std::uint64_t low = hash;
    std::uint64_t high = ~hash;
    if (salt) {
        low ^= Load64(salt);
        high ^= Load64(salt + 8);
    }
    info.state[0] = SplitMix(low);
    info.state[1] = SplitMix(high ^ 0x5851f42d4c957f2dull);
    // xorshift128+ never leaves the all-zero state.
    if (info.state[0] == 0 && info.state[1] == 0)
        info.state[0] = 1;
    return true;
}

void Decrypt(std::uint8_t* data, std::uint32_t length, CryptInfo& info)
{
    std::uint64_t a = info.state[0];
    std::uint64_t b = info.state[1];
    std::uint32_t done = 0;
    for (; length - done >= 8; done += 8)
        Store64(data + done, Load64(data + done) ^ Next(a, b));
    if (done < length) {
        const std::uint64_t key = Next(a, b);
        for (std::uint32_t i = 0; done + i < length; ++i)
            data[done + i] ^= static_cast<std::uint8_t>(key >> (8 * i));
    }
    info.state[0] = a;
    info.state[1] = b;
}

} // namespace quarn::pak
