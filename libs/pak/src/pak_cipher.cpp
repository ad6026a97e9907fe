#include "quarn/pak/pak_cipher.h"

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

std::uint64_t Load64(const std::uint8_t* bytes)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

void Store64(std::uint8_t* bytes, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t Next(CryptInfo& info)
{
    std::uint64_t s1 = info.state[0];
    const std::uint64_t s0 = info.state[1];
    info.state[0] = s0;
    s1 ^= s1 << 23;
    info.state[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return info.state[1] + s0;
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
    std::uint32_t done = 0;
    for (; length - done >= 8; done += 8)
        Store64(data + done, Load64(data + done) ^ Next(info));
    if (done < length) {
        const std::uint64_t key = Next(info);
        for (std::uint32_t i = 0; done + i < length; ++i)
            data[done + i] ^= static_cast<std::uint8_t>(key >> (8 * i));
    }
}

} // namespace quarn::pak
