#pragma once

#include "image_decoder.h"

#include <cstdint>

namespace quarn::kernel_impl {

// JPEG 2000 through OpenJPEG, from a JP2 file or a bare codestream. One component is grey,
// two are grey and alpha, three RGB, four RGBA; sYCC is converted to RGB; samples of any
// precision are scaled to 8 bits.
class CJpeg2000Decoder {
public:
    enum class Container { jp2, codestream };

    // False for a broken stream, an unsupported colour space or a picture over the size limit.
    static bool Decode(const std::uint8_t* data, std::uint32_t size, Container container, DecodedImage& out);
};

} // namespace quarn::kernel_impl
