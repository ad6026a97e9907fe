#include "memory_file_system.h"
#include "quarn/core/crush_exception.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/script_cache.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::resources_impl::IncludeRule;
using quarn::resources_impl::ScriptId;

// Records what the frame hands to the hooks.
class RecordingCache : public quarn::resources_impl::AScriptCache {
public:
    RecordingCache(const quarn::resources_impl::xml_cache_handle& xml, IncludeRule includes)
        : AScriptCache(xml, includes)
    {
    }

    std::vector<std::string> read; // "id:name" per ReadElements
    std::vector<ScriptId> erased; // ids given to EraseScriptEntries
    int erased_all = 0;

private:
    void ReadElements(ScriptId id, const std::string& name, const quarn::CXmlFile& document) override
    {
        EXPECT_TRUE(document.SelectFirstNode("ResourceScript").IsValid());
        read.push_back(std::to_string(id) + ":" + name);
    }
    void EraseScriptEntries(ScriptId id) override { erased.push_back(id); }
    void EraseAllEntries() override { ++erased_all; }
};

std::string Includes(std::initializer_list<const char*> files)
{
    std::string body = "<ResourceScript>";
    for (const char* file : files)
        body += std::string("<Include file=\"") + file + "\"/>";
    return body + "</ResourceScript>";
}

class ScriptCacheTest : public ::testing::Test {
protected:
    RecordingCache Make(IncludeRule includes = IncludeRule::nested)
    {
        return RecordingCache(handle, includes);
    }

    quarn::test::RecordingLog log;
    quarn::test::MemoryFileSystem fs;
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::ILog> log_slot { quarn::kernel::log, &log };
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IFileSystem> fs_slot { quarn::kernel::fs, &fs };
    std::unique_ptr<quarn::IXmlCache> xml = quarn::resources_impl::CreateXmlCache(false);
    bool available = false;
    quarn::resources_impl::xml_cache_handle handle { xml.get(), &available };
};

