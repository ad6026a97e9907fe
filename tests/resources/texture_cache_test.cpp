#include "gl_rig.h"
#include "memory_file_system.h"
#include "quarn/resources/impl/texture_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

std::string Script(const std::string& root_attributes, const std::string& body)
{
    return "<ResourceScript " + root_attributes + ">" + body + "</ResourceScript>";
}

// A 4 x 1 picture whose pixels have the alphas 0, 1, 9 and 10.
std::string AlphaPng()
{
    const std::vector<std::uint8_t> rgba = { 9, 9, 9, 0, 9, 9, 9, 1, 9, 9, 9, 9, 9, 9, 9, 10 };
    const std::vector<std::uint8_t> png = MakePng(4, 1, rgba);
    return std::string(png.begin(), png.end());
}

class TextureCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.ready());
        fs.AddFile("textures/red.png", SolidPng(4, 4, 255, 0, 0));
        fs.AddFile("textures/green.png", SolidPng(4, 4, 0, 255, 0));
        fs.AddFile("textures/color.png", SolidPng(4, 4, 10, 20, 30));
        fs.AddFile("textures/alpha.png", AlphaPng());
        fs.AddFile("settings/textures.xml", Script("", R"(<Texture alias="red" file="textures/red.png"/>
                          <Texture alias="green" file="textures/green.png"/>
                          <Texture alias="color" file="textures/color.png"/>
                          <Texture alias="" file="textures/red.png"/>
                          <Texture alias="nofile"/>)"));
        rig.log.Clear();
    }

    std::unique_ptr<ITextureCache> Make(const char* script = "settings/textures.xml", bool precache = false)
    {
        return resources_impl::CreateTextureCache(xml_handle, script, precache);
    }
    int Reads(const char* file) const { return fs.ReadCount(file); }

    MemoryFileSystem fs;
    GlRig rig { &fs };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool xml_available = false; // low, as while the provider builds its caches
    resources_impl::xml_cache_handle xml_handle { xml.get(), &xml_available };
};

TEST_F(TextureCache, LogsItsLifeAndLoadsOnFirstUse)
{
    auto cache = Make();
    EXPECT_TRUE(rig.log.Contains("Texture cache creating...", 5));
    EXPECT_EQ(Reads("textures/red.png"), 0);

    const texture_handle red = cache->Get("red", 0);
    ASSERT_TRUE(red);
    EXPECT_TRUE(red->IsLoaded());
    EXPECT_EQ(red->GetName(), "red") << "named after its alias";
    EXPECT_EQ(cache->Get("red", 0), red);
    EXPECT_EQ(cache->Get("red", 2), red) << "an alias ignores the flags";
    EXPECT_EQ(Reads("textures/red.png"), 1);

    EXPECT_FALSE(cache->Get(nullptr, 0));
    EXPECT_FALSE(cache->Get("", 0));
    EXPECT_FALSE(cache->Get("nofile", 0)) << "an element without a file defines nothing";
    EXPECT_FALSE(cache->Get("unknown", 0));
    EXPECT_FALSE(cache->Get("unknown", 0)) << "nothing was filed for it";
    EXPECT_EQ(cache->DiscardAll(false), 0u);
    EXPECT_EQ(cache->DiscardDelayed(), 0u);
    EXPECT_TRUE(red->IsLoaded()) << "its textures are never discarded";

    cache.reset();
    EXPECT_TRUE(rig.log.Contains("Texture cache destroying...", 5));
    EXPECT_EQ(rig.log.GetCount(2), 0u);
}

TEST_F(TextureCache, PathsAreKeyedByUnifiedPathAndFlags)
{
    const auto cache = Make();
    const struct {
        const char* name;
        int flags;
        const char* key;
        bool grayed;
    } cases[] = {
        { "Textures\\Red.png", 0, "textures/red.png", false },
        { "Textures\\Red.png", 2, "(GRAY)textures/red.png", true },
        { "Textures\\Red.png", 1, "textures/red.png(1)", false },
        { "Textures\\Red.png", 3, "(GRAY)textures/red.png(3)", true },
        { "textures/red.png", 4, "textures/red.png(4)", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.flags));
        const texture_handle texture = cache->Get(c.name, c.flags);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetName(), c.key);
        EXPECT_EQ(texture->IsGrayed(), c.grayed);
        EXPECT_EQ(cache->Get(c.name, c.flags), texture) << "the same object the second time";
    }
    // A name with a dot is a path, even one that names no file.
    EXPECT_FALSE(cache->Get("missing.png", 0));
    EXPECT_FALSE(cache->Get("red.", 0));
}

