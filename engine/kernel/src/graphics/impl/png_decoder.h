#pragma once

#include "image_decoder.h"

#include <cstdint>

namespace quarn::kernel_impl {

// PNG through libpng: every colour type and bit depth becomes 8-bit RGBA (palette and
// transparency chunks expanded, 16-bit scaled down, grey copied into red, green and blue,
// opaque images given alpha 255). Colour values are taken as stored: no gamma correction.
class CPngDecoder {
public:
    // False for a broken or truncated stream, or a picture over the decoder's size limit.
    static bool Decode(const std::uint8_t* data, std::uint32_t size, DecodedImage& out);
};

} // namespace quarn::kernel_impl
