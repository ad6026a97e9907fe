/*
 * Checks how the chips depot loads its table and chooses the chip types for a level. The fixture
 * registers the table, creates the user and then loads the depot, in that order, since loading
 * writes the bonus ranges into the user. The tests then set the user's mode and level and call
 * Select, which turns the chosen descriptions into type numbers. A selection is not a pure query:
 * it clears urgency and records the last bonus, so one call in a test can affect the next.
 */
#include "game_rig.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace quarn::test {
namespace {

// Plain chips by pool: money 1 and 7 (7 not yet available), nothing 2, 3 and 6
// (6 credits an amount of 0), stuff 4, food 5. Bonus chips 21 and 23 are
// available, 22 is not.
const char* const k_balls = R"(<Balls>
    <Ball type="1" available="true" score="10"><ResCredit type="1" amount="5"/></Ball>
    <Ball type="2" available="true"/>
    <Ball type="3" available="true"/>
    <Ball type="4" available="true"><ResCredit type="2" amount="3"/></Ball>
    <Ball type="5" available="true"><ResCredit type="3" amount="4"/></Ball>
    <Ball type="6"><ResCredit type="1" amount="0"/></Ball>
    <Ball type="7"><ResCredit type="1" amount="9"/></Ball>
    <BonusBall type="21" available="true"><ResCredit type="10" amount="10"/><ResRange min_amount="5" max_amount="50"/></BonusBall>
    <BonusBall type="22"><ResCredit type="11" amount="10"/></BonusBall>
    <BonusBall type="23" available="true"><ResCredit type="12" amount="10"/><ResRange max_amount="80"/></BonusBall>
    <PuzzleBall type="30"/><MultiBall type="31" score="30"/><BombBall type="32"/>
  </Balls>)";

// Keeps the order of the selection, because the tests read meaning from position: wanted chips
// stand at the front, a bonus at the back.
std::vector<std::uint32_t> Types(const std::vector<ChipDesc>& chips)
{
    std::vector<std::uint32_t> types;
    for (const ChipDesc& chip : chips)
        types.push_back(chip.type);
    return types;
}

// Drops the order of the half-open slice from..to, for places whose order is random. The upper end
// is cut to the list's length, so a short selection fails the comparison instead of reading past
// the end; from has no such cut and must not exceed the length. Set(five, 3, 5) takes the entries
// at 3 and 4.
std::set<std::uint32_t> Set(const std::vector<std::uint32_t>& types, std::size_t from, std::size_t to)
{
    return std::set<std::uint32_t>(types.begin() + static_cast<std::ptrdiff_t>(from),
        types.begin() + static_cast<std::ptrdiff_t>(std::min(to, types.size())));
}

class ChipData : public ::testing::Test {
protected:
    ChipData()
    {
        rig.files.AddFile("balls.xml", k_balls);
        data::CreateUser();
        data::game::CreateChipsData("balls.xml");
    }

    CChipsDepot& chips() { return *data::game::chips; }
    CUser& user() { return *data::user; }

    // allow_chips is the size of the whole selection, with the bonuses counted inside it: in
    // adventure mode Select(4, 1) gives three plain chips and one bonus.
    std::vector<std::uint32_t> Select(int allow_chips, int allow_bonuses)
    {
        std::vector<ChipDesc> out;
        chips().SelectUsedChipTypes(out, allow_chips, allow_bonuses);
        return Types(out);
    }

    // As a member it is constructed before the fixture's constructor body runs, so its files are
    // ready for AddFile.
    GameRig rig;
};

TEST_F(ChipData, ReadsTheTableAndSetsTheBonusRanges)
{
    // These two lists hold the Ball and BonusBall entries. The special chips 30 and 31 are outside
    // them, yet GetChipDescEx finds both.
    EXPECT_EQ(chips()._chips.size(), 7u);
    EXPECT_EQ(chips()._bonus_chips.size(), 3u);
    EXPECT_EQ(chips()._multi_chip.type, 31u);
    EXPECT_EQ(chips().GetChipDescEx(31)->score, 30);
    EXPECT_EQ(chips().GetChipDescEx(30)->kind, CK_PUZZLE_BALL);
    EXPECT_EQ(chips().GetChipDescEx(99), nullptr);
    EXPECT_EQ(chips().GetChipDescEx(k_none), nullptr);
    // An amount of 0 credits nothing.
    EXPECT_EQ(chips().GetResourceCredit(6).type, 0);
    EXPECT_EQ(chips().GetResourceCredit(1).amount, 5);
    EXPECT_EQ(chips().GetResourceCredit(32).type, 0) << "special chips credit nothing";
    // The available attribute becomes a level number: chip 1 has it and opens at level 1, chip 7
    // lacks it and holds k_none.
    EXPECT_EQ(chips().GetChipDescEx(7)->bt_avail_at_level, k_none);
    EXPECT_EQ(chips().GetChipDescEx(1)->bt_avail_at_level, 1u);

    int min = 0;
    int max = 0;
    // Chip 21 credits the first bonus resource and chip 22 the next one, so these calls read back
    // the ranges of those two chips.
    user().GetResourceRange(RT_BONUS_FIRST, min, max);
    EXPECT_EQ(min, 5);
    EXPECT_EQ(max, 50);
    user().GetResourceRange(RT_BONUS_FIRST + 1, min, max);
    EXPECT_EQ(max, 200) << "a chip without a range takes 0..200";

    EXPECT_TRUE(chips().SetAmount(4, 11));
    EXPECT_EQ(chips().GetResourceCredit(4).amount, 11);
    EXPECT_FALSE(chips().SetAmount(30, 1));
}

