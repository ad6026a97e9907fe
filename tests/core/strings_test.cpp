#include "quarn/core/error_report.h"
#include "quarn/core/strings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::core::param;

TEST(UnifyPath, NormalisesSeparatorsAndCase)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "\\Data\\\\Textures//A.PNG", "/data/textures/a.png" },
        { "/x", "/x" },
        { "//x", "//x" },
        { "Settings/Game_Cfg.XML", "settings/game_cfg.xml" },
        { "a///b\\/c", "a/b/c" },
        { "", "" },
        { "/", "/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string path = c.in;
        quarn::core::unify_path(path);
        EXPECT_EQ(path, c.out);
    }
}

// A text is whole at any length, on either side of the stack's 255 characters:
// a long save folder keeps the name of the file it holds.
TEST(MakeStr, FormatsTheWholeTextHoweverLong)
{
    EXPECT_EQ(quarn::core::make_str("%s-%d", "a", 7), "a-7");
    EXPECT_EQ(quarn::core::make_str("%s", ""), "");
    // 221 makes a text of exactly 255 characters, 222 one of 256.
    for (const std::size_t folder : { 1u, 221u, 222u, 4000u }) {
        SCOPED_TRACE(folder);
        const std::string path = "/" + std::string(folder, 'd') + "/profiles.xml.damaged";
        const std::string text = quarn::core::make_str("kept as %s (%d)", path.c_str(), 7);
        EXPECT_EQ(text, "kept as " + path + " (7)");
    }
}

TEST(ParamFormat, FillsConversionsByWhatTheyRead)
{
    const struct {
        const char* format;
        param a;
        param b;
        const char* out;
    } cases[] = {
        { "%s=%d", param("a"), param(5), "a=5" },
        { "%f %d", param(1.5f), param(2), "1.500000 2" },
        { "%d%%", param(50), param(), "50%" },
        { "%05.1f|%-3d|", param(2.25f), param(7), "002.2|7  |" },
        { "%x %X", param(255), param(255), "ff FF" },
        // A mismatched kind is converted, not misread.
        { "%s and %s", param(3), param(2.5f), "3 and 2.500000" },
        { "%d", param("41"), param(), "41" },
        { "%f", param(2), param(), "2.000000" },
        // Conversions past the two params read an empty param.
        { "%d %d %d %s.", param(1), param(2), "1 2 0 ." },
        // Hostile conversions are shown as text, never executed.
        { "%n%p%*d", param(1), param(2), "%n%p%*d" },
        { "%ld %lld %hhd", param(1), param(2), "1 2 0" },
        { "tail %", param(1), param(), "tail %" },
        { "%99999d", param(1), param(), "%99999d" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        char out[64];
        const int n = quarn::core::snprintf(out, sizeof out, c.format, c.a, c.b);
        EXPECT_STREQ(out, c.out);
        EXPECT_EQ(n, static_cast<int>(std::string(c.out).size()));
    }
}

TEST(ParamFormat, CutsToTheBufferAndRejectsUnknownKinds)
{
    char out[4];
    EXPECT_EQ(quarn::core::snprintf(out, sizeof out, "%s", param("abcdef")), 6);
    EXPECT_STREQ(out, "abc");

    static std::string reported;
    quarn::core::set_error_reporter([](const char* text) { reported = text; });
    param broken(1);
    broken._type = 7;
    char text[16] = "untouched";
    EXPECT_EQ(quarn::core::snprintf(text, sizeof text, "%d", broken), 0);
    EXPECT_STREQ(text, "");
    quarn::core::set_error_reporter(nullptr);
    EXPECT_EQ(reported, "Error: parametric snprinf invalid argument(s).");
}

TEST(Convert, HexAndDecimal)
{
    EXPECT_EQ(quarn::convert::hex_to_int("1f"), 31);
    EXPECT_EQ(quarn::convert::hex_to_int("0x10"), 16);
    EXPECT_EQ(quarn::convert::hex_to_int("zz"), 0);
    EXPECT_EQ(quarn::convert::hex_to_int(nullptr), 0);
    EXPECT_EQ(quarn::convert::to_string(4294967295u), "4294967295");
}

} // namespace
