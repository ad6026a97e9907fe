#include "png_decoder.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

namespace quarn::kernel_impl {

namespace {

struct PngSource {
    const std::uint8_t* data;
    std::uint32_t size;
    std::uint32_t pos;
    char error[128];
};

void ReadFromMemory(png_structp png, png_bytep target, png_size_t count)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->size - source->pos)
        png_error(png, "unexpected end of data");
    std::memcpy(target, source->data + source->pos, count);
    source->pos += static_cast<std::uint32_t>(count);
}

// libpng requires that an error handler never returns: it jumps back to the setjmp of the
// stage that is running (ReadHeader or ReadRows), whose frame is still live.
[[noreturn]] void OnPngError(png_structp png, png_const_charp message)
{
    auto* source = static_cast<PngSource*>(png_get_error_ptr(png));
    std::strncpy(source->error, message ? message : "unknown error", sizeof(source->error) - 1);
    source->error[sizeof(source->error) - 1] = '\0';
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp)
{
}

// The stages below hold only trivially destructible locals, so jumping out of libpng back
// to their setjmp skips no destructor.
bool ReadHeader(png_structp png, png_infop info, bool bgr, png_uint_32* width, png_uint_32* height)
{
    if (setjmp(png_jmpbuf(png)))
        return false;

    png_set_user_limits(png, k_max_decoded_image_side, k_max_decoded_image_side);
    png_read_info(png, info);

    const png_byte color_type = png_get_color_type(png, info);
    png_set_expand(png); // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(color_type & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    if (bgr)
        png_set_bgr(png); // bytes B,G,R,A: the words 0xAARRGGBB of a little-endian machine
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return png_get_bit_depth(png, info) == 8 && png_get_channels(png, info) == 4
        && png_get_rowbytes(png, info) == static_cast<png_size_t>(*width) * 4u;
}

bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

} // namespace

namespace {

// Reads the picture's rows into where rows_for(width, height) points them
// (height row pointers, or an empty list when it cannot have the memory).
template <class RowsFor>
bool DecodeRows(const std::uint8_t* data, std::uint32_t size, bool bgr, RowsFor&& rows_for)
{
    PngSource source { data, size, 0, {} };
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    if (!png) {
        ReportImageDecodeFailure("PNG", "decoder unavailable");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        ReportImageDecodeFailure("PNG", "decoder unavailable");
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);

    bool decoded = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!ReadHeader(png, info, bgr, &width, &height)) {
        ReportImageDecodeFailure("PNG", source.error[0] ? source.error : "unsupported pixel layout");
    } else if (width < 1 || height < 1 || width > static_cast<png_uint_32>(k_max_decoded_image_side)
        || height > static_cast<png_uint_32>(k_max_decoded_image_side)) {
        ReportImageDecodeFailure("PNG", "picture too large");
    } else {
        std::vector<png_bytep> rows = rows_for(static_cast<int>(width), static_cast<int>(height));
        if (rows.size() != height) {
            ReportImageDecodeFailure("PNG", "out of memory");
        } else {
            decoded = ReadRows(png, rows.data());
            if (!decoded)
                ReportImageDecodeFailure("PNG", source.error);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

} // namespace

bool CPngDecoder::Decode(const std::uint8_t* data, std::uint32_t size, DecodedImage& out)
{
    const bool decoded = DecodeRows(data, size, false, [&out](int width, int height) {
        std::vector<png_bytep> rows;
        if (!PrepareDecodedImage(width, height, out))
            return rows;
        try {
            rows.resize(static_cast<std::size_t>(height));
        } catch (const std::bad_alloc&) {
            return std::vector<png_bytep> {};
        }
        for (int y = 0; y < height; ++y)
            rows[static_cast<std::size_t>(y)] = out.rgba.data() + static_cast<std::size_t>(y) * width * 4u;
        return rows;
    });
    if (!decoded)
        out = DecodedImage {};
    return decoded;
}

bool CPngDecoder::DecodeArgb(
    const std::uint8_t* data, std::uint32_t size, int (*storage)(int), ArgbBlock& out)
{
    out = ArgbBlock {};
    const bool decoded = DecodeRows(data, size, true, [&out, storage](int width, int height) {
        std::vector<png_bytep> rows;
        const int stride = storage(width);
        const int block_rows = storage(height);
        const std::size_t words = static_cast<std::size_t>(stride) * static_cast<std::size_t>(block_rows);
        // Only the margins are cleared: the decoder writes every word of the picture.
        out.words.reset(new (std::nothrow) std::uint32_t[words]);
        if (!out.words)
            return rows;
        try {
            rows.resize(static_cast<std::size_t>(height));
        } catch (const std::bad_alloc&) {
            return std::vector<png_bytep> {};
        }
        for (int y = 0; y < height; ++y) {
            std::uint32_t* row
                = out.words.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
            std::memset(row + width, 0, static_cast<std::size_t>(stride - width) * sizeof(std::uint32_t));
            rows[static_cast<std::size_t>(y)] = reinterpret_cast<png_bytep>(row);
        }
        std::memset(out.words.get() + static_cast<std::size_t>(height) * static_cast<std::size_t>(stride), 0,
            static_cast<std::size_t>(block_rows - height) * static_cast<std::size_t>(stride)
                * sizeof(std::uint32_t));
        out.width = width;
        out.height = height;
        out.stride = stride;
        out.rows = block_rows;
        return rows;
    });
    if (!decoded)
        out = ArgbBlock {};
    return decoded;
}

} // namespace quarn::kernel_impl