TEST_F(ScriptCacheTest, IncludesAreReadDepthFirstBeforeTheDocumentItself)
{
    fs.AddFile("main.xml", Includes({ "A.xml", "b.xml" }));
    fs.AddFile("a.xml", Includes({ "sub\\c.xml" }));
    fs.AddFile("b.xml", Includes({}));
    fs.AddFile("sub/c.xml", Includes({}));
    // Only the first root's own Include children count for the locale's rule.
    fs.AddFile("deep.xml",
        "<ResourceScript><Include file=\"b.xml\"/><Locale><ResourceScript>"
        "<Include file=\"sub/c.xml\"/></ResourceScript></Locale></ResourceScript>");

    struct Case {
        IncludeRule rule;
        const char* script;
        std::vector<std::string> read;
    };
    const Case cases[] = {
        { IncludeRule::nested, "main.xml", { "1:sub/c.xml", "1:a.xml", "1:b.xml", "1:main.xml" } },
        { IncludeRule::first_root, "main.xml", { "1:sub/c.xml", "1:a.xml", "1:b.xml", "1:main.xml" } },
        { IncludeRule::none, "main.xml", { "1:main.xml" } },
        { IncludeRule::nested, "deep.xml", { "1:b.xml", "1:sub/c.xml", "1:deep.xml" } },
        { IncludeRule::first_root, "deep.xml", { "1:b.xml", "1:deep.xml" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.script) + " rule " + std::to_string(static_cast<int>(c.rule)));
        RecordingCache cache = Make(c.rule);
        EXPECT_EQ(cache.UseScript(c.script), 1u);
        EXPECT_EQ(cache.read, c.read);
        EXPECT_EQ(cache.Scripts().size(), 2u);
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ScriptCacheTest, IncludeCycleIsLoggedAndSkipped)
{
    fs.AddFile("self.xml", Includes({ "Self.xml" }));
    fs.AddFile("a.xml", Includes({ "b.xml" }));
    fs.AddFile("b.xml", Includes({ "c.xml" }));
    fs.AddFile("c.xml", Includes({ "a.xml", "b.xml" }));

    struct Case {
        const char* script;
        std::vector<std::string> read;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        { "self.xml", { "1:self.xml" },
            { "Error: script 'self.xml' includes 'self.xml', which is already being read; include "
              "skipped." } },
        { "a.xml", { "1:c.xml", "1:b.xml", "1:a.xml" },
            { "Error: script 'c.xml' includes 'a.xml', which is already being read; include skipped.",
                "Error: script 'c.xml' includes 'b.xml', which is already being read; include skipped." } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        log.Clear();
        RecordingCache cache = Make();
        EXPECT_EQ(cache.UseScript(c.script), 1u);
        EXPECT_EQ(cache.read, c.read);
        std::vector<std::string> errors;
        for (const auto& entry : log.entries())
            errors.push_back(entry.text);
        EXPECT_EQ(errors, c.errors);

        // Nothing of the cycle's bookkeeping outlives the reading.
        log.Clear();
        cache.read.clear();
        EXPECT_EQ(cache.UseScript(c.script), 2u);
        EXPECT_EQ(cache.read.size(), c.read.size());
    }
}

TEST_F(ScriptCacheTest, DiamondIncludesAreNoCycle)
{
    fs.AddFile("top.xml", Includes({ "left.xml", "right.xml" }));
    fs.AddFile("left.xml", Includes({ "base.xml" }));
    fs.AddFile("right.xml", Includes({ "base.xml" }));
    fs.AddFile("base.xml", Includes({}));
    RecordingCache cache = Make();
    cache.UseScript("top.xml");
    EXPECT_EQ(cache.read,
        (std::vector<std::string> { "1:base.xml", "1:left.xml", "1:base.xml", "1:right.xml", "1:top.xml" }));
    EXPECT_EQ(log.GetCount(2), 0u);
}

TEST_F(ScriptCacheTest, MissingFilesKeepTheirIdAndDefineNothing)
{
    fs.AddFile("main.xml", Includes({ "gone.xml" }));
    RecordingCache cache = Make();

    EXPECT_EQ(cache.UseScript("Missing.xml"), 1u);
    EXPECT_TRUE(cache.read.empty());
    EXPECT_TRUE(log.Contains("xml cache: file 'missing.xml' has no data.", 2));

    EXPECT_EQ(cache.UseScript("main.xml"), 2u);
    EXPECT_EQ(cache.read, (std::vector<std::string> { "2:main.xml" }));
    EXPECT_TRUE(log.Contains("xml cache: file 'gone.xml' has no data.", 2));

    EXPECT_TRUE(cache.OffScript("missing.xml"));
    EXPECT_EQ(cache.erased, (std::vector<ScriptId> { 1 }));
}

TEST_F(ScriptCacheTest, EmptyNamesUseNothing)
{
    RecordingCache cache = Make();
    EXPECT_EQ(cache.UseScript(nullptr), 0u);
    EXPECT_EQ(cache.UseScript(""), 0u);
    EXPECT_EQ(cache.Scripts().size(), 1u);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ScriptCacheTest, DroppingReachesTheHooksOnlyForUsedScripts)
{
    fs.AddFile("a.xml", Includes({}));
    RecordingCache cache = Make();
    cache.UseScript("a.xml");
    cache.UseScript("b.xml");

    EXPECT_FALSE(cache.OffScript("never.xml"));
    EXPECT_FALSE(cache.OffScript(ScriptId { 0 }));
    EXPECT_FALSE(cache.OffScript(ScriptId { 7 }));
    EXPECT_TRUE(cache.erased.empty());

    EXPECT_TRUE(cache.OffScript(ScriptId { 2 }));
    EXPECT_FALSE(cache.OffScript(ScriptId { 2 }));
    EXPECT_EQ(cache.erased, (std::vector<ScriptId> { 2 }));

    cache.OffScripts();
    EXPECT_EQ(cache.erased_all, 1);
    EXPECT_EQ(cache.Scripts().size(), 1u);
}

TEST_F(ScriptCacheTest, MalformedIncludeStopsTheScriptAndLeavesNoTrace)
{
    fs.AddFile("main.xml", Includes({ "ok.xml", "bad.xml" }));
    fs.AddFile("ok.xml", Includes({}));
    fs.AddFile("bad.xml", "<ResourceScript><Include></ResourceScript>");
    RecordingCache cache = Make();

    EXPECT_THROW(cache.UseScript("main.xml"), quarn::core::crush_exception);
    EXPECT_EQ(cache.Scripts().Find("main.xml"), 0u);
    EXPECT_EQ(cache.erased, (std::vector<ScriptId> { 1 }));

    fs.AddFile("bad.xml", Includes({}));
    cache.read.clear();
    EXPECT_EQ(cache.UseScript("main.xml"), 1u);
    EXPECT_EQ(cache.read, (std::vector<std::string> { "1:ok.xml", "1:bad.xml", "1:main.xml" }));
    EXPECT_EQ(log.GetCount(2), 0u);
}

TEST_F(ScriptCacheTest, WithoutAnXmlCacheScriptsAreEmpty)
{
    RecordingCache cache(quarn::resources_impl::xml_cache_handle {}, IncludeRule::nested);
    fs.AddFile("a.xml", Includes({}));
    EXPECT_EQ(cache.UseScript("a.xml"), 1u);
    EXPECT_TRUE(cache.read.empty());
}

} // namespace
