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

} // namespace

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
