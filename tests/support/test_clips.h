#pragma once

// Movie clips made for the video tests with the video maker's writer
// (quarn_clip_writer, which the test program links).

#include "clip_writer.h"
#include "temp_dir.h"
#include "test_sounds.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {

struct ClipColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};

inline constexpr ClipColour k_clip_red { 230, 20, 20 };
inline constexpr ClipColour k_clip_green { 20, 210, 40 };
inline constexpr ClipColour k_clip_blue { 30, 40, 220 };
inline constexpr ClipColour k_clip_white { 235, 235, 235 };

// A WebM clip of width x height pictures at fps, each one colour; with a sound
// rate, a mono sine of amplitude 0.5 as long as the pictures.
inline std::string SolidClip(
    const std::vector<ClipColour>& pictures, int fps, int sound_rate = 0, int width = 64, int height = 32)
{
    TempDir dir;
    const std::string path = dir.file("clip.webm");
    tools::CClipWriter writer(path, width, height, fps, sound_rate, 1);
    if (sound_rate > 0) {
        const int frames = static_cast<int>(pictures.size()) * sound_rate / fps;
        const std::vector<float> sound = SineSound(440.0f, 0.5f, frames, sound_rate);
        writer.AddSound(sound.data(), frames);
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (const ClipColour& colour : pictures) {
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = colour.r;
            rgba[i + 1] = colour.g;
            rgba[i + 2] = colour.b;
            rgba[i + 3] = 255;
        }
        writer.AddPicture(rgba.data());
    }
    EXPECT_TRUE(writer.Finish()) << writer.error();
    return ReadDiskFile(path);
}

} // namespace quarn::test
