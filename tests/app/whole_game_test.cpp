// The whole adventure through the real program, headless, as a new player
// plays it from an empty save folder with no help: every level, every plan
// and every construction, until the game-complete dialog sends the player
// back to the menu. The careful player's run takes the better part of an
// hour and the casual player's longer, so they run only from
// scripts/play-adventure.sh and scripts/play-casual-adventure.sh, which print
// the table, a line a level, and what the run came to against what the
// economy promises each player.
#include "adventure_player.h"
#include "run_seed.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using quarn::test::AdventurePlayer;
using quarn::test::PlayOneRun;
using quarn::test::TempDir;
using Style = AdventurePlayer::Style;

// What a run came to, read from the player's record.
struct Outcome {
    int levels = 0; // levels won
    int first_tries = 0; // of them won on the first play
    int first_purchase = 0; // the levels won by the first purchase
    int all_built = 0; // and by the last construction's
    int bought = 0;
    bool out_of_lives = false;
};

Outcome ReadRecord(const TempDir& dir)
{
    Outcome outcome;
    std::istringstream record(dir.read("player-record.txt"));
    std::string line;
    while (std::getline(record, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "won") {
            int level = 0;
            int tries = 0;
            words >> level >> tries;
            ++outcome.levels;
            outcome.first_tries += tries == 1 ? 1 : 0;
        } else if (what == "bought") {
            std::string id;
            int levels = 0;
            words >> id >> levels;
            if (outcome.bought++ == 0)
                outcome.first_purchase = levels;
            outcome.all_built = levels;
        } else if (what == "out") {
            outcome.out_of_lives = true;
        }
    }
    return outcome;
}

void PlayTheAdventure(Style style)
{
    TempDir dir;
    const std::string folder = dir.path();
    const std::uint32_t seed = quarn::test::NextRunSeed();
    quarn::test::AdventureTable::PrintHeader(stdout);

    // The program is closed and started again at a few points on the way: in
    // a level, in the shop and in a plan's puzzle, each in a later epoch.
    enum class Stop { mid_level, in_shop, mid_puzzle, end };
    const Stop stops[] = { Stop::mid_level, Stop::in_shop, Stop::mid_puzzle, Stop::mid_level, Stop::in_shop,
        Stop::mid_puzzle, Stop::end };
    std::string closed;
    std::uint32_t epoch = 0;
    bool resumes_level = false;
    int part = 0;
    for (const Stop stop : stops) {
        SCOPED_TRACE(
            "run " + std::to_string(static_cast<int>(stop)) + " from epoch " + std::to_string(epoch + 1));
        ASSERT_EQ(PlayOneRun(
                      folder,
                      [&](AdventurePlayer& player) {
                          if (resumes_level) {
                              if (!player.PlayUntil([&] { return player.AtRest(); }))
                                  return false;
                              if (player.BoardPicture() != dir.read("board.txt"))
                                  return player.Fail("another board than the one left:"
                                      + dir.read("board.txt") + "\nagainst" + player.BoardPicture());
                          }
                          if (!player.PlayUntil([&] { return player.User()._i_epoch >= epoch; }))
                              return false;
                          switch (stop) {
                          case Stop::mid_level: {
                              const int moves = player.moves;
                              if (!player.PlayUntil(
                                      [&] { return player.moves >= moves + 5 && player.AtRestToLeave(); }))
                                  return false;
                              dir.write("board.txt", player.BoardPicture());
                              return true;
                          }
                          case Stop::in_shop: {
                              const int bought = player.bought;
                              return player.PlayUntil(
                                  [&] { return player.bought > bought && player.InShopMain(); });
                          }
                          case Stop::mid_puzzle:
                              player.before_puzzle = [] { return true; };
                              return player.PlayUntil([&] { return player.paused; });
                          case Stop::end:
                              if (!player.PlayUntil([&] {
                                      return player.AdventureCompleted()
                                          && player.game->GetState() == CGame::state_menu;
                                  }))
                                  return false;
                              player.EndTable();
                              dir.write("complete.txt", "1");
                              return true;
                          }
                          return false;
                      },
                      style, quarn::test::PartSeed(seed, part++)),
            0);
        if (!closed.empty()) {
            EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed";
        }
        closed = dir.read("closed.txt");
        resumes_level = stop == Stop::mid_level;
        ++epoch; // the next stop comes in the next epoch
    }
    EXPECT_EQ(dir.read("complete.txt"), "1");

    const Outcome outcome = ReadRecord(dir);
    std::printf("%d of %d levels won on the first play; %d constructions bought, the first after level %d, "
                "the last after level %d; %s\n",
        outcome.first_tries, outcome.levels, outcome.bought, outcome.first_purchase, outcome.all_built,
        outcome.out_of_lives ? "ran out of lives" : "never ran out of lives");
    EXPECT_LE(outcome.first_purchase, 2) << "the first construction within two levels";
    if (style == Style::casual) {
        EXPECT_LE(outcome.all_built, 38) << "every construction by level 38";
        EXPECT_GE(outcome.first_tries * 5, outcome.levels * 4) << "four levels in five won on the first play";
        EXPECT_FALSE(outcome.out_of_lives);
    } else {
        EXPECT_GE(outcome.all_built, 26) << "the careful player still meets a challenge";
    }
}

TEST(WholeGame, DISABLED_ANewPlayerFinishesTheAdventure)
{
    PlayTheAdventure(Style::careful);
}

TEST(WholeGame, DISABLED_ACasualPlayerFinishesTheAdventure)
{
    PlayTheAdventure(Style::casual);
}

} // namespace
