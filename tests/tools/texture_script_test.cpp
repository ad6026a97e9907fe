#include "temp_dir.h"
#include "texture_script.h"

#include <gtest/gtest.h>
#include <string>

namespace quarn::tools {
namespace {

class TextureScript : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& body) { _dir.write(name, body); }
    quarn::test::TempDir _dir;
};

TEST_F(TextureScript, ReadsFlagsAndTransparencyMapsLikeTheTextureCache)
{
    Write("settings/textures.xml", R"(<ResourceScript default_transparency_limit="5">
        <Texture alias="limit_only" file="a.png" transparency_limit="10"/>
        <Texture alias="map_only" file="b.png" transparency_map="true"/>
        <Texture alias="neither" file="c.png" mipmap="true" gray="true"/>
        <Texture alias="writer_flags" file="d.png" resident="true" gray_copy="true"/>
        <Texture alias="" file="e.png"/>
        <Texture alias="no_file"/>
    </ResourceScript>)");
    CTextureScript script;
    std::string error;
    ASSERT_TRUE(script.Load(_dir.path(), "settings/textures.xml", error)) << error;
    const auto& t = script.textures();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].map_limit, 10);
    EXPECT_EQ(t[1].map_limit, 5);
    EXPECT_EQ(t[2].map_limit, -1);
    EXPECT_TRUE(t[2].mipmap && t[2].gray && !t[2].resident && !t[2].gray_copy);
    EXPECT_TRUE(t[3].resident && t[3].gray_copy && !t[3].mipmap && !t[3].gray);
    EXPECT_EQ(t[3].file, "d.png");
}

TEST_F(TextureScript, ReadsIncludesFirstAndLetALaterAliasReplaceInPlace)
{
    Write("settings/textures.xml", R"(<ResourceScript default_transparency_map="true">
        <Include file="settings/fonts_textures.xml"/>
        <Texture alias="chips" file="chips.png"/>
        <Texture alias="font" file="font_new.png"/>
    </ResourceScript>)");
    Write("settings/fonts_textures.xml", R"(<ResourceScript>
        <Texture alias="font" file="font_old.png"/>
        <Texture alias="small" file="small.png"/>
    </ResourceScript>)");
    CTextureScript script;
    std::string error;
    ASSERT_TRUE(script.Load(_dir.path(), "settings/textures.xml", error)) << error;
    const auto& t = script.textures();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].alias, "font");
    EXPECT_EQ(t[0].file, "font_new.png");
    EXPECT_EQ(t[0].map_limit, 2) << "the including file's defaults hold for its own elements";
    EXPECT_EQ(t[1].alias, "small");
    EXPECT_EQ(t[1].map_limit, -1) << "an included file has its own defaults";
    EXPECT_EQ(t[2].alias, "chips");
    EXPECT_EQ(script.read_files().size(), 2u);
}

TEST_F(TextureScript, RefusesBrokenScripts)
{
    Write("cycle_a.xml", R"(<ResourceScript><Include file="cycle_b.xml"/></ResourceScript>)");
    Write("cycle_b.xml", R"(<ResourceScript><Include file="cycle_a.xml"/></ResourceScript>)");
    Write("upper.xml", R"(<ResourceScript><Texture alias="a" file="Textures/A.png"/></ResourceScript>)");
    Write(
        "escape.xml", R"(<ResourceScript><Texture alias="a" file="textures/../../a.png"/></ResourceScript>)");
    Write("broken.xml", R"(<ResourceScript><Texture alias="a" file="a.png"></ResourceScript>)");
    for (const char* name :
        { "missing.xml", "cycle_a.xml", "upper.xml", "escape.xml", "broken.xml", "Settings/X.xml" }) {
        SCOPED_TRACE(name);
        CTextureScript script;
        std::string error;
        EXPECT_FALSE(script.Load(_dir.path(), name, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
} // namespace quarn::tools
