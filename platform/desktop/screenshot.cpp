#include "screenshot.h"

#include "quarn/kernel/window.h"
#include "quarn/registry/kernel.h"

#include <GLES/gl.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

namespace quarn::desktop {

namespace {

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
            PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
            PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // GL's rows start at the bottom.
        for (int y = height - 1; y >= 0; --y)
            png_write_row(png, &rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4]);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    return std::fclose(file) == 0 && written;
}

} // namespace

bool WriteScreenshot(const std::string& path, std::string& reason)
{
    reason = "there is no picture to read";
    if (!kernel::window.available())
        return false;
    const int width = kernel::window->GetClientWidth(window_state_current);
    const int height = kernel::window->GetClientHeight(window_state_current);
    if (width <= 0 || height <= 0)
        return false;
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) {
        reason = "the screen could not be read back";
        return false;
    }
    // Every pixel is opaque on screen, whatever alpha the blending left behind.
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    const std::string temporary = path + ".tmp";
    errno = 0;
    if (!WritePng(temporary, width, height, rgba)) {
        reason = errno != 0 ? std::strerror(errno) : "the PNG could not be encoded";
        std::remove(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    reason.clear();
    return true;
}

} // namespace quarn::desktop
