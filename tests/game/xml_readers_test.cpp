#include "game_rig.h"
#include "velmora/model/xml_readers.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

TEST(XmlReaders, ResourceCreditVectorsAlwaysStartEmpty)
{
    std::vector<ResourceCredit> credits { { 9, 9 } };
    EXPECT_TRUE(ParseResourceCreditVector(
        GameRig::Node(R"(<Price><Resource type="1" amount="500"/><Resource amount="7"/></Price>)", "Price"),
        credits));
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[0].type, 1);
    EXPECT_EQ(credits[0].amount, 500);
    EXPECT_EQ(credits[1].type, 0);
    EXPECT_EQ(credits[1].amount, 7);

    credits = { { 9, 9 } };
    EXPECT_TRUE(ParseResourceCreditVector(GameRig::Node("<Price/>", "Price"), credits));
    EXPECT_TRUE(credits.empty());

    ResourceCredit credit { 3, 3 };
    ParseResourceCredit(GameRig::Node(R"(<ResCredit type="12"/>)", "ResCredit"), credit);
    EXPECT_EQ(credit.type, 12);
    EXPECT_EQ(credit.amount, 0);
}

TEST(XmlReaders, ShapeCells)
{
    std::vector<ShapeCell> cells { { 5, 5, 5 } };
    EXPECT_TRUE(ParseShapeCellVector(
        GameRig::Node(R"(<Shape><Cell dx="-1" dy="2" power="3"/><Cell/></Shape>)", "Shape"), cells));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].dx, -1);
    EXPECT_EQ(cells[0].dy, 2);
    EXPECT_EQ(cells[0].power, 3);
    EXPECT_EQ(cells[1].power, 0);
}

TEST(XmlReaders, PostfixGoesBeforeTheLastDot)
{
    const struct {
        const char* postfix;
        const char* name;
        const char* expected;
    } cases[] = {
        { "", "Settings/game_cfg.xml", "Settings/game_cfg.xml" },
        { "_hd", "Settings/game_cfg.xml", "Settings/game_cfg_hd.xml" },
        { "_hd", "rules.v2.xml", "rules.v2_hd.xml" },
        { "_hd", "rules", "rules_hd" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddPostfix(c.name, c.postfix), c.expected);
    }
    // Without the OS services there is no postfix.
    EXPECT_EQ(AddPostfix("Settings/game_cfg.xml"), "Settings/game_cfg.xml");
}

} // namespace
} // namespace quarn::test
