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

} // namespace quarn
