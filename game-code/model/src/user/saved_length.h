#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The binary archive's lengths and counts: eight bytes in the machine's order.
constexpr std::size_t k_saved_length = sizeof(std::uint64_t);
// A collection's item version, after its count.
constexpr std::size_t k_saved_item_version = sizeof(std::uint32_t);

// The length saved at at; 0 where the bytes end before it does.
inline std::uint64_t SavedLength(const std::string& bytes, std::size_t at)
{
    std::uint64_t length = 0;
    if (at <= bytes.size() && bytes.size() - at >= sizeof length)
        std::memcpy(&length, bytes.data() + at, sizeof length);
    return length;
}
