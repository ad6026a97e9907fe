#include "pvr_container.h"

#include "pvrtc_decoder.h"

#include <cstring>

namespace quarn::kernel_impl {

namespace {

constexpr std::uint32_t k_version3_signature = 0x03525650u; // "PVR" and 3, little-endian
constexpr std::uint32_t k_legacy_header_size = 52;
constexpr std::uint32_t k_version3_header_size = 52;

// Legacy flags: the pixel format in the low byte, then option bits.
constexpr std::uint32_t k_legacy_format_mask = 0xFFu;
constexpr std::uint32_t k_legacy_twiddled = 0x200u;
constexpr std::uint32_t k_legacy_alpha = 0x8000u;

// Legacy pixel formats meant for OpenGL.
enum LegacyFormat : std::uint32_t {
    legacy_rgba_4444 = 0x10,
    legacy_rgba_5551 = 0x11,
    legacy_rgba_8888 = 0x12,
    legacy_rgb_565 = 0x13,
    legacy_rgb_888 = 0x15,
    legacy_l_8 = 0x16,
    legacy_la_88 = 0x17,
    legacy_pvrtc_2bpp = 0x18,
    legacy_pvrtc_4bpp = 0x19,
    legacy_bgra_8888 = 0x1A,
    legacy_a_8 = 0x1B,
};

// Version 3 compressed formats (pixel format words whose high half is 0).
enum Version3Format : std::uint32_t {
    v3_pvrtc_2bpp_rgb = 0,
    v3_pvrtc_2bpp_rgba = 1,
    v3_pvrtc_4bpp_rgb = 2,
    v3_pvrtc_4bpp_rgba = 3,
};

// Version 3 channel types that hold unsigned values.
bool IsUnsignedChannelType(std::uint32_t type)
{
    return type == 0 || type == 2 || type == 4 || type == 6; // byte and short, normalised or not
}

std::uint32_t ReadLe32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool SideInRange(std::uint32_t side)
{
    return side >= 1 && side <= static_cast<std::uint32_t>(k_max_decoded_image_side);
}

void Refuse(const char* reason)
{
    ReportImageDecodeFailure("PVR", reason);
}

} // namespace

bool CPvrContainer::IsPvr(const std::uint8_t* data, std::uint32_t size)
{
    if (!data || size < 4)
        return false;
    if (ReadLe32(data) == k_version3_signature)
        return true;
    return size >= k_legacy_header_size && ReadLe32(data) == k_legacy_header_size
        && std::memcmp(data + 44, "PVR!", 4) == 0;
}

bool CPvrContainer::Decode(const std::uint8_t* data, std::uint32_t size, DecodedImage& out)
{
    CPvrContainer container;
    return container.Parse(data, size) && container.DecodeTopLevel(out);
}

bool CPvrContainer::Parse(const std::uint8_t* data, std::uint32_t size)
{
    *this = CPvrContainer {};
    if (!IsPvr(data, size)) {
        Refuse("no PVR header");
        return false;
    }
    return ReadLe32(data) == k_version3_signature ? ParseVersion3(data, size) : ParseLegacy(data, size);
}

bool CPvrContainer::ParseLegacy(const std::uint8_t* data, std::uint32_t size)
{
    const std::uint32_t height = ReadLe32(data + 4);
    const std::uint32_t width = ReadLe32(data + 8);
    const std::uint32_t flags = ReadLe32(data + 16);
    const std::uint32_t alpha_mask = ReadLe32(data + 40);
    if (!SideInRange(width) || !SideInRange(height)) {
        Refuse("picture size out of range");
        return false;
    }
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);

