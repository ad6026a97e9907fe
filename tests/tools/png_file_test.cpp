#include "png_file.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace quarn::tools {
namespace {

CImage Gradient()
{
    CImage image(7, 3);
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 7; ++x) {
            std::uint8_t* p = image.at(x, y);
            p[0] = static_cast<std::uint8_t>(x * 40);
            p[1] = static_cast<std::uint8_t>(y * 100);
            p[2] = static_cast<std::uint8_t>(255 - x * 30);
            p[3] = static_cast<std::uint8_t>(x * 42);
        }
    return image;
}

TEST(PngFile, WritesPicturesThatReadBackExactlyAndAlwaysAlike)
{
    quarn::test::TempDir dir;
    std::string error;
    const CImage picture = Gradient();
    ASSERT_TRUE(CPngFile::Write(dir.file("a/b/one.png"), picture, error)) << error;
    ASSERT_TRUE(CPngFile::Write(dir.file("two.png"), picture, error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir.file("two.png.tmp")));
    EXPECT_EQ(dir.read("a/b/one.png"), dir.read("two.png"));

    CImage back;
    ASSERT_TRUE(CPngFile::Read(dir.file("a/b/one.png"), back, error)) << error;
    EXPECT_EQ(back.width(), 7u);
    EXPECT_EQ(back.height(), 3u);
    EXPECT_EQ(back.pixels(), picture.pixels());
}

TEST(PngFile, ReportsFilesItCannotRead)
{
    quarn::test::TempDir dir;
    dir.write("text.png", "not a picture");
    for (const char* name : { "missing.png", "text.png" }) {
        SCOPED_TRACE(name);
        CImage out;
        std::string error;
        EXPECT_FALSE(CPngFile::Read(dir.file(name), out, error));
        EXPECT_NE(error.find(name), std::string::npos);
        EXPECT_TRUE(out.empty());
    }
}

} // namespace
} // namespace quarn::tools