TEST_F(ChipData, TableErrorsAreLogged)
{
    GameRig::asserts().clear();
    // The fixture has already loaded a depot, so that one is destroyed before the broken table
    // takes its place.
    data::game::DestroyChipsData();
    rig.files.AddFile("bad.xml", R"(<Balls><Ball type="1"/><Ball type="1"/>
        <BonusBall type="5"><ResCredit type="2" amount="1"/></BonusBall></Balls>)");
    data::game::CreateChipsData("bad.xml");
    EXPECT_TRUE(GameRig::Asserted("chip type 1 is missing or given twice"));
    EXPECT_TRUE(GameRig::Asserted("charges resource 2, not a bonus"));
    int min = 0;
    int max = 0;
    // Chip 5 is a bonus chip that credits resource 2, so the 0..200 a bonus gets by default must
    // not land on the city's stock.
    user().GetResourceRange(RT_STUFF, min, max);
    EXPECT_EQ(max, 9999999) << "a city resource keeps its range";
}

TEST_F(ChipData, AdventureSelectionTakesOneOfEachResourceFirst)
{
    user().SetGameMode(GM_ADVENTURE, 0);
    // Pools 0 (2, 3), 1 (1), 2 (4), 3 (5): c = 5 gives one pass of the most wanted chips.
    const std::vector<std::uint32_t> five = Select(5, 0);
    ASSERT_EQ(five.size(), 5u);
    // Chips 1, 4 and 5 each stand for a pool that credits something and come out in pool order, so
    // the list is exact. Chips 2 and 3 take the last two places in either order, hence the set.
    EXPECT_EQ(
        std::vector<std::uint32_t>(five.begin(), five.begin() + 3), (std::vector<std::uint32_t> { 1, 4, 5 }));
    EXPECT_EQ(Set(five, 3, 5), (std::set<std::uint32_t> { 2, 3 }));

    // Fewer chips than pools: nothing is most wanted, and the random fill still
    // prefers chips that credit something.
    const std::vector<std::uint32_t> three = Select(3, 0);
    EXPECT_EQ(Set(three, 0, 3), (std::set<std::uint32_t> { 1, 4, 5 }));

    // With a bonus allowed it comes last.
    const std::vector<std::uint32_t> with_bonus = Select(4, 1);
    ASSERT_EQ(with_bonus.size(), 4u);
    EXPECT_TRUE(with_bonus.back() == 21 || with_bonus.back() == 23);
}

TEST_F(ChipData, AnUrgentChipIsWantedFirstAndUseClearsItsUrgency)
{
    user().SetGameMode(GM_ADVENTURE, 0);
    // Chip 7 credits money like chip 1, so once opened it competes with it for the same pool.
    chips().SetAvailable(7);
    EXPECT_TRUE(chips().GetChipDescEx(7)->adv_urgency);
    EXPECT_EQ(chips().GetChipDescEx(7)->bt_avail_at_level, 1u);
    const std::vector<std::uint32_t> selected = Select(5, 0);
    EXPECT_EQ(selected.front(), 7u) << "before chip 1 of the same pool";
    EXPECT_FALSE(chips().GetChipDescEx(7)->adv_urgency);

    // Making it available again makes it urgent again.
    user()._adv_n_completed_levels = 0;
    chips().SetAvailable(7);
    EXPECT_TRUE(chips().GetChipDescEx(7)->adv_urgency);
}

TEST_F(ChipData, BonusChipsRotateInBlitz)
{
    user().SetBlitzDifficulty(BD_NORMAL);
    user().SetGameMode(GM_BLITZ, 0);
    user()._blz_data[BD_NORMAL].level = 3;
    chips()._last_used_bonus = 21;
    // Only 21 and 23 are eligible, so starting from 21 the bonuses run 23, 21, 23, 21.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        // Read before the selection, which overwrites it with the bonus it picks.
        const std::uint32_t last = chips()._last_used_bonus;
        const std::vector<std::uint32_t> selected = Select(4, 1);
        ASSERT_FALSE(selected.empty());
        // With equal use counts the other eligible bonus chip comes first.
        EXPECT_NE(selected.back(), last);
        EXPECT_EQ(chips()._last_used_bonus, selected.back());
        EXPECT_NE(selected.back(), 22u) << "not yet opened";
    }
}

