#include "quarn/xml/convert.h"

#include <gtest/gtest.h>

namespace {

TEST(Convert, ToBoolReadsNumbersThenLooksForTrue)
{
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        { "1", true },
        { "0x1", true },
        { "yes-true", true },
        { "TRUE", true },
        { "2", true },
        { "-1", true },
        { "12abc", true },
        { "0", false },
        { "false", false },
        { "True", false },
        { "truE", false },
        { "", false },
        { "0x0", false },
        { "x", false },
        { " 7", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(quarn::convert::to_bool(c.text), c.expected);
    }
}

} // namespace
