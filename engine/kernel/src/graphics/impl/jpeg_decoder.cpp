#include "jpeg_decoder.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jerror.h>
#include <jpeglib.h>

namespace quarn::kernel_impl {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg's default error_exit ends the process; this one jumps back to the setjmp of the
// stage that is running (every stage below sets one before calling into the library).
[[noreturn]] void OnJpegError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    manager->base.format_message(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings are tolerated, except the end of the data: the library would pad the picture
// with grey and report success for a truncated file.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    if (info->err->msg_code == JWRN_JPEG_EOF)
        OnJpegError(info);
    ++info->err->num_warnings;
}

// Each stage holds only trivially destructible locals, so the jump skips no destructor.
bool ReadHeader(
    jpeg_decompress_struct* info, JpegErrorManager* errors, const std::uint8_t* data, std::uint32_t size)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, data, size);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK)
        info->out_color_space = JCS_CMYK;
    else
        info->out_color_space = JCS_EXT_RGBA;
    return true;
}

bool Start(jpeg_decompress_struct* info, JpegErrorManager* errors)
{
    if (setjmp(errors->jump))
        return false;
    return jpeg_start_decompress(info) == TRUE;
}

bool ReadLines(jpeg_decompress_struct* info, JpegErrorManager* errors, std::uint8_t* pixels)
{
    if (setjmp(errors->jump))
        return false;
    const std::size_t stride = static_cast<std::size_t>(info->output_width) * 4u;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = pixels + static_cast<std::size_t>(info->output_scanline) * stride;
        if (jpeg_read_scanlines(info, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(info);
    return true;
}

// CMYK pixels (four bytes each, in place) to RGBA. Adobe writes the inks inverted.
void CmykToRgba(std::uint8_t* pixels, std::size_t count, bool inverted)
{
    for (std::size_t i = 0; i < count; ++i, pixels += 4) {
        unsigned c = pixels[0], m = pixels[1], y = pixels[2], k = pixels[3];
        if (!inverted) {
            c = 255u - c;
            m = 255u - m;
            y = 255u - y;
            k = 255u - k;
        }
        pixels[0] = static_cast<std::uint8_t>((c * k + 127u) / 255u);
        pixels[1] = static_cast<std::uint8_t>((m * k + 127u) / 255u);
        pixels[2] = static_cast<std::uint8_t>((y * k + 127u) / 255u);
        pixels[3] = 255;
    }
}

} // namespace

bool CJpegDecoder::Decode(const std::uint8_t* data, std::uint32_t size, DecodedImage& out)
{
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof(info));
    JpegErrorManager errors;
    std::memset(&errors, 0, sizeof(errors));
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnJpegError;
    errors.base.emit_message = OnJpegMessage;

    bool decoded = false;
    if (!ReadHeader(&info, &errors, data, size)) {
        ReportImageDecodeFailure("JPEG", errors.message[0] ? errors.message : "no picture header");
    } else if (info.image_width > static_cast<unsigned>(k_max_decoded_image_side)
        || info.image_height > static_cast<unsigned>(k_max_decoded_image_side)) {
        ReportImageDecodeFailure("JPEG", "picture too large");
    } else if (!Start(&info, &errors)) {
        ReportImageDecodeFailure("JPEG", errors.message);
    } else if (info.output_components != 4
        || !PrepareDecodedImage(
            static_cast<int>(info.output_width), static_cast<int>(info.output_height), out)) {
        ReportImageDecodeFailure("JPEG", "unsupported output size or layout");
    } else if (!ReadLines(&info, &errors, out.rgba.data())) {
        ReportImageDecodeFailure("JPEG", errors.message[0] ? errors.message : "scan lines missing");
    } else {
        if (info.out_color_space == JCS_CMYK)
            CmykToRgba(out.rgba.data(), out.rgba.size() / 4u, info.saw_Adobe_marker);
        decoded = true;
    }
    jpeg_destroy_decompress(&info);
    if (!decoded)
        out = DecodedImage {};
    return decoded;
}

} // namespace quarn::kernel_impl