    static const std::uint8_t b4444[] = { 4, 4, 4, 4 };
    static const std::uint8_t b5551[] = { 5, 5, 5, 1 };
    static const std::uint8_t b8888[] = { 8, 8, 8, 8 };
    static const std::uint8_t b565[] = { 5, 6, 5, 0 };
    static const std::uint8_t b888[] = { 8, 8, 8, 0 };
    static const std::uint8_t b8[] = { 8, 0, 0, 0 };
    static const std::uint8_t b88[] = { 8, 8, 0, 0 };
    bool known = true;
    switch (flags & k_legacy_format_mask) {
    case legacy_rgba_4444:
        known = SetPacked("rgba", b4444);
        break;
    case legacy_rgba_5551:
        known = SetPacked("rgba", b5551);
        break;
    case legacy_rgba_8888:
        known = SetPacked("rgba", b8888);
        break;
    case legacy_rgb_565:
        known = SetPacked("rgb", b565);
        break;
    case legacy_rgb_888:
        known = SetPacked("rgb", b888);
        break;
    case legacy_l_8:
        known = SetPacked("l", b8);
        break;
    case legacy_la_88:
        known = SetPacked("la", b88);
        break;
    case legacy_bgra_8888:
        known = SetPacked("bgra", b8888);
        break;
    case legacy_a_8:
        known = SetPacked("a", b8);
        break;
    case legacy_pvrtc_2bpp:
        _encoding = Encoding::pvrtc_2bpp;
        break;
    case legacy_pvrtc_4bpp:
        _encoding = Encoding::pvrtc_4bpp;
        break;
    default:
        known = false;
        break;
    }
    if (!known) {
        Refuse("unsupported pixel format");
        return false;
    }
    if (_encoding == Encoding::packed) {
        _twiddled = (flags & k_legacy_twiddled) != 0;
        if (_twiddled && (!CPvrtcDecoder::IsPowerOfTwo(_width) || !CPvrtcDecoder::IsPowerOfTwo(_height))) {
            Refuse("twiddled data needs power-of-two sides");
            return false;
        }
    } else {
        _opaque = !(flags & k_legacy_alpha) && alpha_mask == 0;
    }
    const std::uint32_t header_size = ReadLe32(data);
    return LocateTopLevel(data, size, header_size);
}

bool CPvrContainer::ParseVersion3(const std::uint8_t* data, std::uint32_t size)
{
    if (size < k_version3_header_size) {
        Refuse("truncated header");
        return false;
    }
    const std::uint32_t format_low = ReadLe32(data + 8);
    const std::uint32_t format_high = ReadLe32(data + 12);
    const std::uint32_t channel_type = ReadLe32(data + 20);
    const std::uint32_t height = ReadLe32(data + 24);
    const std::uint32_t width = ReadLe32(data + 28);
    const std::uint32_t depth = ReadLe32(data + 32);
    const std::uint32_t surfaces = ReadLe32(data + 36);
    const std::uint32_t faces = ReadLe32(data + 40);
    const std::uint32_t metadata_size = ReadLe32(data + 48);
    if (!SideInRange(width) || !SideInRange(height) || depth == 0 || surfaces == 0 || faces == 0) {
        Refuse("picture size out of range");
        return false;
    }
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);

    bool known = true;
    if (format_high == 0) {
        switch (format_low) {
        case v3_pvrtc_2bpp_rgb:
            _encoding = Encoding::pvrtc_2bpp;
            _opaque = true;
            break;
        case v3_pvrtc_2bpp_rgba:
            _encoding = Encoding::pvrtc_2bpp;
            break;
        case v3_pvrtc_4bpp_rgb:
            _encoding = Encoding::pvrtc_4bpp;
            _opaque = true;
            break;
        case v3_pvrtc_4bpp_rgba:
            _encoding = Encoding::pvrtc_4bpp;
            break;
        default:
            known = false;
            break;
        }
    } else {
        char names[4];
        std::uint8_t bits[4];
        for (int i = 0; i < 4; ++i) {
            names[i] = static_cast<char>((format_low >> (8 * i)) & 0xFFu);
            bits[i] = static_cast<std::uint8_t>((format_high >> (8 * i)) & 0xFFu);
        }
        known = IsUnsignedChannelType(channel_type) && SetPacked(names, bits);
    }
    if (!known) {
        Refuse("unsupported pixel format");
        return false;
    }
    return LocateTopLevel(data, size, std::uint64_t { k_version3_header_size } + metadata_size);
}

