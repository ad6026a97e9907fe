#include "graphics/impl/ogl_texture_loader.h"

#include "graphics/impl/image_decoder.h"
#include "graphics/impl/ogl_utils.h"

#include <GLES/glext.h>
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace quarn::kernel_impl {

namespace {

// Keeps the 2D texture binding of the caller.
class BindingKeeper {
public:
    BindingKeeper() { glGetIntegerv(GL_TEXTURE_BINDING_2D, &_saved); }
    ~BindingKeeper() { glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(_saved)); }
    BindingKeeper(const BindingKeeper&) = delete;
    BindingKeeper& operator=(const BindingKeeper&) = delete;

private:
    GLint _saved = 0;
};

void LogError(const char* text)
{
    if (COglUtils::_s_log.available())
        COglUtils::_s_log->Error("%s", text);
}

} // namespace

int COglTextureLoader::StorageSize(int n)
{
    int size = 1;
    while (size < n && size < (1 << 30))
        size <<= 1;
    return size;
}

GLuint COglTextureLoader::PrepareOglTexure()
{
    GLuint name = 0;
    ++COglUtils::_s_texture_changes;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return name;
}

std::unique_ptr<std::uint32_t[]> COglTextureLoader::PrepareTextureArgbData(
    const DecodedImage& image, int tex_width, int tex_height)
{
    std::unique_ptr<std::uint32_t[]> block(new (std::nothrow)
            std::uint32_t[static_cast<std::size_t>(tex_width) * static_cast<std::size_t>(tex_height)]());
    if (!block)
        return block;
    const std::uint8_t* source = image.rgba.data();
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = block.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(tex_width);
        for (int x = 0; x < image.width; ++x, source += 4) {
            row[x] = (static_cast<std::uint32_t>(source[3]) << 24)
                | (static_cast<std::uint32_t>(source[0]) << 16) | (static_cast<std::uint32_t>(source[1]) << 8)
                | source[2];
        }
    }
    return block;
}

std::vector<bool> COglTextureLoader::OpaqueBlocks(
    const std::uint32_t* block, int width, int height, int stride)
{
    const int columns = (width + k_opaque_block - 1) / k_opaque_block;
    const int rows = (height + k_opaque_block - 1) / k_opaque_block;
    std::vector<bool> opaque(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), true);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = block + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        const std::size_t first
            = static_cast<std::size_t>(y / k_opaque_block) * static_cast<std::size_t>(columns);
        for (int x = 0; x < width; ++x) {
            if (row[x] < 0xFF000000u)
                opaque[first + static_cast<std::size_t>(x / k_opaque_block)] = false;
        }
    }
    return opaque;
}

transparency_map COglTextureLoader::MakeTransparencyMap(
    const std::uint8_t* rgba, int width, int height, int limit)
{
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    transparency_map map = CInplaceBitset::make_owned(static_cast<std::uint32_t>((pixels + 7) / 8));
    for (std::size_t i = 0; i < pixels; ++i) {
        if (static_cast<int>(rgba[i * 4 + 3]) < limit)
            map->set(static_cast<std::uint32_t>(i));
    }
    return map;
}

void COglTextureLoader::SwapRedAndBlue(std::uint8_t* rgba, std::size_t pixels)
{
    for (std::size_t i = 0; i < pixels; ++i, rgba += 4) {
        const std::uint8_t red = rgba[0];
        rgba[0] = rgba[2];
        rgba[2] = red;
    }
}

void COglTextureLoader::UploadPadded(
    const std::uint8_t* bgra, int width, int height, int tex_width, int tex_height)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (width == tex_width && height == tex_height) {
        glTexImage2D(
            GL_TEXTURE_2D, 0, GL_RGBA, tex_width, tex_height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, bgra);
        return;
    }
    // The storage beyond the picture is cleared as a zeroed block would be (linear
    // sampling at the picture's edges reads it), from one strip's zeros.
    const std::size_t right = static_cast<std::size_t>(tex_width - width) * static_cast<std::size_t>(height);
    const std::size_t below
        = static_cast<std::size_t>(tex_width) * static_cast<std::size_t>(tex_height - height);
    const std::vector<std::uint32_t> zeros(std::max(right, below));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex_width, tex_height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, nullptr);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, bgra);
    if (right > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, width, 0, tex_width - width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
            zeros.data());
    if (below > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, height, tex_width, tex_height - height, GL_BGRA_EXT,
            GL_UNSIGNED_BYTE, zeros.data());
}

