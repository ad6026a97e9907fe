#pragma once

#include "quarn/kernel/inplace_bitset.h"

#include <GLES/gl.h>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quarn::kernel_impl {

struct COglFrameBufferExtension;
struct DecodedImage;

// The result of one decode and upload; name 0 means nothing was made.
struct LoadedTextureDesc {
    GLuint name = 0;
    int width = 0;
    int height = 0;
    int tex_width = 0;
    int tex_height = 0;
    transparency_map map;
    // Per block of k_opaque_block x k_opaque_block texels of the picture, rows of
    // blocks first: every texel of the block has alpha 255.
    std::vector<bool> opaque_blocks;
};

inline constexpr int k_opaque_block = 8;

// Turns image bytes or memory copies into GL textures, and GL textures back into
// memory copies. Every function saves and restores the 2D texture binding.
class COglTextureLoader {
public:
    // A texture side's storage for a picture side of n: n itself where the context
    // takes textures of any size, else the smallest power of two at least n; 1 for n <= 1.
    static int StorageSize(int n);
    // Set with the context (COglApi::TexturesOfAnySize).
    static void SetOwnSizeStorage(bool own) { _s_own_size = own; }
    static bool OwnSizeStorage() { return _s_own_size; }

    // Raw: data is a storage-size block of words 0xAARRGGBB for a width x height
    // picture. Else the bytes are decoded. limit -1 makes no transparency map;
    // otherwise a pixel whose alpha is below limit is transparent. max_size is the
    // driver's largest texture side. Errors are logged; the name is then 0.
    static LoadedTextureDesc LoadOglTextureFromBuffer(
        const void* data, std::uint32_t size, int width, int height, bool raw, int limit, int max_size);
    // A new GL texture, bound, with linear filters, clamped to its edges.
    static GLuint PrepareOglTexure();
    // The picture's RGBA bytes as words 0xAARRGGBB at the top left of a zeroed
    // storage-size block.
    static std::unique_ptr<std::uint32_t[]> PrepareTextureArgbData(
        const DecodedImage& image, int tex_width, int tex_height);
    // The opaque blocks (LoadedTextureDesc) of the width x height picture in rows of
    // `stride` words 0xAARRGGBB.
    static std::vector<bool> OpaqueBlocks(const std::uint32_t* block, int width, int height, int stride);
    // Decodes image bytes into a storage-size block of words 0xAARRGGBB with the
    // picture at its top left and zeros around it; false for bytes that do not decode.
    static bool DecodeToBlock(const std::uint8_t* bytes, std::uint32_t size, int& width, int& height,
        std::unique_ptr<std::uint32_t[]>& block);
    // The map of a width x height picture in rows of `stride` words 0xAARRGGBB:
    // ceil(width x height / 8) bytes.
    static transparency_map MakeTransparencyMap(
        const std::uint32_t* block, int width, int height, int stride, int limit);
    // Sends rows top .. bottom - 1 of a memory copy of the given width to the texture.
    static void UploadRows(GLuint name, const std::uint32_t* pixels, int width, int top, int bottom);
    // Reads a texture's width x height storage into words 0xAARRGGBB through a
    // framebuffer; false when the extension or the framebuffer is unusable.
    static bool ReadBack(
        GLuint name, int width, int height, const COglFrameBufferExtension& extension, std::uint32_t* out);
    // gray = (red + 3 green + 6 blue) / 10 into red, green and blue; alpha kept.
    static void GrayPixels(std::uint32_t* pixels, std::size_t count);

private:
    static bool _s_own_size;
};

} // namespace quarn::kernel_impl
