#include "png_file.h"
#include "precache_builder.h"
#include "temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::tools {
namespace {

// A 2x1 picture: one opaque pixel (10, 20, 30) and one transparent one.
CImage Picture()
{
    CImage image(2, 1);
    const std::uint8_t pixels[8] = { 10, 20, 30, 255, 200, 100, 50, 0 };
    std::copy(pixels, pixels + 8, image.pixels().begin());
    return image;
}

class PrecacheBuilder : public ::testing::Test {
protected:
    void WritePicture(const std::string& name)
    {
        std::string error;
        ASSERT_TRUE(CPngFile::Write(_dir.file(name), Picture(), error)) << error;
    }
    static CTextureScript::Texture Texture(const std::string& alias, const std::string& file)
    {
        CTextureScript::Texture t;
        t.alias = alias;
        t.file = file;
        return t;
    }
    quarn::test::TempDir _dir;
};

TEST_F(PrecacheBuilder, MakesGrayPicturesAndRecordsForGrayTextures)
{
    WritePicture("textures/gui/button.png");
    WritePicture("icons/off.png");
    CTextureScript::Texture button = Texture("button", "textures/gui/button.png");
    button.gray_copy = true;
    button.map_limit = 2;
    button.mipmap = true;
    CTextureScript::Texture off = Texture("off", "icons/off.png");
    off.gray = true;

    CPrecacheBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.Build(_dir.path(), { button, off }, error)) << error;
    const auto& r = builder.records();
    ASSERT_EQ(r.size(), 3u);

    EXPECT_EQ(r[0].alias, "button");
    EXPECT_EQ(r[0].file, "textures/gui/button.png");
    EXPECT_EQ(r[0].width, 2u);
    EXPECT_EQ(r[0].height, 1u);
    EXPECT_FALSE(r[0].gray);
    EXPECT_EQ(r[0].map, std::vector<std::uint8_t>({ 0b10 }));

    EXPECT_EQ(r[1].alias, "(GRAY)button");
    EXPECT_EQ(r[1].file, "textures/gray/gui/button.png");
    EXPECT_TRUE(r[1].gray);
    EXPECT_TRUE(r[1].mipmap);
    EXPECT_EQ(r[1].map, r[0].map);

    EXPECT_EQ(r[2].alias, "off");
    EXPECT_EQ(r[2].file, "textures/gray/icons/off.png");
    EXPECT_TRUE(r[2].gray);
    EXPECT_TRUE(r[2].map.empty());

    // The gray picture: (10 + 3 * 20 + 6 * 30) / 10 = 25, alpha kept.
    for (const char* name : { "textures/gray/gui/button.png", "textures/gray/icons/off.png" }) {
        SCOPED_TRACE(name);
        CImage gray;
        ASSERT_TRUE(CPngFile::Read(_dir.file(name), gray, error)) << error;
        const std::uint8_t* p = gray.at(0, 0);
        EXPECT_EQ(p[0], 25);
        EXPECT_EQ(p[1], 25);
        EXPECT_EQ(p[2], 25);
        EXPECT_EQ(p[3], 255);
        EXPECT_EQ(gray.at(1, 0)[3], 0);
    }
}

TEST_F(PrecacheBuilder, MarksTexturesWithAnHdPicture)
{
    WritePicture("textures/a.png");
    WritePicture("textures/a_hd.png");
    WritePicture("textures/b.png");
    CTextureScript::Texture a = Texture("a", "textures/a.png");
    a.gray_copy = true;
    CPrecacheBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.Build(_dir.path(), { a, Texture("b", "textures/b.png") }, error)) << error;
    ASSERT_EQ(builder.records().size(), 3u);
    EXPECT_FALSE(builder.records()[0].no_hd);
    EXPECT_TRUE(builder.records()[1].no_hd) << "gray copies have no hd picture";
    EXPECT_TRUE(builder.records()[2].no_hd);
}

TEST_F(PrecacheBuilder, RemovesGrayPicturesItNoLongerMakes)
{
    WritePicture("textures/a.png");
    WritePicture("textures/gray/old.png");
    CTextureScript::Texture a = Texture("a", "textures/a.png");
    a.gray_copy = true;
    CPrecacheBuilder builder;
    std::string error;
    ASSERT_TRUE(builder.Build(_dir.path(), { a }, error)) << error;
    EXPECT_TRUE(std::filesystem::exists(_dir.file("textures/gray/a.png")));
    EXPECT_FALSE(std::filesystem::exists(_dir.file("textures/gray/old.png")));
}

TEST_F(PrecacheBuilder, RefusesBadTextureLists)
{
    WritePicture("textures/a.png");
    WritePicture("textures/gray/b.png");
    _dir.write("textures/broken.png", "not a png");
    CTextureScript::Texture copied = Texture("a", "textures/a.png");
    copied.gray_copy = true;
    const struct {
        const char* label;
        std::vector<CTextureScript::Texture> textures;
    } cases[] = {
        { "a missing picture", { Texture("x", "textures/missing.png") } },
        { "a broken picture", { Texture("x", "textures/broken.png") } },
        { "a picture in the gray folder", { Texture("b", "textures/gray/b.png") } },
        { "a repeated alias", { copied, Texture("(GRAY)a", "textures/a.png") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        CPrecacheBuilder builder;
        std::string error;
        EXPECT_FALSE(builder.Build(_dir.path(), c.textures, error));
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(PrecacheBuilder, MapsPixelsBelowTheLimitRowByRowLowBitFirst)
{
    // 3x3 alphas, rows from the top.
    const std::uint8_t alphas[9] = { 0, 1, 2, 255, 1, 3, 2, 2, 0 };
    CImage image(3, 3);
    for (int i = 0; i < 9; ++i)
        image.pixels()[std::size_t(i) * 4 + 3] = alphas[i];
    const struct {
        int limit;
        std::vector<std::uint8_t> map;
    } cases[] = {
        { 2, { 0b00010011, 0b1 } }, // pixels 0, 1, 4 and 8
        { 0, { 0, 0 } }, { 256, { 0xFF, 0x01 } }, // every pixel, the spare bits clear
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(CPrecacheBuilder::MakeMap(image, c.limit), c.map);
    }
}

} // namespace
} // namespace quarn::tools
