#include "quarn/core/param.h"

#include <gtest/gtest.h>

namespace {

using quarn::core::param;

TEST(Param, ConversionsByKind)
{
    struct Case {
        param value;
        int as_int;
        float as_float;
        const char* as_string;
        bool is_zero;
    };
    const Case cases[] = {
        { param(), 0, 0.0f, "", true },
        { param(12), 12, 12.0f, "12", false },
        { param(0), 0, 0.0f, "0", true },
        { param(2.75f), 2, 2.75f, "2.750000", false },
        { param(-2.75f), -2, -2.75f, "-2.750000", false },
        { param("0x1A"), 26, 26.0f, "0x1A", false },
        { param("1F x"), 31, 1.0f, "1F x", false },
        { param("12"), 12, 12.0f, "12", false },
        { param("x"), 0, 0.0f, "x", false },
        { param("2.5"), 2, 2.5f, "2.5", false },
        { param("abc"), 0, 0.0f, "abc", false },
        { param(""), 0, 0.0f, "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.as_string);
        EXPECT_EQ(c.value.as_int(), c.as_int);
        EXPECT_FLOAT_EQ(c.value.as_float(), c.as_float);
        EXPECT_EQ(c.value.as_string(), c.as_string);
        EXPECT_EQ(c.value.is_zero(), c.is_zero);
    }
}

TEST(Param, EqualityNeedsTheSameKind)
{
    EXPECT_NE(param(1), param(1.0f));
    EXPECT_EQ(param(1), param(1));
    EXPECT_EQ(param("a"), param(std::string("a")));
    EXPECT_NE(param("a"), param("b"));
    EXPECT_EQ(param(), param::zero);
    EXPECT_NE(param(), param(0));
}

TEST(Param, AsStringReusesItsOwnText)
{
    param value(5);
    const std::string& text = value.as_string();
    EXPECT_EQ(text, "5");
    EXPECT_EQ(&text, &value.as_string());
}

} // namespace
