// A new player's first epoch through the real program, headless, from an
// empty save folder and with no help: the levels won by board moves, every
// plan researched by its puzzle, the four constructions bought with what the
// levels brought, each in its time, the next epoch begun. The careful player
// closes the program and starts it again mid-level, in the shop and
// mid-puzzle, and each time the player it loads is the one it closed with; the
// casual player plays the epoch in one run.
#include "adventure_player.h"
#include "run_seed.h"
#include "temp_dir.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quarn::test::AdventurePlayer;
using quarn::test::PlayOneRun;
using quarn::test::TempDir;
using Style = AdventurePlayer::Style;

// The levels won by the time each construction of the first epoch is bought,
// at the most, for each player. The careful player's are the latest seen in a
// hundred runs of the board alone and ten of the program, so that a fault
// that costs the epoch a level's worth of income fails here; the casual
// player's runs vary more and are given a level more. Either buys the hut
// within two levels.
struct Purchase {
    const char* id;
    int careful;
    int casual;
};
constexpr Purchase k_purchases[] = {
    { "hut", 2, 2 },
    { "well", 3, 5 },
    { "field", 4, 6 },
    { "woodshed", 6, 8 },
};

// Played on until the next epoch's first level begins; the last level's row ends there.
bool PlayTheFirstEpoch(AdventurePlayer& player)
{
    if (!player.PlayUntil([&] { return player.User()._i_epoch >= 1 && player.InLevel(); }))
        return false;
    player.EndTable();
    return true;
}

// Every construction of the first epoch bought once, by its level.
void ExpectEachPurchaseInTime(const TempDir& dir, Style style)
{
    std::istringstream record(dir.read("player-record.txt"));
    std::string line;
    std::map<std::string, int> bought;
    while (std::getline(record, line)) {
        std::istringstream words(line);
        std::string what;
        std::string id;
        int levels = 0;
        if (words >> what >> id >> levels && what == "bought") {
            EXPECT_TRUE(bought.emplace(id, levels).second) << id << " bought twice";
        }
    }
    for (const Purchase& purchase : k_purchases) {
        const int most = style == Style::casual ? purchase.casual : purchase.careful;
        const auto found = bought.find(purchase.id);
        if (found == bought.end()) {
            ADD_FAILURE() << purchase.id << " was never bought";
            continue;
        }
        EXPECT_LE(found->second, most)
            << purchase.id << " bought after level " << found->second << ", not by level " << most;
    }
}

// The casual player's game is dealt from this seed. A seeded run goes the
// same way on any machine, however loaded (see PlayOneRun), so what the run
// is held to below is a fact of this seed's game, not a sample of the games
// that may fall short of it.
constexpr std::uint32_t k_casual_seed = 110;
// The careful player's game, left and taken up again on the way.
constexpr std::uint32_t k_careful_seed = 120;
// A casual player looks this long at each settled board before it moves, as
// the level times were calibrated with.
constexpr float k_casual_look_seconds = 5.0f;
// It sees half the board, reads it by eye and takes any move it sees one time
// in three: at least this share of its moves fall short of the solver's best
// on the board as it stands (25 of 62 on the seed played; from 29 % to 59 %
// on a dozen others). A player who sees the whole board and never misses
// falls short on almost none.
constexpr float k_casual_fewest_missed = 0.25f;
// Of the cells in play, the share it reads as they stand.
constexpr float k_casual_cells_read = 0.95f;

// The casual player's ways, from what it did: its moves come no sooner than
// its look apart (the median gap between two moves of a level: a retry or a
// bonus between them makes a gap longer, never shorter), a fair share of them
// miss the solver's best, and what it read of the boards is what they held.
void ExpectACasualPlayersWays(const TempDir& dir)
{
    std::istringstream record(dir.read("player-record.txt"));
    std::string line;
    std::vector<double> gaps;
    int moves = 0;
    int missed = 0;
    int refused = 0;
    long cells = 0;
    long read[4] = {};
    std::uint32_t last_level = 0;
    long last_clock = -1;
    while (std::getline(record, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "move") {
            std::uint32_t level = 0;
            long clock = 0;
            int miss = 0;
            int taken = 0;
            if (!(words >> level >> clock >> miss >> taken))
                continue;
            ++moves;
            missed += miss;
            refused += taken == 0 ? 1 : 0;
            if (level == last_level && last_clock >= 0)
                gaps.push_back(static_cast<double>(clock - last_clock) / 1000.0);
            last_level = level;
            last_clock = clock;
        } else if (what == "sight") {
            long n = 0;
            long kinds = 0;
            long goals = 0;
            long ice = 0;
            long locks = 0;
            if (words >> n >> kinds >> goals >> ice >> locks) {
                cells += n;
                read[0] += kinds;
                read[1] += goals;
                read[2] += ice;
                read[3] += locks;
            }
        }
    }
    ASSERT_FALSE(gaps.empty()) << "no two moves on one board";
    std::sort(gaps.begin(), gaps.end());
    EXPECT_GE(gaps[gaps.size() / 2], k_casual_look_seconds) << "the median gap between two moves";
    EXPECT_GE(static_cast<float>(missed), k_casual_fewest_missed * static_cast<float>(moves))
        << missed << " of " << moves << " moves missed the best";
    ASSERT_GT(cells, 0) << "the player never looked at a board";
    const char* const names[] = { "chips", "goal layers", "ice", "locks" };
    for (int k = 0; k < 4; ++k) {
        EXPECT_GE(static_cast<float>(read[k]), k_casual_cells_read * static_cast<float>(cells))
            << names[k] << " read as they stand in " << read[k] << " of " << cells << " cells";
    }
    std::printf(
        "casual player: %d moves (%d turned down), %d missed the best, median gap %.1f s; read %ld of "
        "%ld cells' chips, %ld goal layers\n",
        moves, refused, missed, gaps[gaps.size() / 2], read[0], cells, read[1]);
}

