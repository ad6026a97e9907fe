#include "fake_caches.h"
#include "fake_texture.h"
#include "memory_file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/gui_cache.h"
#include "quarn/resources/impl/gui_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "recording_log.h"
#include "resource_script.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

class GuiCache : public ::testing::Test {
protected:
    GuiCache() { textures.textures["panel"] = texture_handle(new FakeTexture("panel", 64, 64)); }

    std::unique_ptr<IGuiCache> Make(const char* script = nullptr)
    {
        return resources_impl::CreateGuiCache(xml_handle, { &textures, &low_flag }, script, false);
    }

    RecordingLog log;
    MemoryFileSystem fs;
    FakeTextureCache textures;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool low_flag = false;
    resources_impl::xml_cache_handle xml_handle { xml.get(), &low_flag };
};

TEST_F(GuiCache, KindsWithoutANameAreNamedByTheirPlace)
{
    fs.AddFile("a.xml",
        ResourceScript(R"(<Panels><Panel texture="x"/><Panel kind="frame" texture="y"/><Panel texture="z"/>
        </Panels>)"));
    const auto cache = Make("a.xml");
    EXPECT_TRUE(log.Contains("Gui control types cache creating...", 5));
    const struct {
        const char* kind;
        const char* texture;
    } kinds[] = { { "0", "x" }, { "frame", "y" }, { "2", "z" } };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        const GuiPanelDesc* desc = cache->GetPanel(k.kind);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->texture, k.texture);
    }
    EXPECT_FALSE(log.Contains("", 2));
}

TEST_F(GuiCache, AMissingKindFallsBackToKindZeroAfterItsMessage)
{
    fs.AddFile("a.xml", ResourceScript(R"(<Buttons><Button kind="0" width="1"/></Buttons><Glyphs>
        <Glyph kind="g"><Sprite normal="n"/></Glyph></Glyphs>)"));
    const auto cache = Make("a.xml");
    const GuiButtonDesc* button = cache->GetButton("nope");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->width, 1.0f);
    EXPECT_TRUE(log.Contains("Error: invalid button kind: nope!", 2));
    log.Clear();
    EXPECT_EQ(cache->GetGlyph("nope"), nullptr);
    EXPECT_TRUE(log.Contains("Error: invalid glyph kind: nope!", 2));
    EXPECT_TRUE(log.Contains("Error: invalid glyph kind: 0!", 2));
    log.Clear();
    // No name: null without a message.
    EXPECT_EQ(cache->GetGlyph(""), nullptr);
    EXPECT_EQ(cache->GetTrackBar(nullptr), nullptr);
    EXPECT_TRUE(log.entries().empty());
    const struct {
        const char* message;
        bool found;
    } families[] = {
        { "Error: invalid panel kind: k!", cache->GetPanel("k") != nullptr },
        { "Error: invalid track bar kind: k!", cache->GetTrackBar("k") != nullptr },
        { "Error: invalid progress bar kind: k!", cache->GetProgressBar("k") != nullptr },
        { "Error: invalid check box kind: k!", cache->GetCheckBox("k") != nullptr },
        { "Error: invalid indicator kind: k!", cache->GetIndicator("k") != nullptr },
    };
    for (const auto& f : families) {
        SCOPED_TRACE(f.message);
        EXPECT_FALSE(f.found);
        EXPECT_TRUE(log.Contains(f.message, 2));
    }
}

TEST_F(GuiCache, AKindMissingARequiredElementIsNotStored)
{
    fs.AddFile("a.xml",
        ResourceScript(R"(<Glyphs><Glyph kind="0"><Sprite normal="n"/></Glyph><Glyph kind="bad"/></Glyphs>
        <CheckBoxes><CheckBox kind="half"><Box sprite="b"/></CheckBox></CheckBoxes>)"));
    const auto cache = Make("a.xml");
    EXPECT_TRUE(
        log.Contains("control kind 'bad' in 'a.xml' lacks a required element (sprite_node.IsValid())", 2));
    EXPECT_TRUE(
        log.Contains("control kind 'half' in 'a.xml' lacks a required element (check_node.IsValid())", 2));
    log.Clear();
    const GuiGlyphDesc* glyph = cache->GetGlyph("bad");
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->normal_sprite, "n");
    EXPECT_TRUE(log.Contains("Error: invalid glyph kind: bad!", 2));
    EXPECT_EQ(cache->GetCheckBox("half"), nullptr);
}

TEST_F(GuiCache, TheLastDefinitionWinsAndDroppingItsScriptDropsTheKind)
{
    fs.AddFile("one.xml", ResourceScript(R"(<Glyphs><Glyph><Sprite normal="first"/></Glyph></Glyphs>)"));
    fs.AddFile("two.xml", ResourceScript(R"(<Glyphs><Glyph><Sprite normal="second"/></Glyph></Glyphs>)"));
    const auto cache = Make("one.xml");
    const std::uint32_t two = cache->UseScript("two.xml");
    const GuiGlyphDesc* glyph = cache->GetGlyph("0");
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->normal_sprite, "second");
    EXPECT_TRUE(cache->OffScript(two));
    EXPECT_EQ(cache->GetGlyph("0"), nullptr);
    EXPECT_FALSE(cache->OffScript("two.xml"));
    EXPECT_TRUE(cache->Precache("anything"));
    EXPECT_TRUE(cache->Purge(nullptr));
}

TEST_F(GuiCache, AnIncludingScriptsKindReplacesTheIncludedOne)
{
    fs.AddFile(
        "inner.xml", ResourceScript(R"(<Panels><Panel kind="p" texture="inner"/><Panel kind="q" texture="q"/>
        </Panels>)"));
    fs.AddFile(
        "outer.xml", ResourceScript(R"(<Include file="inner.xml"/><Panels><Panel kind="p" texture="outer"/>
        </Panels>)"));
    const auto cache = Make("outer.xml");
    EXPECT_EQ(cache->GetPanel("p")->texture, "outer");
    EXPECT_EQ(cache->GetPanel("q")->texture, "q");
    // Dropping the outer script drops what its includes defined too.
    cache->OffScripts();
    EXPECT_EQ(cache->GetPanel("q"), nullptr);
}

TEST_F(GuiCache, APanelBindsItsTextureOnceAndCopiesShareIt)
{
    fs.AddFile("a.xml", ResourceScript(R"(<Panels><Panel kind="p" texture="panel"/></Panels>)"));
    const auto cache = Make("a.xml");
    const GuiPanelDesc* first = cache->GetPanel("p");
    const GuiPanelDesc* again = cache->GetPanel("p");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_EQ(textures.Count("panel"), 1);
    ASSERT_TRUE(first->texture_handle);
    const GuiPanelDesc copy = *first;
    EXPECT_EQ(copy.texture_handle.get(), first->texture_handle.get());
}

} // namespace
} // namespace quarn::test
