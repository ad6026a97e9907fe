#include "quarn/kernel/image_pixels.h"

#include "graphics/impl/image_decoder.h"
#include "graphics/impl/ogl_texture_loader.h"

namespace quarn {

bool DecodeImagePixels(const void* data, std::uint32_t size, ImagePixels& out)
{
    out = ImagePixels();
    kernel_impl::DecodedImage image;
    if (!data || !kernel_impl::DecodeImage(static_cast<const std::uint8_t*>(data), size, image))
        return false;
    out.argb = kernel_impl::COglTextureLoader::PrepareTextureArgbData(image, image.width, image.height);
    if (!out.argb)
        return false;
    out.width = image.width;
    out.height = image.height;
    return true;
}

bool DecodeOutsideImagePixels(
    const void* data, std::uint32_t size, std::uint64_t max_pixels, ImagePixels& out, std::string& reason)
{
    out = ImagePixels();
    reason.clear();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    int width = 0;
    int height = 0;
    if (!kernel_impl::ReadImageSize(bytes, size, width, height)) {
        reason = "not a PNG or JPEG picture with a size in its header";
        return false;
    }
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels == 0 || pixels > max_pixels) {
        reason = std::to_string(width) + "x" + std::to_string(height) + " pixels, more than the "
            + std::to_string(max_pixels) + " allowed";
        return false;
    }
    std::string* previous = kernel_impl::RedirectImageDecodeFailures(&reason);
    const bool decoded = DecodeImagePixels(data, size, out);
    kernel_impl::RedirectImageDecodeFailures(previous);
    if (!decoded && reason.empty())
        reason = "the picture cannot be decoded";
    return decoded;
}

} // namespace quarn
