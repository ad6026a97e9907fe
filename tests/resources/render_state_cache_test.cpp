#include "memory_file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/render_state_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "recording_log.h"
#include "registry_graphics.h"
#include "resource_script.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace quarn::test {
namespace {

class RenderStateCache : public ::testing::Test {
protected:
    RenderStateCache()
    {
        fs.AddFile("settings/render_states.xml", ResourceScript(R"(<RenderState alias="normal"/>
                      <RenderState alias="opaque" alpha_blend_enable="false"/>
                      <RenderState alias="untested" alpha_test_enable="false"/>
                      <RenderState alias="plain" alpha_blend_enable="false" alpha_test_enable="false"/>
                      <RenderState alpha_blend_enable="false"/>)"));
    }

    std::unique_ptr<IRenderStateCache> Make(const char* script = "settings/render_states.xml")
    {
        return resources_impl::CreateRenderStateCache(xml_handle, script, true);
    }

    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    MemoryFileSystem fs;
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    RegistryGraphics graphics;
    std::optional<ScopedSlot<kernel::layer, IGraphics>> graphics_slot { std::in_place, kernel::graphics,
        &graphics };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool xml_available = false; // low, as while the provider builds its caches
    resources_impl::xml_cache_handle xml_handle { xml.get(), &xml_available };
};

TEST_F(RenderStateCache, ElementsSwitchAlphaBlendingAndTestingOfTheDefaultState)
{
    auto cache = Make();
    EXPECT_TRUE(log.Contains("Render state cache creating...", 5));
    const struct {
        const char* alias;
        bool blend;
        bool test;
    } cases[] = {
        { "normal", true, true },
        { "opaque", false, true },
        { "untested", true, false },
        { "plain", false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alias);
        const std::uint32_t id = cache->Get(c.alias);
        EXPECT_GT(id, 1u);
        RenderState expected;
        expected.alpha_blend = c.blend;
        expected.alpha_test = c.test;
        EXPECT_TRUE(graphics.GetRenderState(id) == expected);
    }
    EXPECT_EQ(graphics.registrations, 4);
    cache.reset();
    EXPECT_TRUE(log.Contains("Render state cache destroying...", 5));
    EXPECT_EQ(log.GetCount(2) + log.GetCount(3), 0u);
}

TEST_F(RenderStateCache, RegistersAStateOnceOnItsFirstLookup)
{
    const auto cache = Make();
    EXPECT_EQ(graphics.registrations, 0) << "nothing registers before a lookup, precached or not";
    const std::uint32_t id = cache->Get("opaque");
    EXPECT_EQ(cache->Get("opaque"), id);
    EXPECT_EQ(cache->Get("opaque"), id);
    EXPECT_EQ(graphics.registrations, 1);
}

TEST_F(RenderStateCache, UnusableAliasesAnswerTheDefaultState)
{
    const auto cache = Make();
    for (const char* alias : { static_cast<const char*>(nullptr), "", "unknown", "Normal" }) {
        SCOPED_TRACE(alias ? alias : "null");
        EXPECT_EQ(cache->Get(alias), 1u);
    }
    EXPECT_EQ(graphics.registrations, 0);
    EXPECT_TRUE(log.entries().size() == 1u) << "only the creation line";

    // Without a graphics system nothing registers, and the state registers later.
    graphics_slot.reset();
    EXPECT_EQ(cache->Get("normal"), 1u);
    graphics_slot.emplace(kernel::graphics, &graphics);
    EXPECT_GT(cache->Get("normal"), 1u);
}

TEST_F(RenderStateCache, ARedefinedAliasRegistersItsNewState)
{
    fs.AddFile(
        "settings/same.xml", ResourceScript(R"(<RenderState alias="opaque" alpha_blend_enable="0"/>)"));
    fs.AddFile(
        "settings/other.xml", ResourceScript(R"(<RenderState alias="opaque" alpha_test_enable="false"/>)"));
    const auto cache = Make();
    const std::uint32_t first = cache->Get("opaque");

    // An equal state keeps its id, though it registers again.
    const std::uint32_t same = cache->UseScript("settings/same.xml");
    EXPECT_NE(same, 0u);
    EXPECT_EQ(cache->Get("opaque"), first);
    EXPECT_EQ(graphics.registrations, 2);

    cache->UseScript("settings/other.xml");
    const std::uint32_t other = cache->Get("opaque");
    EXPECT_NE(other, first);
    EXPECT_FALSE(graphics.GetRenderState(other).alpha_test);
    EXPECT_TRUE(graphics.GetRenderState(other).alpha_blend);

    // Dropping the script that defined it last erases it; the graphics system keeps the state.
    EXPECT_TRUE(cache->OffScript("settings/other.xml"));
    EXPECT_EQ(cache->Get("opaque"), 1u);
    EXPECT_FALSE(cache->OffScript("settings/other.xml"));
    EXPECT_GT(cache->Get("normal"), 1u) << "the first script's other aliases stay";
    EXPECT_TRUE(cache->OffScript(same)) << "its one alias was taken over: nothing to erase";
    EXPECT_GT(cache->Get("normal"), 1u);
    cache->OffScripts();
    EXPECT_EQ(cache->Get("normal"), 1u);

    // Defined again, the state registers again under its old id.
    EXPECT_NE(cache->UseScript("settings/other.xml"), 0u);
    const int before = graphics.registrations;
    EXPECT_EQ(cache->Get("opaque"), other);
    EXPECT_EQ(graphics.registrations, before + 1);
}

TEST_F(RenderStateCache, IncludesAreNotRead)
{
    fs.AddFile("settings/outer.xml",
        ResourceScript(R"(<Include file="settings/render_states.xml"/><RenderState alias="own"/>)"));
    const auto cache = Make("settings/outer.xml");
    EXPECT_EQ(cache->Get("opaque"), 1u);
    EXPECT_GT(cache->Get("own"), 1u);
}

TEST_F(RenderStateCache, PrecacheAndPurgeDoNothing)
{
    const auto cache = Make("");
    EXPECT_EQ(cache->Get("normal"), 1u) << "no script";
    for (const char* name :
        { static_cast<const char*>(nullptr), "settings/render_states.xml", "never.xml" }) {
        EXPECT_TRUE(cache->Precache(name));
        EXPECT_TRUE(cache->Purge(name));
    }
    EXPECT_EQ(cache->UseScript(""), 0u);
    EXPECT_EQ(cache->UseScript("settings/render_states.xml"), 1u);
    EXPECT_GT(cache->Get("normal"), 1u);
}

} // namespace
} // namespace quarn::test