TEST_F(ChipData, EligibilityPerMode)
{
    // Opening chip 7 at level 5 gives the rows a boundary: tourney level 4 is too early, 5 is
    // enough, and extras level 1 counts as 6.
    chips().GetChipDescEx(7)->bt_avail_at_level = 5;
    const struct {
        int mode;
        std::uint32_t level;
        bool chip_7;
    } cases[] = {
        { GM_TOURNEY, 4, false }, { GM_TOURNEY, 5, true },
        { GM_EXTRAS, 1, true }, // extras levels count six times
        { GM_NONE, k_none, true }, // with no mode every plain chip may come
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        user().SetGameMode(c.mode, 0);
        user().SetLevel(c.level, GM_NONE, 0);
        // Twenty is more than the seven plain chips in the table, so the requested count cannot
        // push an eligible chip out.
        const std::vector<std::uint32_t> all = Select(20, 0);
        EXPECT_EQ(std::count(all.begin(), all.end(), 7u), c.chip_7 ? 1 : 0);
        EXPECT_EQ(std::count(all.begin(), all.end(), 6u), c.mode == GM_NONE ? 1 : 0);
    }
}

TEST_F(ChipData, TourneyOffersOnlyItsBonus)
{
    user().SetGameMode(GM_TOURNEY, 0);
    user().SetLevel(1, GM_TOURNEY, 0);
    // This is resource 12, which chip 23 credits, so chip 21 has to stay out although it is
    // available too.
    user().SetTourneyBonus(RT_BONUS_FIRST + 2);
    std::vector<std::uint32_t> selected = Select(6, 1);
    // Five available plain chips and the tourney's bonus make six.
    ASSERT_EQ(selected.size(), 6u);
    EXPECT_EQ(selected.back(), 23u);

    // Without a bonus the tourney plays one chip kind less than five.
    user().SetTourneyBonus(RT_NONE);
    selected = Select(6, 1);
    EXPECT_EQ(selected.size(), 4u);
    EXPECT_EQ(std::count(selected.begin(), selected.end(), 23u), 0);
}

TEST_F(ChipData, MoreBonusesThanChipsIsLoggedAndCutToOne)
{
    user().SetGameMode(GM_ADVENTURE, 0);
    GameRig::asserts().clear();
    const std::vector<std::uint32_t> selected = Select(2, 3);
    EXPECT_TRUE(GameRig::Asserted("allow_bonus_types <= allow_chip_types"));
    EXPECT_EQ(selected.size(), 2u);
    // Plain chips end at 7 and bonus chips begin at 21, so the type number tells them apart. One
    // plain chip and one bonus remain.
    EXPECT_EQ(std::count_if(selected.begin(), selected.end(), [](std::uint32_t t) { return t >= 21; }), 1);

    Select(0, 0);
    EXPECT_TRUE(GameRig::Asserted("allow_chip_types > 0"));
}

TEST_F(ChipData, TheSameSeedChoosesTheSameChips)
{
    user().SetGameMode(GM_ADVENTURE, 0);
    core::random_seed(77);
    const std::vector<std::uint32_t> first = Select(4, 1);
    // The first selection has left its own state behind, such as the last bonus, which steers the
    // next choice. Without the reset the same seed could lead to other chips.
    chips().ResetToDefault();
    core::random_seed(77);
    EXPECT_EQ(Select(4, 1), first);
}

TEST_F(ChipData, SnapshotsRestoreTheAdventureState)
{
    user().SetGameMode(GM_ADVENTURE, 0);
    chips().SetAvailable(22);
    chips().SetAmount(1, 40);
    std::vector<ChipStateData> snapshot;
    chips().CreateSnapshot(snapshot);
    // The available chips: 1 to 5, and bonus chips 21, 22, 23.
    EXPECT_EQ(snapshot.size(), 8u);

    chips().ResetToDefault();
    EXPECT_EQ(chips().GetResourceCredit(1).amount, 5);
    EXPECT_FALSE(chips().GetChipDescEx(22)->adv_is_avail);
    EXPECT_EQ(chips()._last_used_bonus, k_none);

    chips().ApplySnapshot(snapshot);
    EXPECT_EQ(chips().GetResourceCredit(1).amount, 40);
    EXPECT_TRUE(chips().GetChipDescEx(22)->adv_is_avail);
    // Chip 22 was opened but not yet selected when the snapshot was taken, so it comes back still
    // urgent.
    EXPECT_TRUE(chips().GetChipDescEx(22)->adv_urgency);
}

TEST_F(ChipData, ANewBonusChipJoinsAtTheAverageUse)
{
    chips().GetChipDescEx(21)->adv_use_count = 4;
    chips().GetChipDescEx(23)->adv_use_count = 7;
    chips().SetAvailable(22);
    // 4 and 7 average 5.5 and the fraction is dropped, giving 5. Starting at 0 would leave the new
    // chip far behind the others in use.
    EXPECT_EQ(chips().GetChipDescEx(22)->adv_use_count, 5);
    EXPECT_EQ(chips().GetChipDescEx(22)->bt_use_count, 5);
}

} // namespace
} // namespace quarn::test