TEST_F(TextureCache, TransparencyMapsFollowTheElementAndTheRootDefaults)
{
    const struct {
        const char* root;
        const char* element;
        bool transparent[4]; // by the pixels' alphas 0, 1, 9, 10
    } cases[] = {
        { "", R"(transparency_limit="10")", { true, true, true, false } },
        { "", R"(transparency_map="true")", { true, true, false, false } }, // the default limit, 2
        { R"(default_transparency_limit="1")", R"(transparency_map="true")", { true, false, false, false } },
        { R"(default_transparency_map="true" default_transparency_limit="9")", "",
            { true, true, false, false } },
        { R"(default_transparency_map="true")", R"(transparency_map="false")", { true, true, true, true } },
        { "", "", { true, true, true, true } }, // no map: transparent everywhere
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.root) + " / " + c.element);
        const std::string script = "settings/case" + std::to_string(++n) + ".xml";
        fs.AddFile(script,
            Script(
                c.root, std::string(R"(<Texture alias="a" file="textures/alpha.png" )") + c.element + "/>"));
        const auto cache = Make(script.c_str());
        const texture_handle texture = cache->Get("a", 0);
        ASSERT_TRUE(texture);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(texture->IsTransparent(x, 0), c.transparent[x]) << "pixel " << x;
    }
}

TEST_F(TextureCache, DefaultsHoldForTheirOwnFileOnly)
{
    fs.AddFile("settings/inner.xml",
        Script(R"(default_transparency_map="true" default_transparency_limit="10")",
            R"(<Texture alias="inner" file="textures/alpha.png"/>)"));
    fs.AddFile("settings/outer.xml",
        Script(
            "", R"(<Include file="settings/inner.xml"/><Texture alias="outer" file="textures/alpha.png"/>)"));
    const auto cache = Make("settings/outer.xml");
    EXPECT_FALSE(cache->Get("inner", 0)->IsTransparent(3, 0));
    EXPECT_TRUE(cache->Get("inner", 0)->IsTransparent(2, 0));
    EXPECT_TRUE(cache->Get("outer", 0)->IsTransparent(3, 0)) << "no map in the including file";
}

TEST_F(TextureCache, ALaterDefinitionReplacesTheTexture)
{
    fs.AddFile(
        "settings/more.xml", Script("", R"(<Texture alias="red" file="textures/green.png" gray="true"/>)"));
    const auto cache = Make();
    const texture_handle first = cache->Get("red", 0);
    ASSERT_TRUE(first);
    const std::uint32_t more = cache->UseScript("settings/more.xml");
    EXPECT_NE(more, 0u);
    const texture_handle second = cache->Get("red", 0);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first) << "the loaded texture was dropped";
    EXPECT_TRUE(second->IsGrayed());
    EXPECT_EQ(Reads("textures/green.png"), 1);

    // The alias now belongs to the later script.
    EXPECT_TRUE(cache->OffScript("settings/textures.xml"));
    EXPECT_EQ(cache->Get("red", 0), second);
    EXPECT_FALSE(cache->Get("green", 0)) << "dropped with its script";
    EXPECT_TRUE(cache->OffScript(more));
    EXPECT_FALSE(cache->Get("red", 0));
    EXPECT_FALSE(cache->OffScript(more));
}

TEST_F(TextureCache, PrecacheLoadsTheEntriesOfAScript)
{
    fs.AddFile("settings/more.xml", Script("", R"(<Texture alias="more" file="textures/green.png"/>)"));
    const auto cache = Make();
    cache->UseScript("settings/more.xml");
    EXPECT_FALSE(cache->Precache("settings/never.xml"));
    EXPECT_TRUE(cache->Precache("settings/more.xml"));
    EXPECT_EQ(Reads("textures/green.png"), 1);
    EXPECT_EQ(Reads("textures/red.png"), 0);
    EXPECT_TRUE(cache->Precache(nullptr));
    EXPECT_EQ(Reads("textures/red.png"), 1);
    EXPECT_EQ(Reads("textures/green.png"), 2) << "the alias green of the first script";
    EXPECT_TRUE(cache->Precache(nullptr));
    EXPECT_EQ(Reads("textures/red.png"), 1) << "loaded ones stay";

    // Precaching at creation.
    const auto eager = Make("settings/textures.xml", true);
    EXPECT_EQ(Reads("textures/red.png"), 2);
}

TEST_F(TextureCache, PurgeUnusedReleasesWhatOnlyTheCacheHolds)
{
    const auto cache = Make();
    const texture_handle held = cache->Get("red", 0);
    cache->Get("green", 0);
    cache->Get("textures/color.png", 0);
    EXPECT_EQ(cache->PurgeUnused(), 2u);
    EXPECT_EQ(cache->PurgeUnused(), 0u);
    EXPECT_EQ(cache->Get("red", 0), held);
    EXPECT_EQ(Reads("textures/red.png"), 1);

    // Released entries load again, the ones made by a path lookup too.
    ASSERT_TRUE(cache->Get("green", 0));
    EXPECT_EQ(Reads("textures/green.png"), 2);
    const texture_handle color = cache->Get("textures/color.png", 0);
    ASSERT_TRUE(color);
    EXPECT_EQ(color->GetName(), "textures/color.png");
    EXPECT_EQ(Reads("textures/color.png"), 2);
}

