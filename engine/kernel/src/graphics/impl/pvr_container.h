#pragma once

#include "image_decoder.h"

#include <cstdint>

namespace quarn::kernel_impl {

// A PVR texture container: the legacy header (52 bytes, "PVR!" at byte 44, the pixel format
// in the low byte of its flags) or the version 3 header (52 bytes and metadata). Only the top
// level of the first surface is read. Uncompressed data of up to four 8-bit-or-narrower
// channels (red, green, blue, alpha, luminance) and PVRTC 2 and 4 bpp are decoded.
class CPvrContainer {
public:
    // True when the bytes start with either header's signature.
    static bool IsPvr(const std::uint8_t* data, std::uint32_t size);
    // Parses and decodes; false for a broken, truncated or unsupported container.
    static bool Decode(const std::uint8_t* data, std::uint32_t size, DecodedImage& out);

    // Reads the header and locates the top level; false (with a logged reason) when the
    // container is broken or its format unsupported.
    bool Parse(const std::uint8_t* data, std::uint32_t size);
    bool DecodeTopLevel(DecodedImage& out) const;

    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }

private:
    enum class Encoding { none, packed, pvrtc_2bpp, pvrtc_4bpp };

    // Channels in storage order ('r', 'g', 'b', 'a', 'l'; 0 ends) with their bit counts. When
    // every channel has 8 bits the pixel is that byte sequence; otherwise it is one little-endian
    // word with the first channel in its highest bits.
    struct PackedLayout {
        char names[4] = {};
        std::uint8_t bits[4] = {};
    };

    bool ParseLegacy(const std::uint8_t* data, std::uint32_t size);
    bool ParseVersion3(const std::uint8_t* data, std::uint32_t size);
    bool SetPacked(const char* names, const std::uint8_t* bits);
    bool LocateTopLevel(const std::uint8_t* data, std::uint32_t size, std::uint64_t offset);
    bool DecodePacked(DecodedImage& out) const;

    int _width = 0;
    int _height = 0;
    Encoding _encoding = Encoding::none;
    PackedLayout _layout;
    int _pixel_bytes = 0;
    bool _opaque = false; // PVRTC declared without alpha
    bool _twiddled = false; // legacy uncompressed data stored in Morton order
    const std::uint8_t* _pixels = nullptr;
    std::uint64_t _pixels_size = 0;
};

} // namespace quarn::kernel_impl
