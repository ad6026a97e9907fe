#include "quarn/xml/value_parsers.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace parsers = quarn::parsers;
using quarn::core::point2;
using quarn::core::rect2;
using quarn::core::size2;
using quarn::core::vector2f;

TEST(ValueParsers, TokenizeDropsEmptyTokens)
{
    const struct {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        { ",1,, 2 ,", " ,", { "1", "2" } },
        { "", " ,", {} },
        { ",,", " ,", {} },
        { "   ", " ,", {} },
        { "abc", " ,", { "abc" } },
        { "LOOP|PINGPONG AUTOSTART", " ,|", { "LOOP", "PINGPONG", "AUTOSTART" } },
        { "a|b", " ,", { "a|b" } },
        { "x", "", { "x" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> out { "stale" };
        EXPECT_EQ(parsers::tokenize(out, c.text, c.delimiters), c.tokens.size());
        EXPECT_EQ(out, c.tokens);
    }
}

TEST(ValueParsers, RectanglesNeedFourNumbers)
{
    const struct {
        const char* text;
        rect2<float> ltwh;
        rect2<float> ltrb;
    } cases[] = {
        { "10 20 30 40", { 10, 20, 40, 60 }, { 10, 20, 30, 40 } },
        { "10, 20,30 ,40", { 10, 20, 40, 60 }, { 10, 20, 30, 40 } },
        { "1.5 -2 3 4 99", { 1.5f, -2, 4.5f, 2 }, { 1.5f, -2, 3, 4 } },
        { "10,20,30", {}, {} },
        { "", {}, {} },
        // Tokens that are no number read as 0.
        { "a b 5 c", { 0, 0, 5, 0 }, { 0, 0, 5, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const rect2<float> ltwh = parsers::ParseRectLtwhFloat(c.text);
        EXPECT_FLOAT_EQ(ltwh.left, c.ltwh.left);
        EXPECT_FLOAT_EQ(ltwh.top, c.ltwh.top);
        EXPECT_FLOAT_EQ(ltwh.right, c.ltwh.right);
        EXPECT_FLOAT_EQ(ltwh.bottom, c.ltwh.bottom);
        const rect2<float> ltrb = parsers::ParseRectLtrbFloat(c.text);
        EXPECT_FLOAT_EQ(ltrb.left, c.ltrb.left);
        EXPECT_FLOAT_EQ(ltrb.top, c.ltrb.top);
        EXPECT_FLOAT_EQ(ltrb.right, c.ltrb.right);
        EXPECT_FLOAT_EQ(ltrb.bottom, c.ltrb.bottom);
    }
}

TEST(ValueParsers, IntegerRectanglesReadHexAndWrap)
{
    const struct {
        const char* text;
        rect2<int> expected;
    } cases[] = {
        { "0x10 0 8 8", { 16, 0, 24, 8 } },
        { "10 20 30", { 0, 0, 0, 0 } },
        { "1.9 2 3 4", { 1, 2, 4, 6 } },
        // The sums wrap like 32-bit words instead of overflowing.
        { "0x7fffffff 0 1 0", { INT_MAX, 0, INT_MIN, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const rect2<int> r = parsers::ParseRectLtwhInt(c.text);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST(ValueParsers, PairsFallBackToTheirDefault)
{
    const struct {
        const char* text;
        float x, y; // expected, float forms
        int ix, iy; // expected, int forms
    } cases[] = {
        { "1.5, -2 7", 1.5f, -2, 1, -2 },
        { "5", 9, 8, 9, 8 },
        { "", 9, 8, 9, 8 },
        { "1e1 2x", 10, 2, 1, 2 },
        { "x y", 0, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const vector2f v = parsers::ParseVectorFloat(c.text, { 9, 8 });
        const point2<float> pf = parsers::ParsePointFloat(c.text, { 9, 8 });
        const size2<float> sf = parsers::ParseSizeFloat(c.text, { 9, 8 });
        const point2<int> pi = parsers::ParsePointInt(c.text, { 9, 8 });
        const size2<int> si = parsers::ParseSizeInt(c.text, { 9, 8 });
        EXPECT_FLOAT_EQ(v.x, c.x);
        EXPECT_FLOAT_EQ(v.y, c.y);
        EXPECT_FLOAT_EQ(pf.x, c.x);
        EXPECT_FLOAT_EQ(pf.y, c.y);
        EXPECT_FLOAT_EQ(sf.width, c.x);
        EXPECT_FLOAT_EQ(sf.height, c.y);
        EXPECT_EQ(pi.x, c.ix);
        EXPECT_EQ(pi.y, c.iy);
        EXPECT_EQ(si.width, c.ix);
        EXPECT_EQ(si.height, c.iy);
    }
}

TEST(ValueParsers, IntegerPairsReadHex)
{
    const point2<int> p = parsers::ParsePointInt("0x20, 3", {});
    EXPECT_EQ(p.x, 32);
    EXPECT_EQ(p.y, 3);
}

TEST(ValueParsers, ScaleTakesOneNumberForBoth)
{
    const struct {
        const char* text;
        size2<float> expected;
    } cases[] = {
        { "0.5", { 0.5f, 0.5f } },
        { "2 3 4", { 2, 3 } },
        { "", { 7, 6 } },
        { " , ", { 7, 6 } },
        { "abc", { 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const size2<float> s = parsers::ParseScaleFloat(c.text, { 7, 6 });
        EXPECT_FLOAT_EQ(s.width, c.expected.width);
        EXPECT_FLOAT_EQ(s.height, c.expected.height);
    }
}

TEST(ValueParsers, BiFloatZeroesShortLists)
{
    const struct {
        const char* text;
        float a, b;
    } cases[] = {
        { "3", 0, 0 },
        { "3 4", 3, 4 },
        { "1,2,3", 1, 2 },
        { "", 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float out[2] = { -1, -1 };
        EXPECT_EQ(parsers::ParseBiFloat(c.text, out), out);
        EXPECT_FLOAT_EQ(out[0], c.a);
        EXPECT_FLOAT_EQ(out[1], c.b);
    }
}

TEST(ValueParsers, AniModeLaterKeywordOfAPairWins)
{
    const struct {
        const char* text;
        int mode;
    } cases[] = {
        { "LOOP|PINGPONG AUTOSTART", 74 },
        { "FINITELOOP,LOOP", 8 },
        { "LOOP FINITELOOP", 4 },
        { "loop", 0 },
        { "BACKWARD", 1 },
        { "FIXEDSTART RANDOMSTART", 32 },
        { "RANDOMSTART,FIXEDSTART", 16 },
        { "BACKWARD|PINGPONG|FINITELOOP|FIXEDSTART|AUTOSTART", 1 + 2 + 4 + 16 + 64 },
        { "LOOPX, ,|", 0 },
        { "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsers::ParseAniMode(c.text), c.mode);
    }
}

TEST(ValueParsers, ColoursSwapRedAndBlue)
{
    const struct {
        const char* text;
        std::uint32_t word;
    } cases[] = {
        { "0xFF112233", 0xFF332211u },
        { "FF112233", 0xFF332211u },
        { "80FF0000", 0x800000FFu },
        { "0xFF808080", 0xFF808080u },
        { "12", 0x00120000u },
        { "", 0u },
        { "zz", 0u },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parsers::ParseColor(c.text), c.word);
    }
    // Exchanging twice gives the word back; alpha and green keep their places.
    EXPECT_EQ(parsers::SwapRedBlue(parsers::SwapRedBlue(0x12345678u)), 0x12345678u);
    EXPECT_EQ(parsers::SwapRedBlue(0xAA00BB00u), 0xAA00BB00u);
}

} // namespace
