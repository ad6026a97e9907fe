#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {

// An image file's pixels as a texture's memory copy holds them: rows from the
// top, width words each, every word 0xAARRGGBB.
struct ImagePixels {
    int width = 0;
    int height = 0;
    std::unique_ptr<std::uint32_t[]> argb;
};

// Decodes PNG, JPEG, JPEG 2000 or PVR bytes into out, for code that copies
// pictures into textures of its own. False, with out empty and a warning
// logged, when the bytes are none of them, are broken or need more memory than
// there is.
bool DecodeImagePixels(const void* data, std::uint32_t size, ImagePixels& out);

// Decodes a picture from outside (a download): a PNG or JPEG whose header gives
// at most max_pixels pixels; anything else is refused before it is decoded.
// Logs nothing (why it refused goes to reason), so it may run on any thread.
bool DecodeOutsideImagePixels(
    const void* data, std::uint32_t size, std::uint64_t max_pixels, ImagePixels& out, std::string& reason);

} // namespace quarn
