#include "memory_file_system.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/cursor_cache_factory.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// Cursor kinds read from Cursor elements of cursor scripts.
namespace quarn::test {
namespace {

std::string Script(const std::string& body)
{
    return "<ResourceScript>" + body + "</ResourceScript>";
}

class CursorCache : public ::testing::Test {
protected:
    std::unique_ptr<ICursorCache> Make(const char* script)
    {
        return resources_impl::CreateCursorCache(xml_handle, script, false);
    }

    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    MemoryFileSystem fs;
    ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    std::unique_ptr<IXmlCache> xml = resources_impl::CreateXmlCache(false);
    bool xml_available = false; // low, as while the provider builds its caches
    resources_impl::xml_cache_handle xml_handle { xml.get(), &xml_available };
};

TEST_F(CursorCache, ReadsEveryAttributeOfAKind)
{
    fs.AddFile("c.xml",
        Script(R"(<Cursor alias="full" sprite="pointer" sprite_size="24 30" sprite_mode="ANIMATE ANIMATEIDLE"
                      ani_pause="1.5" emitter="trail" emitter_mode="ONTOP, MOVEASWHOLE"
                      emitter_offset="-3 4" system="HAND"/>
                  <Cursor alias="bare"/>
                  <Cursor sprite="no alias"/>)"));
    const auto cache = Make("c.xml");
    EXPECT_TRUE(log.Contains("Cursor cache creating...", 5));
    const CursorDesc& full = cache->Get("full");
    EXPECT_EQ(full.sprite, "pointer");
    EXPECT_FLOAT_EQ(full.sprite_size.width, 24.0f);
    EXPECT_FLOAT_EQ(full.sprite_size.height, 30.0f);
    EXPECT_EQ(full.sprite_mode, 6);
    EXPECT_FLOAT_EQ(full.ani_pause, 1.5f);
    EXPECT_EQ(full.emitter, "trail");
    EXPECT_EQ(full.emitter_mode, 3);
    EXPECT_FLOAT_EQ(full.emitter_offset.x, -3.0f);
    EXPECT_FLOAT_EQ(full.emitter_offset.y, 4.0f);
    EXPECT_EQ(full.system, cursor_system_hand);
    // Without "system" a kind shows no platform cursor.
    EXPECT_EQ(cache->Get("bare").system, cursor_system_none);
    EXPECT_TRUE(cache->Get("bare").sprite.empty());
}

TEST_F(CursorCache, FlagWordsAndSystemWordsMatchExactly)
{
    const struct {
        const char* sprite_mode;
        const char* system;
        int mode;
        int shape;
    } cases[] = {
        { "ANIMATE|ANIMATEIDLE", "ARROW", 6, cursor_system_arrow },
        { "TAILED bogus", "hand", 1, cursor_system_none },
        { "||ANIMATE,, ", "CROSS", 2, cursor_system_cross },
        { "animate", "", 0, cursor_system_none },
        { "", "WAIT ", 0, cursor_system_none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite_mode);
        fs.AddFile("c.xml",
            Script(std::string("<Cursor alias=\"a\" sprite_mode=\"") + c.sprite_mode + "\" system=\""
                + c.system + "\"/>"));
        const auto cache = Make("c.xml");
        EXPECT_EQ(cache->Get("a").sprite_mode, c.mode);
        EXPECT_EQ(cache->Get("a").system, c.shape);
    }
}

TEST_F(CursorCache, TheLastScriptWinsAndDroppingItRemovesTheAlias)
{
    fs.AddFile("one.xml", Script(R"(<Cursor alias="hand" sprite="first" system="HAND"/>)"));
    fs.AddFile("two.xml", Script(R"(<Cursor alias="hand" sprite="second" system="HAND"/>)"));
    const auto cache = Make("one.xml");
    cache->UseScript("two.xml");
    EXPECT_EQ(cache->Get("hand").sprite, "second");
    EXPECT_TRUE(cache->OffScript("two.xml"));
    EXPECT_TRUE(cache->Get("hand").sprite.empty()) << "the alias went with the script that defined it last";
    EXPECT_EQ(cache->Get("hand").system, cursor_system_arrow);
    EXPECT_FALSE(cache->OffScript("two.xml"));
}

TEST_F(CursorCache, UnknownAndEmptyAliasesAnswerTheArrowSilently)
{
    const auto cache = Make("");
    log.Clear();
    for (const char* alias : { "", "missing", static_cast<const char*>(nullptr) }) {
        const CursorDesc& desc = cache->Get(alias);
        EXPECT_EQ(desc.system, cursor_system_arrow);
        EXPECT_TRUE(desc.sprite.empty() && desc.emitter.empty());
    }
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(cache->Precache(nullptr));
    EXPECT_EQ(cache->PurgeUnused(), 0u);
}

} // namespace
} // namespace quarn::test
