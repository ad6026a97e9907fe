#include "fake_caches.h"
#include "fake_texture.h"
#include "memory_file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/sprite_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/sprite_cache.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

std::string Script(const std::string& body)
{
    return "<ResourceScript>" + body + "</ResourceScript>";
}

// Every kind of Sprite element the cache reads.
const char* const k_kinds = R"(
    <Sprite alias="plain" texture="strip" rect="10 20 30 40"/>
    <Sprite alias="full" texture="strip" rect="0 0 16 16" render_mode="blend" hot_spot="8 4"
        color="-16776961" zorder="0.25" h_flip="1" v_flip="true" ani_mode="LOOP|PINGPONG AUTOSTART"
        loops="3" start_frame="2"/>
    <Sprite alias="hex_colour" texture="strip" color="0xFFFF0000"/>
    <Sprite alias="no_texture" rect="0 0 1 1"/>
    <Sprite texture="strip" rect="0 0 1 1"/>
    <Sprite alias="triangle" texture="strip" bound="3 0 0 10 0 10 10"/>
    <Sprite alias="short_bound" texture="strip" bound="3 0 0 10 0"/>
    <Sprite alias="zero_bound" texture="strip" bound="0"/>
    <Sprite alias="by_count" texture="strip" rect="0 0 64 16" frames="5"/>
    <Sprite alias="own_frames" texture="strip" ticks_per_frame="2" frames="9">
        <Frame rect="0 0 8 8"/>
        <Frame rect="8 0 8 8" ticks="6" offset="1 2"/>
    </Sprite>
    <Sprite alias="own_fps" texture="strip" rect="0 0 8 8" fps="16" frames="2"/>
    <Sprite alias="ticks_win" texture="strip" rect="0 0 8 8" fps="16" ticks_per_frame="3" frames="1"/>
    <Sprite alias="negative" texture="strip" rect="0 0 8 8" frames="-3" loops="-2" start_frame="-1"/>
    <Sprite alias="huge" texture="strip" frames="2000000000"/>
    <Texture alias="sheet">
        <Sprite alias="nested" rect="0 0 4 4"/>
        <Sprite alias="own_texture" texture="strip"/>
    </Texture>
)";

class SpriteCacheTest : public ::testing::Test {
protected:
    SpriteCacheTest()
    {
        fs.AddFile("kinds.xml", Script(k_kinds));
        textures.textures["strip"] = texture_handle(new FakeTexture("strip", 200, 16));
        textures.textures["sheet"] = texture_handle(new FakeTexture("sheet", 4, 4));
        states.ids["blend"] = 7;
        log.Clear();
    }

    // No critical entry, error or warning.
    bool Quiet() const { return !log.Contains("", 1) && !log.Contains("", 2) && !log.Contains("", 3); }

    std::unique_ptr<ISpriteCache> Make(const char* script, bool precache = false, float fps = 0.0f)
    {
        return resources_impl::CreateSpriteCache(
            xml_handle, { &states, &low_flag }, { &textures, &low_flag }, script, precache, fps);
    }

    RecordingLog log;
    MemoryFileSystem fs;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    // Every handle with its flag low, as the provider builds its caches.
    bool low_flag = false;
    resources_impl::xml_cache_handle xml_handle { xml.get(), &low_flag };
    FakeTextureCache textures;
    FakeRenderStateCache states;
};

