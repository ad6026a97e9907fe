#include "image_decoder.h"

#include "jpeg2000_decoder.h"
#include "jpeg_decoder.h"
#include "png_decoder.h"
#include "pvr_container.h"
#include "quarn/kernel/log.h"

#include <cstring>
#include <new>

namespace quarn::kernel_impl {

namespace {

bool StartsWith(const std::uint8_t* data, std::uint32_t size, const std::uint8_t* magic, std::uint32_t length)
{
    return size >= length && std::memcmp(data, magic, length) == 0;
}

thread_local std::string* t_refusal = nullptr;

std::uint32_t BigEndian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// The frame header's size: the first start-of-frame marker before the scan.
bool ReadJpegSize(const std::uint8_t* data, std::uint32_t size, int& width, int& height)
{
    std::uint32_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF)
            return false;
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // no length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return false; // the end, or the scan, before any frame header
        const std::uint32_t length = BigEndian(data + at + 2, 2);
        const bool frame
            = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 9 > size)
                return false;
            height = static_cast<int>(BigEndian(data + at + 5, 2));
            width = static_cast<int>(BigEndian(data + at + 7, 2));
            return true;
        }
        if (length < 2)
            return false;
        at += 2 + length;
    }
    return false;
}

} // namespace

std::string* RedirectImageDecodeFailures(std::string* reason)
{
    std::string* previous = t_refusal;
    t_refusal = reason;
    return previous;
}

bool ReadImageSize(const std::uint8_t* data, std::uint32_t size, int& width, int& height)
{
    static const std::uint8_t png_header[]
        = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    static const std::uint8_t jpeg_magic[] = { 0xFF, 0xD8, 0xFF };
    width = height = 0;
    if (!data)
        return false;
    if (StartsWith(data, size, png_header, sizeof(png_header))) {
        if (size < 24)
            return false;
        const std::uint32_t w = BigEndian(data + 16, 4);
        const std::uint32_t h = BigEndian(data + 20, 4);
        if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
            return false;
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        return true;
    }
    if (StartsWith(data, size, jpeg_magic, sizeof(jpeg_magic)))
        return ReadJpegSize(data, size, width, height);
    return false;
}

bool PrepareDecodedImage(int width, int height, DecodedImage& out)
{
    out = DecodedImage {};
    if (width < 1 || height < 1 || width > k_max_decoded_image_side || height > k_max_decoded_image_side)
        return false;
    try {
        out.rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    out.width = width;
    out.height = height;
    return true;
}

void ReportImageDecodeFailure(const char* format_name, const char* reason)
{
    if (t_refusal) {
        *t_refusal = std::string(format_name) + " data refused: " + reason;
        return;
    }
    if (quarn::kernel::log.available())
        quarn::kernel::log->Warning("Image decoder: %s data refused: %s", format_name, reason);
}

bool DecodeImage(const std::uint8_t* data, std::uint32_t size, DecodedImage& out)
{
    static const std::uint8_t png_magic[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    static const std::uint8_t jpeg_magic[] = { 0xFF, 0xD8, 0xFF };
    static const std::uint8_t jp2_magic[]
        = { 0x00, 0x00, 0x00, 0x0C, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A };
    static const std::uint8_t j2k_magic[] = { 0xFF, 0x4F, 0xFF, 0x51 };

    out = DecodedImage {};
    if (!data || size == 0) {
        ReportImageDecodeFailure("image", "no data");
        return false;
    }

    bool decoded = false;
    if (StartsWith(data, size, png_magic, sizeof(png_magic)))
        decoded = CPngDecoder::Decode(data, size, out);
    else if (StartsWith(data, size, jpeg_magic, sizeof(jpeg_magic)))
        decoded = CJpegDecoder::Decode(data, size, out);
    else if (StartsWith(data, size, jp2_magic, sizeof(jp2_magic)))
        decoded = CJpeg2000Decoder::Decode(data, size, CJpeg2000Decoder::Container::jp2, out);
    else if (StartsWith(data, size, j2k_magic, sizeof(j2k_magic)))
        decoded = CJpeg2000Decoder::Decode(data, size, CJpeg2000Decoder::Container::codestream, out);
    else if (CPvrContainer::IsPvr(data, size))
        decoded = CPvrContainer::Decode(data, size, out);
    else
        ReportImageDecodeFailure("image", "not PNG, JPEG, JPEG 2000 or PVR");

    if (!decoded)
        out = DecodedImage {};
    return decoded;
}

} // namespace quarn::kernel_impl
