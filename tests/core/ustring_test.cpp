#include "quarn/core/unicode.h"
#include "quarn/core/ustring.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::core::ustring;

TEST(Unicode, LeadByteTable)
{
    const struct {
        int lead;
        int size;
    } cases[] = { { 0x00, 1 }, { 0x7F, 1 }, { 0x80, 1 }, { 0xBF, 1 }, { 0xC0, 2 }, { 0xDF, 2 }, { 0xE0, 3 },
        { 0xEF, 3 }, { 0xF0, 4 }, { 0xF7, 4 }, { 0xF8, 5 }, { 0xFB, 5 }, { 0xFC, 6 }, { 0xFD, 6 },
        { 0xFE, 1 }, { 0xFF, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lead);
        EXPECT_EQ(quarn::unicode::utf8_size_by_leading_byte[c.lead], c.size);
    }
}

TEST(Unicode, EncodeAndDecode)
{
    const struct {
        std::uint32_t code_point;
        std::string bytes;
    } cases[] = {
        { 0x41, "A" },
        { 0xF1, "\xC3\xB1" },
        { 0x20AC, "\xE2\x82\xAC" },
        { 0x1F600, "\xF0\x9F\x98\x80" },
        { 0x10FFFF, "\xF4\x8F\xBF\xBF" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code_point);
        unsigned char out[4] = {};
        const unsigned n = quarn::unicode::to_utf8(c.code_point, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.bytes);
        EXPECT_EQ(quarn::unicode::to_utf32(c.bytes.cbegin(), c.bytes.cend()), c.code_point);
    }
    unsigned char out[4] = {};
    EXPECT_EQ(quarn::unicode::to_utf8(0x200000, out), 0u);
}

TEST(Unicode, TruncatedSequencesStopAtTheEnd)
{
    // A lead byte promising four bytes with only one present, and one promising six.
    for (const std::string& text :
        { std::string("\xF0"), std::string("\xFC\x80"), std::string("\xFF\xBF\xBF") }) {
        const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
        quarn::unicode::to_utf32(begin, begin + text.size()); // ASan checks the bounds
    }
}

TEST(Unicode, CutsNeverSplitASequence)
{
    const struct {
        const char* what;
        std::string text;
        std::size_t length;
        std::size_t cut;
    } cases[] = {
        { "plain text", "abcd", 3, 3 },
        { "nothing", "", 0, 0 },
        { "after a whole two-byte sequence", "a\xC3\xB1", 3, 3 },
        { "at a lone lead byte", "ab\xC3\xB1", 3, 2 },
        { "inside a three-byte sequence", "a\xE2\x82\xAC", 3, 1 },
        { "after a whole three-byte sequence", "a\xE2\x82\xAC", 4, 4 },
        { "inside a four-byte sequence", "\xF0\x9F\x98\x80x", 3, 0 },
        { "continuation bytes without a lead", "\x80\x80\x80", 2, 2 },
        { "a stray byte before a whole sequence", "\x80\xC3\xB1", 3, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(quarn::unicode::utf8_cut(c.text.data(), c.length), c.cut);
    }
}

TEST(Ustring, CountsIndexesAndPopsCodePoints)
{
    ustring text("a\xC3\xB1"
                 "b");
    EXPECT_EQ(text.size(), 3u);
    EXPECT_FALSE(text.is_ascii());
    EXPECT_EQ(text[0], 0x61u);
    EXPECT_EQ(text[1], 0xF1u);
    EXPECT_EQ(text[2], 0x62u);
    EXPECT_EQ(text[3], 0u);
    EXPECT_EQ(text[100], 0u);
    EXPECT_EQ(text.pop_back(), 0x62u);
    EXPECT_EQ(text.str(), "a\xC3\xB1");
    EXPECT_EQ(text.pop_back(), 0xF1u);
    EXPECT_EQ(text.pop_back(), 0x61u);
    EXPECT_EQ(text.pop_back(), 0u);
    EXPECT_TRUE(text.is_ascii());
}

TEST(Ustring, MalformedTextStaysInBounds)
{
    const std::string cases[] = { "\xF0", "ab\xE2\x82", "\x80\x80\x80", "\xFD", "x\xFF" };
    for (const std::string& bytes : cases) {
        ustring text(bytes);
        const std::size_t n = text.size();
        for (std::size_t i = 0; i <= n; ++i)
            text[i];
        while (!text.empty())
            text.pop_back();
    }
}

TEST(Ustring, AssignsCodePointsAndPushes)
{
    ustring text;
    text = 0x20ACu;
    EXPECT_EQ(text.str(), "\xE2\x82\xAC");
    text.push_back(0x41);
    EXPECT_EQ(text.size(), 2u);
    text = "plain";
    EXPECT_TRUE(text.is_ascii());
    EXPECT_EQ(text.size(), 5u);
}

} // namespace
