#pragma once

#include "image.h"

#include <cstdint>
#include <string>

namespace quarn::tools {

// PNG files of the content tools, through libpng. Pictures are always 8-bit RGBA;
// written files carry no time or text chunks, so the same picture always gives
// the same bytes.
class CPngFile {
public:
    // The longest side a picture may have.
    static constexpr std::uint32_t max_side = 16384;

    // Decodes any PNG libpng reads (palette, gray, 16-bit, interlaced) into RGBA.
    // False, with the reason in error, for a missing or broken file or one with a
    // side longer than max_side.
    static bool Read(const std::string& path, CImage& out, std::string& error);
    // Encodes the picture and puts it in place through COutputFile. False, with the
    // reason in error, when that fails.
    static bool Write(const std::string& path, const CImage& image, std::string& error);
};

} // namespace quarn::tools
