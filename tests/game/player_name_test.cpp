/*
 * Checks two functions on player names through tables of cases: one that accepts or refuses a name
 * as it stands, and one that builds a usable name out of damaged bytes. The second test feeds its
 * results back to the first function, so the two have to agree on what a name is. Nothing is
 * shared between the tests, and neither touches a file.
 */
#include "velmora/model/user/player_name.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// The names the name dialog can make, and bytes that damage may turn a
// name's record into.
TEST(PlayerName, IsTextOfOneToSixteenCharactersWithoutControlsOrBlankEnds)
{
    const struct {
        const char* what;
        // A string and not a char pointer, so that the case with a zero byte keeps its three bytes
        // instead of ending at the first.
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

// Counts copies of the text, not bytes: seventeen of a two-byte letter give 34 bytes.
std::string Repeated(const std::string& text, std::size_t times)
{
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// A damaged player's name: what reads of its bytes in the font's letters,
// numbered where it is taken, never past sixteen characters.
TEST(PlayerName, AMadeNameHasTheFontsLettersAndRoomForItsNumber)
{
    // Picked to force the numbering: the seventeen letters cut to sixteen give a taken name,
    // fourteen of them with " 2" are taken too, so " 3" is the first free. "Player" being taken
    // turns the fallback into "Player 2".
    const std::set<std::string> taken = { "Ann", "Zo", "Abcdefghijklmnop", "Abcdefghijklmn 2", "Player" };
    const struct {
        const char* what;
        // Literals are split after an escape such as \xAB where a hex digit follows, since the
        // escape would otherwise take in that letter.
        std::string bytes;
        std::string made;
    } cases[] = {
        { "a name no one has", "Bob", "Bob" },
        { "a taken name, numbered", "Ann", "Ann 2" },
        { "a letter the font lacks, as a blank",
            "Zo\xC2\xAB"
            "e",
            "Zo e" },
        { "a letter the font lacks at the end, then taken", "Zo\xC2\xAB", "Zo 2" },
        { "a byte that starts no sequence", "A\x80n", "A n" },
        { "controls, blanks twice and at the ends",
            " \x01"
            "A\x02\x03"
            "B ",
            "A B" },
        { "seventeen characters, cut", "Abcdefghijklmnopq", "Abcdefghijklmn 3" },
        { "seventeen two-byte letters, cut", Repeated("\xC3\xA9", 17), Repeated("\xC3\xA9", 16) },
        { "nothing that reads", "\x01\x02", "Player 2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The made names are not added to the set, so the cases do not depend on their order.
        const std::string made = player_name::MadeFrom(
            c.bytes, [&taken](const std::string& name) { return taken.count(name) > 0; });
        EXPECT_EQ(made, c.made);
        EXPECT_TRUE(player_name::IsValid(made) && player_name::IsTypeable(made));
    }
}

} // namespace
