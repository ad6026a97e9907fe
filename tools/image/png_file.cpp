#include "png_file.h"

#include "output_file.h"

#include <cstring>
#include <png.h>
#include <vector>

namespace quarn::tools {

bool CPngFile::Read(const std::string& path, CImage& out, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // Pictures past any texture size are refused before their pixels are allocated.
    if (image.width == 0 || image.height == 0 || image.width > max_side || image.height > max_side) {
        png_image_free(&image);
        error = path + ": picture size " + std::to_string(image.width) + "x" + std::to_string(image.height)
            + " is out of range";
        return false;
    }
    CImage picture(image.width, image.height);
    if (!png_image_finish_read(&image, nullptr, picture.pixels().data(), 0, nullptr)) {
        error = path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    out = std::move(picture);
    return true;
}

bool CPngFile::Write(const std::string& path, const CImage& picture, std::string& error)
{
    if (picture.empty()) {
        error = path + ": empty picture";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width();
    image.height = picture.height();
    image.format = PNG_FORMAT_RGBA;

    // The first call measures, the second encodes.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, picture.pixels().data(), 0, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.pixels().data(), 0, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    bytes.resize(size);
    return COutputFile::Write(path, bytes, error);
}

} // namespace quarn::tools
