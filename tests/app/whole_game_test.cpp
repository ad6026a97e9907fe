// The whole adventure through the real program, headless, as a new player
// plays it from an empty save folder with no help: every level, every plan
// and every construction, until the game-complete dialog sends the player
// back to the menu. It takes the better part of an hour, so it runs only from
// scripts/play-adventure.sh, which prints its table, a line a level.
#include "adventure_player.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::test::AdventurePlayer;
using quarn::test::PlayOneRun;
using quarn::test::TempDir;

TEST(WholeGame, DISABLED_ANewPlayerFinishesTheAdventure)
{
    TempDir dir;
    const std::string folder = dir.path();
    quarn::test::AdventureTable::PrintHeader(stdout);

    // The program is closed and started again at a few points on the way: in
    // a level, in the shop and in a plan's puzzle, each in a later epoch.
    enum class Stop { mid_level, in_shop, mid_puzzle, end };
    const Stop stops[] = { Stop::mid_level, Stop::in_shop, Stop::mid_puzzle, Stop::mid_level, Stop::in_shop,
        Stop::mid_puzzle, Stop::end };
    std::string closed;
    std::uint32_t epoch = 0;
    bool resumes_level = false;
    for (const Stop stop : stops) {
        SCOPED_TRACE(
            "run " + std::to_string(static_cast<int>(stop)) + " from epoch " + std::to_string(epoch + 1));
        ASSERT_EQ(PlayOneRun(folder,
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
                      }),
            0);
        if (!closed.empty()) {
            EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed";
        }
        closed = dir.read("closed.txt");
        resumes_level = stop == Stop::mid_level;
        ++epoch; // the next stop comes in the next epoch
    }
    EXPECT_EQ(dir.read("complete.txt"), "1");
}

} // namespace
