#include "velmora/model/user/player_name.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The names the name dialog can make, and bytes that damage may turn a
// name's record into.
TEST(PlayerName, IsTextOfOneToSixteenCharactersWithoutControlsOrBlankEnds)
{
    const struct {
        const char* what;
        std::string name;
        bool valid;
    } cases[] = {
        { "a short name", "Ann", true },
        { "blanks inside", "Clara  Lee", true },
        { "sixteen characters", "Abcdefghijklmnop", true },
        { "sixteen two-byte characters",
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
            true },
        { "seventeen two-byte characters",
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
            false },
        { "a four-byte character", "Ann \xF0\x9F\x98\x80", true },
        { "empty", "", false },
        { "seventeen characters", "Abcdefghijklmnopq", false },
        { "a blank first", " Ann", false },
        { "a blank last", "Ann ", false },
        { "a bar", "A|b", false },
        { "a control character", "A\x01n", false },
        { "a zero byte", std::string("A\0n", 3), false },
        { "delete", "A\x7F", false },
        { "a control character of the second block", "A\xC2\x85", false },
        { "a sequence cut short", "A\xC3", false },
        { "a byte that starts no sequence", "A\x80n", false },
        { "an overlong sequence", "A\xC0\xAF", false },
        { "a surrogate", "A\xED\xA0\x80", false },
        { "past the last code point", "A\xF4\x90\x80\x80", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(player_name::IsValid(c.name), c.valid);
    }
}

} // namespace
