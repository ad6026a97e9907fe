#include "quarn/resources/impl/script_list.h"

#include <gtest/gtest.h>

namespace {

using quarn::resources_impl::CScriptList;

TEST(ScriptList, IdsStartAtOneAndFreedSlotsAreReused)
{
    CScriptList list;
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.GetUnifiedFileName(0), "");

    EXPECT_EQ(list.Add("a.xml"), 1u);
    EXPECT_EQ(list.Add("b.xml"), 2u);
    EXPECT_TRUE(list.Del(1));
    EXPECT_EQ(list.GetUnifiedFileName(1), "");
    EXPECT_EQ(list.Add("c.xml"), 1u);
    EXPECT_EQ(list.Add("d.xml"), 3u);
    EXPECT_EQ(list.size(), 4u);

    list.Clear();
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(list.Add("e.xml"), 1u);
}

TEST(ScriptList, NamesAreStoredUnifiedAndFoundByAnySpelling)
{
    CScriptList list;
    const auto id = list.Add("Settings\\Sub//Graphics.XML");
    EXPECT_EQ(list.GetUnifiedFileName(id), "settings/sub/graphics.xml");
    for (const char* spelling :
        { "settings/sub/graphics.xml", "SETTINGS\\SUB\\GRAPHICS.xml", "settings\\\\sub/graphics.xml" }) {
        SCOPED_TRACE(spelling);
        EXPECT_EQ(list.Find(spelling), id);
    }
    EXPECT_EQ(list.Find("settings/graphics.xml"), 0u);
}

TEST(ScriptList, TheSameFileTwiceGetsTwoIdsAndFindAnswersTheFirst)
{
    CScriptList list;
    EXPECT_EQ(list.Add("a.xml"), 1u);
    EXPECT_EQ(list.Add("A.xml"), 2u);
    EXPECT_EQ(list.Find("a.xml"), 1u);
    EXPECT_TRUE(list.Del(1));
    EXPECT_EQ(list.Find("a.xml"), 2u);
}

TEST(ScriptList, EmptyNamesAndBadIdsAreRefused)
{
    CScriptList list;
    list.Add("a.xml");
    EXPECT_EQ(list.Add(nullptr), 0u);
    EXPECT_EQ(list.Add(""), 0u);
    EXPECT_EQ(list.Find(nullptr), 0u);
    EXPECT_EQ(list.Find(""), 0u);
    EXPECT_FALSE(list.Del(0));
    EXPECT_FALSE(list.Del(2));
    EXPECT_TRUE(list.Del(1));
    EXPECT_FALSE(list.Del(1));
    EXPECT_EQ(list.GetUnifiedFileName(99), "");
    EXPECT_EQ(list.size(), 2u);
}

} // namespace