TEST(FirstEpoch, ANewPlayerBuildsTheFirstEpochWithWhatTheLevelsBring)
{
    TempDir dir;
    const std::string folder = dir.path();
    // One game, as the casual player's: the purchases' levels are facts of it.
    const std::uint32_t seed = k_careful_seed;
    std::printf("seed %u\n", seed);
    quarn::test::AdventureTable::PrintHeader(stdout);

    // A fresh adventure, the first level begun and left mid-way.
    ASSERT_EQ(PlayOneRun(
                  folder,
                  [&dir](AdventurePlayer& player) {
                      if (player.User()._adv_is_started || player.User().GetConstructionBoughtCount() != 0)
                          return player.Fail("not a fresh player");
                      if (!player.PlayUntil([&] { return player.moves >= 4 && player.AtRestToLeave(); }))
                          return false;
                      dir.write("board.txt", player.BoardPicture());
                      return true;
                  },
                  Style::careful, quarn::test::PartSeed(seed, 0)),
        0);
    std::string closed = dir.read("closed.txt");

    // The same board again; played on until the first construction is bought,
    // and left in the shop.
    ASSERT_EQ(PlayOneRun(
                  folder,
                  [&dir](AdventurePlayer& player) {
                      if (!player.PlayUntil([&] { return player.AtRest(); }))
                          return false;
                      if (player.BoardPicture() != dir.read("board.txt"))
                          return player.Fail("another board than the one left:" + dir.read("board.txt")
                              + "\nagainst" + player.BoardPicture());
                      return player.PlayUntil([&] { return player.bought >= 1 && player.InShopMain(); });
                  },
                  Style::careful, quarn::test::PartSeed(seed, 1)),
        0);
    EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed mid-level";
    closed = dir.read("closed.txt");

    // Back in the shop; left with the next plan's puzzle open.
    ASSERT_EQ(PlayOneRun(
                  folder,
                  [](AdventurePlayer& player) {
                      player.before_puzzle = [] { return true; };
                      return player.PlayUntil([&] { return player.paused; });
                  },
                  Style::careful, quarn::test::PartSeed(seed, 2)),
        0);
    EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed in the shop";
    closed = dir.read("closed.txt");

    // Every construction of the epoch bought, and the next epoch's first level begun.
    ASSERT_EQ(PlayOneRun(folder, PlayTheFirstEpoch, Style::careful, quarn::test::PartSeed(seed, 3)), 0);
    EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed mid-puzzle";
    const std::string last = dir.read("closed.txt");
    for (const char* id : { "hut", "well", "field", "woodshed" })
        EXPECT_NE(last.find(std::string(id) + " plan 1 bought 1"), std::string::npos) << id << "\n" << last;
    EXPECT_NE(last.find("epoch 1 "), std::string::npos) << last;
    ExpectEachPurchaseInTime(dir, Style::careful);
}

TEST(FirstEpoch, ACasualPlayerBuildsTheFirstEpochInTime)
{
    TempDir dir;
    std::printf("seed %u\n", k_casual_seed);
    quarn::test::AdventureTable::PrintHeader(stdout);
    ASSERT_EQ(
        PlayOneRun(dir.path(), PlayTheFirstEpoch, Style::casual, quarn::test::PartSeed(k_casual_seed, 0)), 0);
    ExpectEachPurchaseInTime(dir, Style::casual);
    ExpectACasualPlayersWays(dir);
}

// A beginner (scripts/play-adventure.sh --beginner, eight runs on their own
// seeds) finishes the first epoch: before the city stands the last life lost
// ends the adventure, so no level of the epoch may cost it more than one life.
TEST(FirstEpoch, DISABLED_ABeginnerFinishesTheFirstEpoch)
{
    TempDir dir;
    const std::uint32_t seed = quarn::test::NextRunSeed();
    quarn::test::AdventureTable::PrintHeader(stdout);
    EXPECT_EQ(PlayOneRun(dir.path(), PlayTheFirstEpoch, Style::beginner, quarn::test::PartSeed(seed, 0)), 0)
        << "the beginner could not finish the first epoch";
    std::istringstream record(dir.read("player-record.txt"));
    std::string line;
    while (std::getline(record, line)) {
        std::istringstream words(line);
        std::string what;
        int level = 0;
        int plays = 0;
        words >> what >> level >> plays;
        if (what == "won")
            EXPECT_LE(plays, 2) << "level " << level << " cost the beginner " << plays - 1 << " lives";
        else if (what == "out")
            ADD_FAILURE() << line;
    }
}

} // namespace
