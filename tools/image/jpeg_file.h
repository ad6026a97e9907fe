#pragma once

#include "image.h"

#include <string>

namespace quarn::tools {

// JPEG files of the content tools, through libjpeg: for pictures that leave the
// game as photographs do (the mail's banner). Alpha is dropped, the picture laid
// on white; the same picture always gives the same bytes.
class CJpegFile {
public:
    // Encodes the picture at the quality (1 to 100) and puts it in place through
    // COutputFile. False, with the reason in error, when that fails.
    static bool Write(const std::string& path, const CImage& image, int quality, std::string& error);
};

} // namespace quarn::tools
