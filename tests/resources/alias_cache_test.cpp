#include "memory_file_system.h"
#include "quarn/core/crush_exception.h"
#include "quarn/core/dynamic_interface.h"
#include "quarn/core/referrable.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/alias_cache.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::resources_impl::AliasRule;
using quarn::resources_impl::IncludeRule;
using quarn::resources_impl::ScriptId;

// A loaded resource that reports its death.
class Resource : public quarn::core::IReferrable, public quarn::core::referrable {
public:
    Resource(std::string file, int& alive)
        : _file(std::move(file))
        , _alive(alive)
    {
        ++_alive;
    }
    ~Resource() override { --_alive; }
    std::uint32_t AddRef() override { return add_ref(); }
    std::uint32_t Release() override { return release(); }
    const std::string& file() const { return _file; }

private:
    std::string _file;
    int& _alive;
};

using resource_handle = quarn::core::dynamic_interface<Resource>;

struct Entry {
    std::string file;
    resource_handle resource;
};

// A cache of "Item" elements, loading a Resource per entry.
class ItemCache : public quarn::resources_impl::AAliasCache<Entry> {
public:
    ItemCache(const quarn::resources_impl::xml_cache_handle& xml, AliasRule aliases)
        : AAliasCache(xml, IncludeRule::nested, aliases, "//ResourceScript/Item")
    {
    }

    using AAliasCache::Find;
    using AAliasCache::FindLoaded;

    // The file of the alias's entry; empty when there is none.
    std::string FileOf(const char* alias)
    {
        const Item* item = Find(alias);
        return item ? item->entry.file : std::string();
    }
    ScriptId ScriptOf(const char* alias)
    {
        const Item* item = Find(alias);
        return item ? item->script : 0;
    }
    bool IsLoaded(const char* alias)
    {
        const Item* item = Find(alias);
        return item && item->entry.resource;
    }
    std::size_t Count() const { return Entries().size(); }

    int alive = 0; // resources not yet destroyed
    std::vector<std::string> loads; // aliases in LoadEntry order
    std::vector<std::string> fail; // files whose load fails

private:
    bool ParseElement(const quarn::CXmlNode& node, std::string& alias, Entry& entry) override
    {
        alias = node.GetAttrAsString("alias", "");
        entry.file = node.GetAttrAsString("file", "");
        return !entry.file.empty();
    }
    bool IsEntryLoaded(const Entry& entry) const override { return static_cast<bool>(entry.resource); }
    void LoadEntry(const std::string& alias, Entry& entry) override
    {
        loads.push_back(alias);
        if (std::find(fail.begin(), fail.end(), entry.file) == fail.end())
            entry.resource = resource_handle(new Resource(entry.file, alive));
    }
    // Only the entry holds it.
    bool IsEntryUnused(const Entry& entry) const override { return entry.resource->ref_count() == 1; }
    void UnloadEntry(Entry& entry) override { entry.resource.reset(); }
};

std::string Script(const std::string& body)
{
    return "<ResourceScript>" + body + "</ResourceScript>";
}

class AliasCacheTest : public ::testing::Test {
protected:
    AliasCacheTest()
    {
        fs.AddFile("one.xml", Script(R"(<Item alias="a" file="one.png"/><Item alias="b" file="b.png"/>)"));
        fs.AddFile("two.xml", Script(R"(<Item alias="a" file="two.png"/>)"));
    }

    ItemCache Make(AliasRule rule = AliasRule::last_wins) { return ItemCache(xml_handle, rule); }

    quarn::test::RecordingLog log;
    quarn::test::MemoryFileSystem fs;
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::ILog> log_slot { quarn::kernel::log, &log };
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IFileSystem> fs_slot { quarn::kernel::fs, &fs };
    std::unique_ptr<quarn::IXmlCache> xml = quarn::resources_impl::CreateXmlCache(false);
    // Built with the flag low, as the provider does while it creates its caches.
    bool xml_available = false;
    quarn::resources_impl::xml_cache_handle xml_handle { xml.get(), &xml_available };
};