TEST_F(SpriteCacheTest, ReadsEveryAttribute)
{
    const float tick = 1.0f / 60.0f;
    struct Case {
        const char* alias;
        std::function<void(const SpriteDesc&)> check;
    };
    const Case cases[] = {
        { "plain",
            [](const SpriteDesc& k) {
                EXPECT_EQ(k.rect.left, 10.0f);
                EXPECT_EQ(k.rect.top, 20.0f);
                EXPECT_EQ(k.rect.right, 40.0f);
                EXPECT_EQ(k.rect.bottom, 60.0f);
                EXPECT_EQ(k.render_state, 1u);
                EXPECT_EQ(k.tex_width, 256.0f) << "the storage size";
                EXPECT_EQ(k.tex_height, 16.0f);
                EXPECT_EQ(k.flags, sprite_uniform_color);
                EXPECT_EQ(k.v[2].color, 0xFFFFFFFFu) << "colour -1";
                EXPECT_EQ(k.v[2].z, 0.5f);
                EXPECT_EQ(k.ani_mode, 0);
                EXPECT_EQ(k.loops, 1u);
                EXPECT_TRUE(k.frames.empty());
                EXPECT_TRUE(k.bound.empty());
            } },
        { "full",
            [](const SpriteDesc& k) {
                EXPECT_EQ(k.render_state, 7u);
                EXPECT_EQ(k.hot_spot.x, 8.0f);
                EXPECT_EQ(k.hot_spot.y, 4.0f);
                for (const Vertex& v : k.v) {
                    EXPECT_EQ(v.color, 0xFF0000FFu);
                    EXPECT_EQ(v.z, 0.25f);
                }
                EXPECT_EQ(k.flags, sprite_uniform_color | sprite_flip_h | sprite_flip_v);
                EXPECT_EQ(k.ani_mode, ani_loop | ani_pingpong | ani_autostart);
                EXPECT_EQ(k.loops, 3u);
                EXPECT_EQ(k.start_frame, 2u);
            } },
        { "hex_colour", [](const SpriteDesc& k) { EXPECT_EQ(k.v[0].color, 0u) << "read as a decimal"; } },
        { "triangle",
            [](const SpriteDesc& k) {
                ASSERT_EQ(k.bound.size(), 3u);
                EXPECT_EQ(k.bound[1].x, 10.0f);
                EXPECT_EQ(k.bound[2].y, 10.0f);
            } },
        { "short_bound", [](const SpriteDesc& k) { EXPECT_TRUE(k.bound.empty()); } },
        { "zero_bound", [](const SpriteDesc& k) { EXPECT_TRUE(k.bound.empty()); } },
        { "by_count",
            [tick](const SpriteDesc& k) {
                // 64 wide on a picture 200 wide: three to a row.
                const float lefts[] = { 0, 64, 128, 0, 64 };
                const float tops[] = { 0, 0, 0, 16, 16 };
                ASSERT_EQ(k.frames.size(), 5u);
                for (std::size_t i = 0; i < 5; ++i) {
                    EXPECT_EQ(k.frames[i].left, lefts[i]) << i;
                    EXPECT_EQ(k.frames[i].top, tops[i]) << i;
                    EXPECT_EQ(k.frames[i].right, lefts[i] + 64) << i;
                    EXPECT_EQ(k.frames[i].bottom, tops[i] + 16) << i;
                    EXPECT_FLOAT_EQ(k.frames[i].duration, tick) << i;
                }
            } },
        { "own_frames",
            [tick](const SpriteDesc& k) {
                ASSERT_EQ(k.frames.size(), 2u) << "Frame children win over the count";
                EXPECT_FLOAT_EQ(k.frames[0].duration, 2 * tick);
                EXPECT_FLOAT_EQ(k.frames[1].duration, 0.1f);
                EXPECT_EQ(k.frames[1].left, 8.0f);
                EXPECT_EQ(k.frames[1].right, 16.0f);
                EXPECT_EQ(k.frames[1].offset_x, 1.0f);
                EXPECT_EQ(k.frames[1].offset_y, 2.0f);
            } },
        { "own_fps",
            [](const SpriteDesc& k) {
                ASSERT_EQ(k.frames.size(), 2u);
                EXPECT_FLOAT_EQ(k.frames[1].duration, 1.0f / 16.0f);
            } },
        { "ticks_win",
            [tick](const SpriteDesc& k) {
                ASSERT_EQ(k.frames.size(), 1u);
                EXPECT_FLOAT_EQ(k.frames[0].duration, 3 * tick);
            } },
        { "negative",
            [](const SpriteDesc& k) {
                EXPECT_TRUE(k.frames.empty());
                EXPECT_EQ(k.loops, 0u);
                EXPECT_EQ(k.start_frame, 0u);
            } },
        { "huge",
            [](const SpriteDesc& k) {
                EXPECT_EQ(k.frames.size(), static_cast<std::size_t>(SpriteCacheEntry::_s_max_frames));
            } },
        { "nested", [](const SpriteDesc& k) { EXPECT_EQ(k.tex_width, 4.0f) << "the Texture's alias"; } },
        { "own_texture", [](const SpriteDesc& k) { EXPECT_EQ(k.tex_width, 256.0f); } },
    };
    const auto cache = Make("kinds.xml");
    EXPECT_TRUE(textures.requests.empty()) << "nothing loads before it is asked for";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        EXPECT_TRUE(cache->Has(c.alias));
        EXPECT_TRUE(cache->Has(std::string(c.alias)));
        const SpriteDesc& kind = cache->Get(c.alias);
        EXPECT_TRUE(kind.texture);
        c.check(kind);
    }
    EXPECT_FALSE(cache->Has("no_texture")) << "a kind needs a texture alias";
    EXPECT_FALSE(cache->Has(""));
    EXPECT_FALSE(cache->Has(nullptr));
    EXPECT_TRUE(log.Contains("Sprite kind 'huge': 2000000000 frames cut to 4096.", 2));
}

