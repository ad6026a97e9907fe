#include "jpeg_file.h"

#include "output_file.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace quarn::tools {

bool CJpegFile::Write(const std::string& path, const CImage& picture, int quality, std::string& error)
{
    if (picture.empty()) {
        error = path + ": empty picture";
        return false;
    }
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = picture.width();
    info.image_height = picture.height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(picture.width()) * 3);
    while (info.next_scanline < info.image_height) {
        for (std::uint32_t x = 0; x < picture.width(); ++x) {
            const std::uint8_t* pixel = picture.at(x, info.next_scanline);
            for (int c = 0; c < 3; ++c)
                row[std::size_t(x) * 3 + c]
                    = static_cast<JSAMPLE>((pixel[c] * pixel[3] + 255 * (255 - pixel[3])) / 255);
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    const std::vector<std::uint8_t> bytes(memory, memory + size);
    std::free(memory);
    return COutputFile::Write(path, bytes, error);
}

} // namespace quarn::tools