TEST_F(TextureCache, RememberAndForget)
{
    const auto cache = Make();
    EXPECT_FALSE(cache->Remember({}));
    EXPECT_FALSE(cache->Remember(rig.gfx()->CreateTexture(4, 4))) << "no name";
    EXPECT_FALSE(cache->Forget({}));

    texture_handle made = rig.gfx()->CreateTexture(4, 4);
    ASSERT_TRUE(rig.gfx()->NameTexture(made, "made"));
    EXPECT_TRUE(cache->Remember(made));
    EXPECT_EQ(cache->Get("made", 0), made);

    // Overwrites a script's entry in place; Forget erases it whatever it holds.
    texture_handle other = rig.gfx()->CreateTexture(4, 4);
    ASSERT_TRUE(rig.gfx()->NameTexture(other, "red"));
    EXPECT_TRUE(cache->Remember(other));
    EXPECT_EQ(cache->Get("red", 0), other);
    EXPECT_TRUE(cache->OffScript("settings/textures.xml"));
    EXPECT_EQ(cache->Get("red", 0), other) << "a remembered entry belongs to no script";

    texture_handle stranger = rig.gfx()->CreateTexture(4, 4);
    ASSERT_TRUE(rig.gfx()->NameTexture(stranger, "made"));
    EXPECT_TRUE(cache->Forget(stranger));
    EXPECT_FALSE(cache->Forget(stranger));
    EXPECT_FALSE(cache->Get("made", 0));
    texture_handle unknown = rig.gfx()->CreateTexture(4, 4);
    ASSERT_TRUE(rig.gfx()->NameTexture(unknown, "unknown"));
    EXPECT_FALSE(cache->Forget(unknown));
}

TEST_F(TextureCache, GetGrayedMakesOneGrayCopy)
{
    const auto cache = Make();
    EXPECT_FALSE(cache->GetGrayed({}));
    const texture_handle color = cache->Get("color", 0);
    ASSERT_TRUE(color);
    const texture_handle gray = cache->GetGrayed(color);
    ASSERT_TRUE(gray);
    EXPECT_NE(gray, color);
    EXPECT_TRUE(gray->IsGrayed());
    EXPECT_EQ(gray->GetName(), "(GRAY)color");
    EXPECT_EQ(cache->GetGrayed(color), gray) << "filed under its gray key";
    EXPECT_EQ(cache->Get("(GRAY)color", 0), gray);
    EXPECT_EQ(cache->GetGrayed(gray), gray) << "gray already";
    EXPECT_FALSE(color->IsGrayed());

    // (10 + 3 x 20 + 6 x 30) / 10 = 25 on every channel.
    rig.Frame(*cache, { gray, color });
    EXPECT_EQ(GlRig::Pixel(8, 8), (Rgba { 25, 25, 25 }));
    EXPECT_EQ(GlRig::Pixel(24, 8), (Rgba { 10, 20, 30 }));

    // A purged gray copy is made again.
    EXPECT_EQ(cache->PurgeUnused(), 0u) << "the test holds both";
    {
        const auto other = Make();
        texture_handle source = other->Get("color", 0);
        other->GetGrayed(source);
        EXPECT_EQ(other->PurgeUnused(), 1u) << "the gray copy only the cache held";
        const texture_handle again = other->GetGrayed(source);
        ASSERT_TRUE(again);
        rig.Frame(*other, { again });
        EXPECT_EQ(GlRig::Pixel(8, 8), (Rgba { 25, 25, 25 }));
    }

    // An unnamed texture gets an unnamed copy that is not filed.
    texture_handle unnamed = rig.gfx()->CreateTexture(4, 4);
    unnamed->Precache();
    const texture_handle unnamed_gray = cache->GetGrayed(unnamed);
    ASSERT_TRUE(unnamed_gray);
    EXPECT_TRUE(unnamed_gray->GetName().empty());
    EXPECT_NE(cache->GetGrayed(unnamed), unnamed_gray);
    EXPECT_EQ(rig.log.GetCount(2), 0u);
}

TEST_F(TextureCache, DebugLogStateListsTheLoadedTextures)
{
    fs.AddFile("textures/zbig.png", SolidPng(64, 32, 1, 2, 3));
    const auto cache = Make();
    cache->Get("red", 0);
    cache->Get("textures/zbig.png", 0);
    rig.log.Clear();
    cache->DebugLogState(1);
    const auto& entries = rig.log.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "Texture cache state. Full size of loaded textures 8K");
    EXPECT_EQ(entries[1].text, "0K\t: textures/red.png");
    EXPECT_EQ(entries[2].text, "8K\t: textures/zbig.png");
    rig.log.Clear();
    cache->DebugLogState(0); // by size, largest first
    ASSERT_EQ(rig.log.entries().size(), 3u);
    EXPECT_EQ(rig.log.entries()[1].text, "8K\t: textures/zbig.png");
    EXPECT_EQ(rig.log.entries()[2].text, "0K\t: textures/red.png");
}

} // namespace
} // namespace quarn::test
