#pragma once

#include "image_decoder.h"

#include <cstdint>

namespace quarn::kernel_impl {

// JPEG through libjpeg: greyscale, YCbCr and RGB pictures become RGBA with alpha 255;
// CMYK and YCCK pictures are converted to RGB (Adobe's inverted CMYK recognised).
class CJpegDecoder {
public:
    // False for a broken or truncated stream, or a picture over the decoder's size limit.
    static bool Decode(const std::uint8_t* data, std::uint32_t size, DecodedImage& out);
};

} // namespace quarn::kernel_impl
