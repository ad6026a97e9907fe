#include "base64.h"

#include <gtest/gtest.h>

namespace {

using quarn::desktop::Base64Encode;

TEST(Base64, EncodesAsTheStandardAlphabetWithPadding)
{
    const struct {
        std::string bytes;
        const char* text;
    } cases[] = {
        { "", "" },
        { "f", "Zg==" },
        { "fo", "Zm8=" },
        { "foo", "Zm9v" },
        { "foobar", "Zm9vYmFy" },
        { std::string("\0\xff\xfe", 3), "AP/+" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Base64Encode(c.bytes.data(), c.bytes.size(), false), c.text);
        EXPECT_EQ(Base64Encode(c.bytes.data(), c.bytes.size(), true), c.text);
    }
}

// With lines, a CR LF after every 64 characters, never after the last line.
TEST(Base64, SeparateLinesBreakEvery64Characters)
{
    const std::string line_of_bytes(48, 'a');
    const std::string line = Base64Encode(line_of_bytes.data(), 48, false);
    ASSERT_EQ(line.size(), 64u);
    EXPECT_EQ(Base64Encode(line_of_bytes.data(), 48, true), line);

    const std::string more = line_of_bytes + "a";
    const std::string broken = Base64Encode(more.data(), more.size(), true);
    EXPECT_EQ(broken, line + "\r\nYQ==");

    const std::string two_lines(96, 'a');
    EXPECT_EQ(Base64Encode(two_lines.data(), two_lines.size(), true), line + "\r\n" + line);
}

} // namespace
