#include "memory_file_system.h"
#include "quarn/xml/xml_file.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::CXmlFile;
using quarn::CXmlNode;
using quarn::core::rect2;
using quarn::core::size2;

class XmlNodeTest : public ::testing::Test {
protected:
    // A node whose one attribute "v" holds the text.
    CXmlNode With(const char* text)
    {
        CXmlNode node = _file.Create("Node");
        node.SetAttr("v", text);
        return node;
    }

    CXmlFile _file;
};

TEST_F(XmlNodeTest, IntegersDecimalOrByContent)
{
    const struct {
        const char* text;
        int as_int; // GetAttrAsInt: decimal only
        int attr; // GetAttr (int): hexadecimal when the text holds an 'x'
        int hex; // GetAttrAsHex
    } cases[] = {
        { "0x10", 0, 16, 16 },
        { "12abc", 12, 12, 0x12ABC },
        { "  -7", -7, -7, -7 },
        { "+5", 5, 5, 5 },
        { "abc", 0, 0, 0xABC },
        { "", 0, 0, 0 },
        { "ff", 0, 0, 255 },
        { "FF808080", 0, 0, static_cast<int>(0xFF808080u) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CXmlNode node = With(c.text);
        EXPECT_EQ(node.GetAttrAsInt("v", 42), c.as_int);
        int out = 42;
        EXPECT_TRUE(node.GetAttr("v", out, 43));
        EXPECT_EQ(out, c.attr);
        EXPECT_EQ(node.GetAttrAsHex("v", 44), c.hex);
    }
    // Decimal text beyond the int range saturates.
    EXPECT_EQ(With("99999999999").GetAttrAsInt("v", 0), INT_MAX);
    EXPECT_EQ(With("-99999999999").GetAttrAsInt("v", 0), INT_MIN);
}

TEST_F(XmlNodeTest, BooleansNeedANumberOrLowerOrUpperTrue)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        { "True", false },
        { "2", true },
        { "truE", false },
        { "true", true },
        { "TRUE", true },
        { "0", false },
        { "1", true },
        { "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const CXmlNode node = With(c.text);
        EXPECT_EQ(node.GetAttrAsBool("v", !c.expected), c.expected);
        bool out = !c.expected;
        EXPECT_TRUE(node.GetAttr("v", out, !c.expected));
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(XmlNodeTest, Reals)
{
    const struct {
        const char* text;
        float expected;
    } cases[] = {
        { "1.5", 1.5f },
        { "-2e3", -2000.0f },
        { "3px", 3.0f },
        { "abc", 0.0f },
        { "", 0.0f },
        { "1e300", HUGE_VALF },
        { "-1e300", -HUGE_VALF },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(With(c.text).GetAttrAsFloat("v", 9.0f), c.expected);
    }
}

TEST_F(XmlNodeTest, NumberLists)
{
    const rect2<int> def_ri { 1, 2, 3, 4 };
    const rect2<float> def_rf { 1, 2, 3, 4 };

    const rect2<int> short_rect = With("10 20 30").GetAttrAsRectLtwhInt("v", def_ri);
    EXPECT_EQ(short_rect.left, 0);
    EXPECT_EQ(short_rect.right, 0);
    const rect2<int> mixed = With("10, 20,30 ,40").GetAttrAsRectLtwhInt("v", def_ri);
    EXPECT_EQ(mixed.left, 10);
    EXPECT_EQ(mixed.top, 20);
    EXPECT_EQ(mixed.right, 40);
    EXPECT_EQ(mixed.bottom, 60);
    EXPECT_FLOAT_EQ(With("1 2 3 4").GetAttrAsRectLtwhFloat("v", def_rf).bottom, 6.0f);
    EXPECT_FLOAT_EQ(With("1 2 3 4").GetAttrAsRectLtrbFloat("v", def_rf).bottom, 4.0f);

    const size2<float> scale = With("2").GetAttrAsScaleFloat("v", { 7, 7 });
    EXPECT_FLOAT_EQ(scale.width, 2.0f);
    EXPECT_FLOAT_EQ(scale.height, 2.0f);

    EXPECT_FLOAT_EQ(With("5").GetAttrAsPointFloat("v", { 8, 9 }).y, 9.0f);
    EXPECT_FLOAT_EQ(With("5 6").GetAttrAsVectorFloat("v", { 8, 9 }).y, 6.0f);
    EXPECT_EQ(With("5,6").GetAttrAsPointInt("v", { 8, 9 }).x, 5);
    EXPECT_EQ(With("5 6").GetAttrAsSizeInt("v", { 8, 9 }).height, 6);
    EXPECT_FLOAT_EQ(With("5 6").GetAttrAsSizeFloat("v", { 8, 9 }).width, 5.0f);
}

TEST_F(XmlNodeTest, MissingAttributesAndInvalidNodesGiveDefaults)
{
    const CXmlNode present = With("");
    const CXmlNode invalid;
    const CXmlNode absent_child = present.SelectFirstNode("Nothing");
    for (const CXmlNode* node : { &present, &invalid, &absent_child }) {
        const char* name = node == &present ? "other" : "v";
        EXPECT_EQ(node->GetAttrAsString(name, "def"), "def");
        EXPECT_EQ(node->GetAttrAsString(std::string(name), nullptr), "");
        EXPECT_EQ(node->GetAttrAsInt(name, 7), 7);
        EXPECT_EQ(node->GetAttrAsHex(name, 8), 8);
        EXPECT_FLOAT_EQ(node->GetAttrAsFloat(name, 1.5f), 1.5f);
        EXPECT_TRUE(node->GetAttrAsBool(name, true));
        EXPECT_EQ(node->GetAttrAsRectLtwhInt(name, { 1, 2, 3, 4 }).bottom, 4);
        EXPECT_FLOAT_EQ(node->GetAttrAsRectLtwhFloat(name, { 1, 2, 3, 4 }).right, 3.0f);
        EXPECT_FLOAT_EQ(node->GetAttrAsRectLtrbFloat(name, { 1, 2, 3, 4 }).left, 1.0f);
        EXPECT_FLOAT_EQ(node->GetAttrAsScaleFloat(name, { 5, 6 }).height, 6.0f);
        EXPECT_EQ(node->GetAttrAsSizeInt(name, { 5, 6 }).width, 5);

        std::string text = "stale";
        int number = 0;
        bool flag = false;
        EXPECT_FALSE(node->GetAttr(name, text, "def"));
        EXPECT_FALSE(node->GetAttr(name, number, 3));
        EXPECT_FALSE(node->GetAttr(name, flag, true));
        EXPECT_EQ(text, "def");
        EXPECT_EQ(number, 3);
        EXPECT_TRUE(flag);
    }
    // A present but empty attribute is converted, not defaulted.
    EXPECT_EQ(present.GetAttrAsString("v", "def"), "");
    EXPECT_EQ(present.GetAttrAsInt("v", 7), 0);
    EXPECT_EQ(present.GetAttrAsInt(nullptr, 7), 7);
}

TEST_F(XmlNodeTest, ValueIsTheFirstTextOrCData)
{
    CXmlFile file(
        R"(<R><T>hello <b/>tail</T><C><![CDATA[<raw>]]></C><E><x/></E><U>añb</U></R>)", CXmlFile::xml_text);
    const CXmlNode root = file.SelectFirstNode("R");
    const struct {
        const char* element;
        const char* value;
    } cases[] = { { "T", "hello " }, { "C", "<raw>" }, { "E", "" }, { "Missing", "" }, { "U", "añb" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        std::string text = "stale";
        EXPECT_TRUE(root.SelectFirstNode(c.element).GetValue(text));
        EXPECT_EQ(text, c.value);
    }
    quarn::core::ustring wide;
    EXPECT_TRUE(root.SelectFirstNode("U").GetValue(wide));
    EXPECT_EQ(wide.size(), 3u);
}

TEST_F(XmlNodeTest, SetAttrWritesTextForms)
{
    CXmlNode node = _file.Create("Node");
    EXPECT_TRUE(node.SetAttr("b1", true));
    EXPECT_TRUE(node.SetAttr("b0", false));
    EXPECT_TRUE(node.SetAttr("half", 0.5f));
    EXPECT_TRUE(node.SetAttr("tiny", 1e-7f));
    EXPECT_TRUE(node.SetAttr("n", -12));
    EXPECT_TRUE(node.SetAttr("s", std::string("text")));
    EXPECT_TRUE(node.SetAttr("lit", "literal"));
    EXPECT_TRUE(node.SetAttr("n", 13)); // replaced in place

    const struct {
        const char* name;
        const char* text;
    } cases[] = { { "b1", "1" }, { "b0", "0" }, { "half", "0.5" }, { "tiny", "1e-07" }, { "n", "13" },
        { "s", "text" }, { "lit", "literal" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(node.GetAttrAsString(c.name, ""), c.text);
    }
    // New attributes go at the end, and a replaced one keeps its place.
    quarn::test::MemoryFileSystem fs;
    const auto block = quarn::buffer_handle(new quarn::core::buffer);
    ASSERT_TRUE(_file.GetData(fs.WriteData(block)));
    const std::string written(block->data(), block->data() + block->size());
    EXPECT_NE(written.find(R"(<Node b1="1" b0="0" half="0.5" tiny="1e-07" n="13" s="text" lit="literal" />)"),
        std::string::npos)
        << written;

    CXmlNode invalid;
    EXPECT_FALSE(invalid.SetAttr("x", 1));
    EXPECT_FALSE(invalid.SetAttr("x", true));
    EXPECT_FALSE(invalid.AddNode("Child").IsValid());
    EXPECT_FALSE(node.SetAttr(nullptr, 1));
    EXPECT_FALSE(node.AddNode(nullptr).IsValid());
}

} // namespace
