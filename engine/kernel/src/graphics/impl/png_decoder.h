#pragma once

#include "image_decoder.h"

#include <cstdint>
#include <memory>

namespace quarn::kernel_impl {

// PNG through libpng: every colour type and bit depth becomes 8-bit RGBA (palette and
// transparency chunks expanded, 16-bit scaled down, grey copied into red, green and blue,
// opaque images given alpha 255). Colour values are taken as stored: no gamma correction.
class CPngDecoder {
public:
    // False for a broken or truncated stream, or a picture over the decoder's size limit.
    static bool Decode(const std::uint8_t* data, std::uint32_t size, DecodedImage& out);

    // A picture as words 0xAARRGGBB at the top left of a block of rows x stride
    // words whose other words are zero.
    struct ArgbBlock {
        int width = 0;
        int height = 0;
        int stride = 0;
        int rows = 0;
        std::unique_ptr<std::uint32_t[]> words;
    };
    // As Decode, but straight into a block whose sides are storage() of the
    // picture's (a texture's storage size), with no copy of the picture on the way.
    static bool DecodeArgb(const std::uint8_t* data, std::uint32_t size, int (*storage)(int), ArgbBlock& out);
};

} // namespace quarn::kernel_impl