LoadedTextureDesc COglTextureLoader::LoadOglTextureFromBuffer(
    const void* data, std::uint32_t size, int width, int height, bool raw, int limit, int max_size)
{
    BindingKeeper keeper;
    LoadedTextureDesc desc;
    DecodedImage image;
    if (!raw) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (!bytes || !DecodeImage(bytes, size, image) || image.width <= 0 || image.height <= 0
            || image.rgba.size()
                != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4) {
            LogError("Error: texture file corrupted ");
            return desc;
        }
        width = image.width;
        height = image.height;
    } else if (!data) {
        return desc;
    }
    const int tex_width = StorageSize(width);
    const int tex_height = StorageSize(height);
    if (tex_width > max_size || tex_height > max_size) {
        if (COglUtils::_s_log.available())
            COglUtils::_s_log->Error("Error: texture too large - %d x %d", width, height);
        return desc;
    }
    if (raw) {
        const auto* block = static_cast<const std::uint32_t*>(data);
        desc.opaque_blocks = OpaqueBlocks(block, width, height, tex_width);
        desc.name = PrepareOglTexure();
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(
            GL_TEXTURE_2D, 0, GL_RGBA, tex_width, tex_height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, block);
    } else {
        // The decoded bytes become the upload in place: no storage-size copy is made
        // beside them and the driver's texture while a large picture loads.
        SwapRedAndBlue(image.rgba.data(), image.rgba.size() / 4);
        desc.opaque_blocks
            = OpaqueBlocks(reinterpret_cast<const std::uint32_t*>(image.rgba.data()), width, height, width);
        desc.name = PrepareOglTexure();
        UploadPadded(image.rgba.data(), width, height, tex_width, tex_height);
    }
    COglUtils::CheckError(__LINE__);
    if (!raw && limit != -1)
        desc.map = MakeTransparencyMap(image.rgba.data(), width, height, limit);
    desc.width = width;
    desc.height = height;
    desc.tex_width = tex_width;
    desc.tex_height = tex_height;
    glFlush();
    return desc;
}

void COglTextureLoader::UploadRows(GLuint name, const std::uint32_t* pixels, int width, int top, int bottom)
{
    BindingKeeper keeper;
    ++COglUtils::_s_texture_changes;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, width, bottom - top, GL_BGRA_EXT, GL_UNSIGNED_BYTE,
        pixels + static_cast<std::size_t>(top) * static_cast<std::size_t>(width));
    COglUtils::CheckError(__LINE__);
}

bool COglTextureLoader::ReadBack(
    GLuint name, int width, int height, const COglFrameBufferExtension& extension, std::uint32_t* out)
{
    if (!extension.supported || !name || width <= 0 || height <= 0)
        return false;
    GLint saved = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &saved);
    GLuint framebuffer = 0;
    extension.gen_framebuffers(1, &framebuffer);
    extension.bind_framebuffer(GL_FRAMEBUFFER_OES, framebuffer);
    extension.framebuffer_texture_2d(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, name, 0);
    const bool complete
        = extension.check_framebuffer_status(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    if (complete) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
        // Bytes R,G,B,A become the words 0xAARRGGBB.
        auto* bytes = reinterpret_cast<std::uint8_t*>(out);
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        for (std::size_t i = 0; i < count; ++i, bytes += 4) {
            const std::uint8_t r = bytes[0];
            bytes[0] = bytes[2];
            bytes[2] = r;
        }
    }
    extension.bind_framebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(saved));
    extension.delete_framebuffers(1, &framebuffer);
    COglUtils::CheckError(__LINE__);
    return complete;
}

void COglTextureLoader::GrayPixels(std::uint32_t* pixels, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t p = pixels[i];
        const std::uint32_t red = (p >> 16) & 0xFF;
        const std::uint32_t green = (p >> 8) & 0xFF;
        const std::uint32_t blue = p & 0xFF;
        const std::uint32_t gray = (red + 3 * green + 6 * blue) / 10;
        pixels[i] = (p & 0xFF000000u) | (gray << 16) | (gray << 8) | gray;
    }
}

} // namespace quarn::kernel_impl
