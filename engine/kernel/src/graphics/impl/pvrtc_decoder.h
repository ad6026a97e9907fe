#pragma once

#include "image_decoder.h"

#include <cstddef>
#include <cstdint>

namespace quarn::kernel_impl {

// PVRTC (first generation) decoding on the CPU, for drivers without the compressed formats.
// A texture is a grid of 64-bit words in reflected Morton order; each word holds one colour of
// two low-resolution images A and B and the modulation of one 4x4 (4 bpp) or 8x4 (2 bpp) block.
// A and B are upscaled bilinearly, wrapping at the edges, and every pixel blends them by its
// modulation weight.
class CPvrtcDecoder {
public:
    // Bytes of the top level of a width x height texture: the block grid is at least 2x2 words
    // (8x8 pixels at 4 bpp, 16x8 at 2 bpp).
    static std::uint64_t DataSize(int width, int height, bool two_bpp);

    // Decodes the top level. width and height must be powers of two in 1..k_max_decoded_image_side
    // and size at least DataSize; otherwise false. With opaque, every alpha is 255 (the RGB
    // variants of the format).
    static bool Decode(const std::uint8_t* words, std::uint64_t size, int width, int height, bool two_bpp,
        bool opaque, DecodedImage& out);

    // Position of cell (x, y) of a width x height grid (powers of two) stored in reflected Morton
    // order: the bits of x and y interleaved with y in the lowest bit, up to the smaller side;
    // the larger side's remaining bits above.
    static std::uint32_t MortonIndex(
        std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height);

    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
};

} // namespace quarn::kernel_impl