TEST_F(AliasCacheTest, RepeatedAliasFollowsTheRuleAndBelongsToItsDefiningScript)
{
    struct Case {
        const char* name;
        AliasRule rule;
        const char* winner;
        const char* dropping_keeps_a; // the script whose drop leaves "a" in place
        const char* dropping_erases_a;
    };
    const Case cases[] = {
        { "later wins", AliasRule::last_wins, "two.png", "one.xml", "two.xml" },
        { "first wins", AliasRule::first_wins, "one.png", "two.xml", "one.xml" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            ItemCache cache = Make(c.rule);
            EXPECT_EQ(cache.UseScript("one.xml"), 1u);
            EXPECT_EQ(cache.UseScript("two.xml"), 2u);
            EXPECT_EQ(cache.FileOf("a"), c.winner);
            EXPECT_EQ(cache.FileOf("b"), "b.png");

            EXPECT_TRUE(cache.OffScript(c.dropping_keeps_a));
            EXPECT_EQ(cache.FileOf("a"), c.winner);
        }
        {
            ItemCache cache = Make(c.rule);
            cache.UseScript("one.xml");
            cache.UseScript("two.xml");
            EXPECT_TRUE(cache.OffScript(c.dropping_erases_a));
            EXPECT_EQ(cache.Find("a"), nullptr);
        }
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(AliasCacheTest, SameScriptTwiceLeavesEntriesWithTheSecondUse)
{
    ItemCache cache = Make();
    EXPECT_EQ(cache.UseScript("one.xml"), 1u);
    EXPECT_EQ(cache.UseScript("ONE.xml"), 2u);
    EXPECT_EQ(cache.ScriptOf("a"), 2u);

    EXPECT_TRUE(cache.OffScript(1));
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_FALSE(cache.OffScript(1));
    EXPECT_TRUE(cache.OffScript("one.xml"));
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_FALSE(cache.OffScript("one.xml"));
}

TEST_F(AliasCacheTest, RedefinitionReleasesTheLoadedResource)
{
    ItemCache cache = Make();
    cache.UseScript("one.xml");
    ASSERT_TRUE(cache.FindLoaded("a"));
    EXPECT_EQ(cache.alive, 1);

    cache.UseScript("two.xml");
    EXPECT_EQ(cache.alive, 0);
    EXPECT_FALSE(cache.IsLoaded("a"));
    EXPECT_EQ(cache.FindLoaded("a")->entry.resource->file(), "two.png");
}

TEST_F(AliasCacheTest, FindLoadedLoadsOnceAndRetriesAfterAFailure)
{
    ItemCache cache = Make();
    cache.UseScript("one.xml");
    cache.fail = { "b.png" };

    EXPECT_EQ(cache.FindLoaded(nullptr), nullptr);
    EXPECT_EQ(cache.FindLoaded(""), nullptr);
    EXPECT_EQ(cache.FindLoaded("nothing"), nullptr);
    const auto first = cache.FindLoaded("a")->entry.resource;
    EXPECT_EQ(cache.FindLoaded("a")->entry.resource, first);
    EXPECT_FALSE(cache.FindLoaded("b")->entry.resource);
    EXPECT_FALSE(cache.FindLoaded("b")->entry.resource);
    EXPECT_EQ(cache.loads, (std::vector<std::string> { "a", "b", "b" }));
}

TEST_F(AliasCacheTest, ElementsWithoutAliasOrRefusedByTheParserAreSkipped)
{
    fs.AddFile(
        "odd.xml", Script(R"(<Item file="x.png"/><Item alias="nofile"/><Item alias="ok" file="ok.png"/>)"));
    ItemCache cache = Make();
    cache.UseScript("odd.xml");
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.FileOf("ok"), "ok.png");
}

TEST_F(AliasCacheTest, IncludedDefinitionsBelongToTheIncludingScript)
{
    fs.AddFile("main.xml", Script(R"(<Include file="Mid.xml"/><Item alias="x" file="main.png"/>)"));
    fs.AddFile("mid.xml", Script(R"(<Include file="leaf.xml"/><Item alias="x" file="mid.png"/>)"));
    fs.AddFile(
        "leaf.xml", Script(R"(<Item alias="deep" file="leaf.png"/><Item alias="x" file="leaf.png"/>)"));
    ItemCache cache = Make();

    const ScriptId id = cache.UseScript("main.xml");
    EXPECT_EQ(cache.FileOf("x"), "main.png");
    EXPECT_EQ(cache.FileOf("deep"), "leaf.png");
    EXPECT_EQ(cache.ScriptOf("deep"), id);
    EXPECT_EQ(cache.Scripts().Find("mid.xml"), 0u);
    EXPECT_FALSE(cache.OffScript("leaf.xml"));

    EXPECT_TRUE(cache.OffScript("main.xml"));
    EXPECT_EQ(cache.Count(), 0u);
}

TEST_F(AliasCacheTest, PrecacheLoadsTheSelectedUnloadedEntries)
{
    ItemCache cache = Make();
    cache.UseScript("one.xml");
    fs.AddFile("three.xml", Script(R"(<Item alias="c" file="c.png"/>)"));
    cache.UseScript("three.xml");

    EXPECT_FALSE(cache.Precache("never.xml"));
    EXPECT_TRUE(cache.loads.empty());

    EXPECT_TRUE(cache.Precache("three.xml"));
    EXPECT_EQ(cache.loads, (std::vector<std::string> { "c" }));

    EXPECT_TRUE(cache.Precache(nullptr));
    EXPECT_EQ(cache.loads, (std::vector<std::string> { "c", "a", "b" }));
    EXPECT_TRUE(cache.Precache(nullptr));
    EXPECT_EQ(cache.loads.size(), 3u);
}

TEST_F(AliasCacheTest, PurgeUnusedUnloadsOnlyWhatNobodyElseHolds)
{
    ItemCache cache = Make();
    cache.UseScript("one.xml");
    cache.UseScript("two.xml"); // "a" now two.png
    fs.AddFile("three.xml", Script(R"(<Item alias="c" file="c.png"/>)"));
    cache.UseScript("three.xml");
    cache.Precache("one.xml"); // loads only "b"
    const resource_handle held = cache.FindLoaded("a")->entry.resource;

    EXPECT_EQ(cache.PurgeUnused(), 1u);
    EXPECT_FALSE(cache.IsLoaded("b"));
    EXPECT_TRUE(cache.IsLoaded("a"));
    EXPECT_FALSE(cache.IsLoaded("c"));
    EXPECT_EQ(cache.alive, 1);

    // A purged entry loads again on request.
    EXPECT_TRUE(cache.FindLoaded("b")->entry.resource);
}

TEST_F(AliasCacheTest, OffScriptsDropsEverything)
{
    ItemCache cache = Make();
    cache.UseScript("one.xml");
    cache.UseScript("two.xml");
    cache.Precache(nullptr);

    cache.OffScripts();
    EXPECT_EQ(cache.Count(), 0u);
    EXPECT_EQ(cache.alive, 0);
    EXPECT_EQ(cache.UseScript("two.xml"), 1u);
}

} // namespace
