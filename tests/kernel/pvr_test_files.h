#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// Hand-built PVR containers for the decoder tests.
namespace quarn::test {

inline void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Pixel format word of a version 3 header for uncompressed channels, e.g. ("rgba", 8, 8, 8, 8).
inline std::uint64_t PvrChannels(
    const char* names, std::uint8_t b0, std::uint8_t b1 = 0, std::uint8_t b2 = 0, std::uint8_t b3 = 0)
{
    std::uint64_t format = 0;
    for (int i = 0; i < 4 && names[i]; ++i)
        format |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(names[i])) << (8 * i);
    const std::uint8_t bits[4] = { b0, b1, b2, b3 };
    for (int i = 0; i < 4; ++i)
        format |= static_cast<std::uint64_t>(bits[i]) << (32 + 8 * i);
    return format;
}

struct PvrV3Header {
    std::uint64_t format = 0;
    std::uint32_t channel_type = 0;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
    std::uint32_t surfaces = 1;
    std::uint32_t faces = 1;
    std::uint32_t mip_levels = 1;
    std::uint32_t metadata_size = 0;
};

inline std::vector<std::uint8_t> PvrV3(const PvrV3Header& header, const std::vector<std::uint8_t>& data)
{
    // An absurd metadata size is written into the header only, for tests of broken files.
    const std::size_t metadata_bytes = header.metadata_size <= 4096 ? header.metadata_size : 0;
    std::vector<std::uint8_t> file(52 + metadata_bytes, 0);
    PutLe32(file, 0, 0x03525650u);
    PutLe32(file, 8, static_cast<std::uint32_t>(header.format));
    PutLe32(file, 12, static_cast<std::uint32_t>(header.format >> 32));
    PutLe32(file, 20, header.channel_type);
    PutLe32(file, 24, header.height);
    PutLe32(file, 28, header.width);
    PutLe32(file, 32, header.depth);
    PutLe32(file, 36, header.surfaces);
    PutLe32(file, 40, header.faces);
    PutLe32(file, 44, header.mip_levels);
    PutLe32(file, 48, header.metadata_size);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

// Legacy header: flags carry the pixel format in the low byte.
inline std::vector<std::uint8_t> PvrLegacy(std::uint32_t flags, std::uint32_t width, std::uint32_t height,
    const std::vector<std::uint8_t>& data, std::uint32_t alpha_mask = 0)
{
    // Sized whole at once: growing it by insert trips a false array-bounds warning at -O2.
    std::vector<std::uint8_t> file(52 + data.size(), 0);
    PutLe32(file, 0, 52);
    PutLe32(file, 4, height);
    PutLe32(file, 8, width);
    PutLe32(file, 16, flags);
    PutLe32(file, 20, static_cast<std::uint32_t>(data.size()));
    PutLe32(file, 40, alpha_mask);
    std::memcpy(file.data() + 44, "PVR!", 4);
    PutLe32(file, 48, 1);
    std::copy(data.begin(), data.end(), file.begin() + 52);
    return file;
}

// One PVRTC word: modulation bits, then the colour word (colour B high, colour A and the mode flag low).
inline void AppendPvrtcWord(std::vector<std::uint8_t>& data, std::uint32_t modulation, std::uint32_t colours)
{
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<std::uint8_t>(modulation >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        data.push_back(static_cast<std::uint8_t>(colours >> (8 * i)));
}

inline std::vector<std::uint8_t> UniformPvrtc(
    std::size_t words, std::uint32_t modulation, std::uint32_t colours)
{
    std::vector<std::uint8_t> data;
    for (std::size_t i = 0; i < words; ++i)
        AppendPvrtcWord(data, modulation, colours);
    return data;
}

} // namespace quarn::test
