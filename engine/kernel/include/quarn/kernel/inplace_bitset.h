#pragma once

#include <cstdint>
#include <memory>

namespace quarn {

// A bit array over a byte block that may live elsewhere (in a loaded file, say).
// Bit i is bit (i mod 8) of byte i / 8.
struct CInplaceBitset {
    std::uint8_t* bits = nullptr;
    std::uint32_t count = 0; // number of bits

    // False for bits past the end.
    bool test(std::uint32_t i) const { return i < count && ((bits[i >> 3] >> (i & 7)) & 1) != 0; }
    void set(std::uint32_t i)
    {
        if (i < count)
            bits[i >> 3] = static_cast<std::uint8_t>(bits[i >> 3] | (1u << (i & 7)));
    }

    // Deleter of a map that owns its bytes: frees the bytes and the record.
    static void owner_deleter(CInplaceBitset* map)
    {
        if (map)
            delete[] map->bits;
        delete map;
    }
    // A map owning byte_count zeroed bytes, with 8 x byte_count bits.
    static std::shared_ptr<CInplaceBitset> make_owned(std::uint32_t byte_count)
    {
        std::shared_ptr<CInplaceBitset> map(new CInplaceBitset, &owner_deleter);
        map->bits = new std::uint8_t[byte_count > 0 ? byte_count : 1]();
        map->count = byte_count * 8u;
        return map;
    }
};

using transparency_map = std::shared_ptr<CInplaceBitset>;

} // namespace quarn
