#include "memory_file_system.h"
#include "quarn/core/crush_exception.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/impl/xml_cache_factory.h"
#include "quarn/resources/xml_cache.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

const char* const k_script = R"(<ResourceScript><Sample alias="click" file="click.wav"/></ResourceScript>)";

class XmlCacheTest : public ::testing::Test {
protected:
    XmlCacheTest() { fs.AddFile("settings/samples.xml", k_script); }

    quarn::test::RecordingLog log;
    quarn::test::MemoryFileSystem fs;
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::ILog> log_slot { quarn::kernel::log, &log };
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IFileSystem> fs_slot { quarn::kernel::fs, &fs };
};

TEST_F(XmlCacheTest, RepeatedRequestsShareTheDocumentOnlyWhenKeeping)
{
    struct Case {
        bool keep;
        bool same;
        int reads;
    };
    for (const Case c : { Case { true, true, 1 }, Case { false, false, 2 } }) {
        SCOPED_TRACE(c.keep ? "keep" : "no keep");
        const auto cache = quarn::resources_impl::CreateXmlCache(c.keep);
        const int before = fs.ReadCount("settings/samples.xml");

        const quarn::xml_file_handle first = cache->Get("Settings\\Samples.XML");
        const quarn::xml_file_handle second = cache->Get("settings//samples.xml");
        ASSERT_TRUE(first);
        ASSERT_TRUE(second);
        EXPECT_EQ(first == second, c.same);
        EXPECT_EQ(fs.ReadCount("settings/samples.xml") - before, c.reads);
        EXPECT_TRUE(second->SelectFirstNode("ResourceScript").SelectFirstNode("Sample").IsValid());
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(XmlCacheTest, FileWithoutDataLogsItsUnifiedPathAndAnswersNull)
{
    fs.AddFile("settings/empty.xml", "");
    const auto cache = quarn::resources_impl::CreateXmlCache(true);

    EXPECT_FALSE(cache->Get("Settings\\Missing.XML"));
    EXPECT_TRUE(log.Contains("xml cache: file 'settings/missing.xml' has no data.", 2));
    EXPECT_FALSE(cache->Get("settings/empty.xml"));
    EXPECT_TRUE(log.Contains("xml cache: file 'settings/empty.xml' has no data.", 2));
    EXPECT_FALSE(cache->Get(nullptr));
    EXPECT_EQ(log.GetCount(2), 3u);
}

TEST_F(XmlCacheTest, ClearLeavesHeldDocumentsUsableAndReadsAgain)
{
    const auto cache = quarn::resources_impl::CreateXmlCache(true);
    const quarn::xml_file_handle held = cache->Get("settings/samples.xml");
    ASSERT_TRUE(held);

    cache->Clear();
    EXPECT_EQ(held->SelectFirstNode("ResourceScript").SelectFirstNode("Sample").GetAttrAsString("alias", ""),
        "click");
    const quarn::xml_file_handle fresh = cache->Get("settings/samples.xml");
    EXPECT_NE(fresh, held);
    EXPECT_EQ(fs.ReadCount("settings/samples.xml"), 2);
}

TEST_F(XmlCacheTest, MalformedXmlStopsWithTheDocumentsCrashAndKeepsNothing)
{
    fs.AddFile("settings/bad.xml", "<ResourceScript><Sample></ResourceScript>");
    const auto cache = quarn::resources_impl::CreateXmlCache(true);

    try {
        cache->Get("Settings/Bad.xml");
        FAIL() << "no crash raised";
    } catch (const quarn::core::crush_exception& e) {
        EXPECT_NE(
            std::string(e._message).find("xml file 'settings/bad.xml' - parse error"), std::string::npos);
    }

    // Mended content is read afresh: the failed parse left nothing behind.
    fs.AddFile("settings/bad.xml", "<ResourceScript/>");
    EXPECT_TRUE(cache->Get("settings/bad.xml"));
    EXPECT_EQ(fs.ReadCount("settings/bad.xml"), 2);
}

} // namespace
