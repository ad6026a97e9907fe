#pragma once

// The frame drawn so far, read back from GL as rows of RGB from the top; with
// VELMORA_SHOT_DIR set it is also written there as a PPM picture, for a look.
#include <GLES/gl.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace quarn::test {

struct FrameShot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

inline FrameShot GrabFrame(const std::string& name)
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    FrameShot shot;
    shot.width = viewport[2];
    shot.height = viewport[3];
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(shot.width) * shot.height * 4);
    glReadPixels(0, 0, shot.width, shot.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    shot.rgb.reserve(static_cast<std::size_t>(shot.width) * shot.height * 3);
    for (int y = shot.height - 1; y >= 0; --y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * shot.width + x) * 4];
            shot.rgb.insert(shot.rgb.end(), p, p + 3);
        }
    }
    if (const char* dir = std::getenv("VELMORA_SHOT_DIR")) {
        std::ofstream out(std::string(dir) + "/" + name + ".ppm", std::ios::binary);
        out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
        out.write(
            reinterpret_cast<const char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
    }
    return shot;
}

} // namespace quarn::test
