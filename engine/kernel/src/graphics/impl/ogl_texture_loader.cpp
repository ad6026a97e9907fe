#include "graphics/impl/ogl_texture_loader.h"

#include "graphics/impl/image_decoder.h"
#include "graphics/impl/ogl_utils.h"
#include "graphics/impl/png_decoder.h"
#include "quarn/sys/allocator.h"

#include <GLES/glext.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace quarn::kernel_impl {

namespace {

// A picture of 256K pixels or more: a megabyte decoded.
constexpr std::int64_t k_large_picture_pixels = 256 * 1024;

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

bool COglTextureLoader::_s_own_size = false;

int COglTextureLoader::StorageSize(int n)
{
    if (_s_own_size)
        return n > 1 ? n : 1;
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
    // An edge texel samples itself, not the far edge: nothing draws past a
    // picture's edge on purpose.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
    const std::uint32_t* block, int width, int height, int stride, int limit)
{
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    transparency_map map = CInplaceBitset::make_owned(static_cast<std::uint32_t>((pixels + 7) / 8));
    std::uint32_t i = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* row = block + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        for (int x = 0; x < width; ++x, ++i) {
            if (static_cast<int>(row[x] >> 24) < limit)
                map->set(i);
        }
    }
    return map;
}

bool COglTextureLoader::DecodeToBlock(const std::uint8_t* bytes, std::uint32_t size, int& width, int& height,
    std::unique_ptr<std::uint32_t[]>& block)
{
    static const std::uint8_t png_magic[] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (bytes && size >= sizeof png_magic && std::memcmp(bytes, png_magic, sizeof png_magic) == 0) {
        // Most textures: decoded in place, with no picture-sized copy or conversion.
        CPngDecoder::ArgbBlock decoded;
        if (!CPngDecoder::DecodeArgb(bytes, size, &StorageSize, decoded))
            return false;
        width = decoded.width;
        height = decoded.height;
        block = std::move(decoded.words);
        return true;
    }
    DecodedImage image;
    if (!bytes || !DecodeImage(bytes, size, image) || image.width <= 0 || image.height <= 0
        || image.rgba.size()
            != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return false;
    width = image.width;
    height = image.height;
    block = PrepareTextureArgbData(image, StorageSize(width), StorageSize(height));
    return block != nullptr;
}

LoadedTextureDesc COglTextureLoader::LoadOglTextureFromBuffer(
    const void* data, std::uint32_t size, int width, int height, bool raw, int limit, int max_size)
{
    BindingKeeper keeper;
    LoadedTextureDesc desc;
    const std::uint32_t* block = nullptr;
    std::unique_ptr<std::uint32_t[]> converted;

    if (raw) {
        block = static_cast<const std::uint32_t*>(data);
    } else {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        if (!DecodeToBlock(bytes, size, width, height, converted)) {
            LogError("Error: texture file corrupted ");
            return desc;
        }
        block = converted.get();
    }
    const int tex_width = StorageSize(width);
    const int tex_height = StorageSize(height);
    if (tex_width > max_size || tex_height > max_size) {
        if (COglUtils::_s_log.available())
            COglUtils::_s_log->Error("Error: texture too large - %d x %d", width, height);
        return desc;
    }
    if (!block)
        return desc;

    desc.opaque_blocks = OpaqueBlocks(block, width, height, tex_width);
    desc.name = PrepareOglTexure();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, tex_width, tex_height, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, block);
    COglUtils::CheckError(__LINE__);
    if (!raw && limit != -1)
        desc.map = MakeTransparencyMap(block, width, height, tex_width, limit);
    desc.width = width;
    desc.height = height;
    desc.tex_width = tex_width;
    desc.tex_height = tex_height;
    glFlush();
    // A decoded picture of a megabyte or more is not left resident once uploaded.
    if (converted && static_cast<std::int64_t>(width) * height >= k_large_picture_pixels)
        GiveBackPages(
            converted.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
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