TEST_F(SpriteCacheTest, TheBaseRateComesFromTheProvider)
{
    const auto cache = Make("kinds.xml", false, 30.0f);
    EXPECT_FLOAT_EQ(cache->Get("own_frames").frames[0].duration, 2.0f / 30.0f);
    EXPECT_FLOAT_EQ(cache->Get("own_frames").frames[1].duration, 6.0f / 30.0f);
    EXPECT_FLOAT_EQ(cache->Get("by_count").frames[0].duration, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(cache->Get("own_fps").frames[0].duration, 1.0f / 16.0f);
}

TEST_F(SpriteCacheTest, UnknownAliasesGiveTheEmptyKind)
{
    const auto cache = Make("kinds.xml");
    log.Clear(); // the script's own complaints
    const SpriteDesc& unknown = cache->Get("unknown");
    EXPECT_EQ(&cache->Get(""), &unknown);
    EXPECT_EQ(&cache->Get(nullptr), &unknown);
    EXPECT_EQ(&cache->Get("no_texture"), &unknown);
    EXPECT_FALSE(unknown.texture);
    EXPECT_EQ(unknown.render_state, 1u);
    EXPECT_TRUE(unknown.frames.empty());
    EXPECT_EQ(unknown.v[0].color, 0xFFFFFFFFu);
    EXPECT_TRUE(textures.requests.empty());
    EXPECT_TRUE(Quiet()) << "silently";
}

TEST_F(SpriteCacheTest, TexturesAndRenderStatesResolveByAliasOnFirstUse)
{
    fs.AddFile("gray.xml", Script(R"(
        <Sprite alias="disabled" texture="(GRAY)button" rect="0 0 8 8" render_mode="normal"/>
        <Sprite alias="missing" texture="nowhere" rect="0 0 8 8" frames="3"/>)"));
    textures.textures["(GRAY)button"] = texture_handle(new FakeTexture("(GRAY)button", 8, 8));
    states.ids["normal"] = 3;
    const auto cache = Make("gray.xml");

    const SpriteDesc& disabled = cache->Get("disabled");
    EXPECT_EQ(textures.requests, (std::vector<std::string> { "(GRAY)button" }))
        << "alias as written, flags 0";
    EXPECT_EQ(states.requests, (std::vector<std::string> { "normal" }));
    EXPECT_EQ(disabled.render_state, 3u);
    cache->Get("disabled");
    EXPECT_EQ(textures.requests.size(), 1u) << "loaded once";

    const SpriteDesc& missing = cache->Get("missing");
    EXPECT_FALSE(missing.texture);
    EXPECT_EQ(missing.tex_width, 0.0f);
    EXPECT_TRUE(missing.frames.empty()) << "no frames by count without a texture";
    cache->Get("missing");
    EXPECT_EQ(textures.requests.size(), 3u) << "tried again";

    textures.textures["nowhere"] = texture_handle(new FakeTexture("nowhere", 32, 8));
    EXPECT_EQ(cache->Get("missing").frames.size(), 3u);
}

TEST_F(SpriteCacheTest, CoordinatesOutsideThePictureAreReported)
{
    fs.AddFile("bad.xml", Script(R"(
        <Sprite alias="wide" texture="small" rect="-1 0 12 4"/>
        <Sprite alias="framed" texture="small" rect="0 0 4 4">
            <Frame rect="0 0 4 4"/>
            <Frame rect="8 8 4 4"/>
        </Sprite>
        <Sprite alias="fits" texture="small" rect="0 0 10 8"/>)"));
    textures.textures["small"] = texture_handle(new FakeTexture("small", 10, 8));
    const auto cache = Make("bad.xml");
    cache->Precache(nullptr);
    EXPECT_TRUE(Quiet()) << "precaching does not check";

    cache->OffScripts();
    cache->UseScript("bad.xml");
    EXPECT_EQ(cache->Get("wide").rect.left, -1.0f) << "served as written";
    cache->Get("framed");
    cache->Get("fits");
    std::vector<std::string> errors;
    for (const auto& entry : log.entries()) {
        if (entry.kind <= 3)
            errors.push_back(entry.text);
    }
    EXPECT_EQ(errors,
        (std::vector<std::string> {
            "Sprite kind 'wide': left coordinate (-1.000000) out of texture width (10.000000).",
            "Sprite kind 'wide': right coordinate (11.000000) out of texture width (10.000000).",
            "Sprite kind 'framed': frame 2 right coordinate (12.000000) out of texture width (10.000000).",
            "Sprite kind 'framed': frame 2 bottom coordinate (12.000000) out of texture height (8.000000).",
        }));
}

TEST_F(SpriteCacheTest, RepeatedAliasesBelongToTheirLastScript)
{
    fs.AddFile("one.xml", Script(R"(<Sprite alias="a" texture="strip" rect="0 0 1 1"/>
                                     <Sprite alias="b" texture="strip"/>)"));
    fs.AddFile("two.xml", Script(R"(<Sprite alias="a" texture="sheet" rect="0 0 2 2"/>)"));
    fs.AddFile("outer.xml", R"(<ResourceScript><Include file="Two.XML"/>
                                  <Sprite alias="c" texture="strip"/></ResourceScript>)");
    const auto cache = Make("one.xml");
    const texture_handle strip = cache->Get("a").texture;
    EXPECT_EQ(cache->UseScript("two.xml"), 2u);
    const SpriteDesc& a = cache->Get("a");
    EXPECT_EQ(a.rect.right, 2.0f) << "the later definition";
    EXPECT_EQ(a.texture, textures.textures["sheet"]) << "and its texture, loaded anew";

    EXPECT_TRUE(cache->OffScript("one.xml"));
    EXPECT_TRUE(cache->Has("a"));
    EXPECT_FALSE(cache->Has("b"));
    EXPECT_TRUE(cache->OffScript(2u));
    EXPECT_FALSE(cache->Has("a"));
    EXPECT_FALSE(cache->OffScript("two.xml"));

    // What an include defines goes with the including script.
    const std::uint32_t outer = cache->UseScript("outer.xml");
    EXPECT_TRUE(cache->Has("a"));
    EXPECT_TRUE(cache->Has("c"));
    EXPECT_TRUE(cache->OffScript(outer));
    EXPECT_FALSE(cache->Has("a"));
    EXPECT_FALSE(cache->Has("c"));
    EXPECT_TRUE(Quiet());
}

TEST_F(SpriteCacheTest, PrecacheLoadsTheScriptsKinds)
{
    fs.AddFile(
        "one.xml", Script(R"(<Sprite alias="a" texture="strip"/><Sprite alias="b" texture="sheet"/>)"));
    fs.AddFile("two.xml", Script(R"(<Sprite alias="c" texture="sheet"/>)"));
    const auto cache = Make("one.xml", true);
    EXPECT_EQ(textures.requests, (std::vector<std::string> { "strip", "sheet" })) << "in alias order";
    cache->UseScript("two.xml");
    EXPECT_FALSE(cache->Precache("three.xml"));
    EXPECT_TRUE(cache->Precache("two.xml"));
    EXPECT_EQ(textures.requests.size(), 3u);
    EXPECT_TRUE(cache->Precache(nullptr));
    EXPECT_EQ(textures.requests.size(), 3u) << "loaded kinds stay";
    EXPECT_TRUE(cache->Purge("anything"));
}

TEST_F(SpriteCacheTest, PurgeUnusedDropsTexturesNobodyElseHolds)
{
    fs.AddFile("one.xml", Script(R"(<Sprite alias="a" texture="strip"/><Sprite alias="b" texture="strip"/>
                                     <Sprite alias="c" texture="sheet"/>)"));
    const auto cache = Make("one.xml", true);
    texture_handle held = cache->Get("c").texture; // a sprite still shows the sheet
    EXPECT_TRUE(cache->PurgeUnused());
    textures.requests.clear();
    EXPECT_TRUE(cache->Get("c").texture) << "kept";
    EXPECT_TRUE(cache->Get("a").texture) << "loaded again";
    EXPECT_EQ(textures.requests, (std::vector<std::string> { "strip" }));

    held.reset();
    EXPECT_TRUE(cache->PurgeUnused());
    EXPECT_FALSE(cache->PurgeUnused()) << "nothing left to drop";
    cache->Get("b");
    cache->Get("c");
    EXPECT_EQ(textures.requests, (std::vector<std::string> { "strip", "strip", "sheet" }));
}

TEST_F(SpriteCacheTest, EntriesAddedByHand)
{
    const auto cache = Make("kinds.xml");
    SpriteCacheEntry entry;
    entry.texture = "sheet";
    entry.kind.rect = { 0, 0, 3, 3 };
    entry.script = 1;
    cache->AddSpriteCacheEntry("plain", entry);
    cache->AddSpriteCacheEntry("extra", entry);
    cache->AddSpriteCacheEntry("", entry);
    cache->AddSpriteCacheEntry(nullptr, entry);
    EXPECT_EQ(cache->Get("plain").rect.right, 3.0f);
    EXPECT_EQ(cache->Get("extra").tex_width, 4.0f);
    EXPECT_TRUE(cache->OffScript(1u));
    EXPECT_FALSE(cache->Has("extra")) << "it went with the script it names";
}

TEST_F(SpriteCacheTest, LogsItsLifeAndSkipsMissingScripts)
{
    {
        const auto cache = Make("absent.xml");
        EXPECT_FALSE(cache->Has("plain"));
        EXPECT_TRUE(log.Contains("Sprite kind cache creating...", 5));
    }
    EXPECT_TRUE(log.Contains("Sprite kind cache destroying...", 5));
    EXPECT_TRUE(log.Contains("absent.xml", 2)) << "the XML cache reports the file";
    // Caches still missing at creation: kinds carry no texture and render state 1.
    const auto lonely = resources_impl::CreateSpriteCache(xml_handle, {}, {}, "kinds.xml", true, 0.0f);
    EXPECT_FALSE(lonely->Get("full").texture);
    EXPECT_EQ(lonely->Get("full").render_state, 1u);
}

} // namespace
} // namespace quarn::test