bool CPvrContainer::SetPacked(const char* names, const std::uint8_t* bits)
{
    PackedLayout layout;
    int total_bits = 0;
    int count = 0;
    for (; count < 4 && names[count]; ++count) {
        if (!std::strchr("rgbal", names[count]) || bits[count] < 1 || bits[count] > 8)
            return false;
        layout.names[count] = names[count];
        layout.bits[count] = bits[count];
        total_bits += bits[count];
    }
    if (count == 0 || total_bits % 8 != 0)
        return false;
    _encoding = Encoding::packed;
    _layout = layout;
    _pixel_bytes = total_bits / 8;
    return true;
}

bool CPvrContainer::LocateTopLevel(const std::uint8_t* data, std::uint32_t size, std::uint64_t offset)
{
    std::uint64_t needed = 0;
    if (_encoding != Encoding::packed
        && (!CPvrtcDecoder::IsPowerOfTwo(_width) || !CPvrtcDecoder::IsPowerOfTwo(_height))) {
        Refuse("PVRTC needs power-of-two sides");
        return false;
    }
    if (_encoding == Encoding::packed)
        needed = static_cast<std::uint64_t>(_width) * static_cast<std::uint64_t>(_height) * _pixel_bytes;
    else
        needed = CPvrtcDecoder::DataSize(_width, _height, _encoding == Encoding::pvrtc_2bpp);
    if (offset > size || needed > size - offset) {
        Refuse("data shorter than the header says");
        return false;
    }
    _pixels = data + offset;
    _pixels_size = size - offset;
    return true;
}

bool CPvrContainer::DecodeTopLevel(DecodedImage& out) const
{
    bool decoded = false;
    switch (_encoding) {
    case Encoding::packed:
        decoded = DecodePacked(out);
        break;
    case Encoding::pvrtc_2bpp:
    case Encoding::pvrtc_4bpp:
        decoded = CPvrtcDecoder::Decode(
            _pixels, _pixels_size, _width, _height, _encoding == Encoding::pvrtc_2bpp, _opaque, out);
        if (!decoded)
            Refuse("out of memory");
        break;
    case Encoding::none:
        break;
    }
    if (!decoded)
        out = DecodedImage {};
    return decoded;
}

bool CPvrContainer::DecodePacked(DecodedImage& out) const
{
    if (!_pixels || !PrepareDecodedImage(_width, _height, out)) {
        Refuse("out of memory");
        return false;
    }
    int total_bits = 0;
    bool all_bytes = true;
    int count = 0;
    for (; count < 4 && _layout.names[count]; ++count) {
        total_bits += _layout.bits[count];
        all_bytes = all_bytes && _layout.bits[count] == 8;
    }

    std::uint8_t* pixel = out.rgba.data();
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x, pixel += 4) {
            const std::uint32_t index = _twiddled
                ? CPvrtcDecoder::MortonIndex(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                    static_cast<std::uint32_t>(_width), static_cast<std::uint32_t>(_height))
                : static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(_width)
                    + static_cast<std::uint32_t>(x);
            const std::uint8_t* source = _pixels + static_cast<std::size_t>(index) * _pixel_bytes;

            std::uint32_t word = 0;
            for (int i = 0; i < _pixel_bytes; ++i)
                word |= static_cast<std::uint32_t>(source[i]) << (8 * i);

            std::uint8_t rgba[4] = { 0, 0, 0, 255 };
            int shift = total_bits;
            for (int c = 0; c < count; ++c) {
                std::uint32_t value = 0;
                if (all_bytes) {
                    value = source[c];
                } else {
                    shift -= _layout.bits[c];
                    const std::uint32_t max = (1u << _layout.bits[c]) - 1u;
                    value = ((word >> shift) & max) * 255u + max / 2u;
                    value /= max;
                }
                const auto byte = static_cast<std::uint8_t>(value);
                switch (_layout.names[c]) {
                case 'r':
                    rgba[0] = byte;
                    break;
                case 'g':
                    rgba[1] = byte;
                    break;
                case 'b':
                    rgba[2] = byte;
                    break;
                case 'a':
                    rgba[3] = byte;
                    break;
                case 'l':
                    rgba[0] = rgba[1] = rgba[2] = byte;
                    break;
                default:
                    break;
                }
            }
            std::memcpy(pixel, rgba, 4);
        }
    }
    return true;
}

} // namespace quarn::kernel_impl
