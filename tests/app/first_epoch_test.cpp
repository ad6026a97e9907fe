// A new player's first epoch through the real program, headless, from an
// empty save folder and with no help: the levels won by board moves, every
// plan researched by its puzzle, the four constructions bought with what the
// levels brought, the next epoch begun. The program is closed and started
// again mid-level, in the shop and mid-puzzle, and each time the player it
// loads is the one it closed with.
#include "adventure_player.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::test::AdventurePlayer;
using quarn::test::PlayOneRun;
using quarn::test::TempDir;

TEST(FirstEpoch, ANewPlayerBuildsTheFirstEpochWithWhatTheLevelsBring)
{
    TempDir dir;
    const std::string folder = dir.path();
    quarn::test::AdventureTable::PrintHeader(stdout);

    // A fresh adventure, the first level begun and left mid-way.
    ASSERT_EQ(PlayOneRun(folder,
                  [&dir](AdventurePlayer& player) {
                      if (player.User()._adv_is_started || player.User().GetConstructionBoughtCount() != 0)
                          return player.Fail("not a fresh player");
                      if (!player.PlayUntil([&] { return player.moves >= 4 && player.AtRestToLeave(); }))
                          return false;
                      dir.write("board.txt", player.BoardPicture());
                      return true;
                  }),
        0);
    std::string closed = dir.read("closed.txt");

    // The same board again; played on until the first construction is bought,
    // and left in the shop.
    ASSERT_EQ(PlayOneRun(folder,
                  [&dir](AdventurePlayer& player) {
                      if (!player.PlayUntil([&] { return player.AtRest(); }))
                          return false;
                      if (player.BoardPicture() != dir.read("board.txt"))
                          return player.Fail("another board than the one left:" + dir.read("board.txt")
                              + "\nagainst" + player.BoardPicture());
                      if (!player.PlayUntil([&] { return player.bought >= 1 && player.InShopMain(); }))
                          return false;
                      dir.write("first_buy.txt", std::to_string(player.User()._adv_n_completed_levels));
                      return true;
                  }),
        0);
    EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed mid-level";
    closed = dir.read("closed.txt");
    EXPECT_LE(std::stoi(dir.read("first_buy.txt")), 3)
        << "the first construction within the first three levels";

    // Back in the shop; left with the next plan's puzzle open.
    ASSERT_EQ(PlayOneRun(folder,
                  [](AdventurePlayer& player) {
                      player.before_puzzle = [] { return true; };
                      return player.PlayUntil([&] { return player.paused; });
                  }),
        0);
    EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed in the shop";
    closed = dir.read("closed.txt");

    // Every construction of the epoch bought, and the next epoch's first level begun.
    ASSERT_EQ(PlayOneRun(folder,
                  [](AdventurePlayer& player) {
                      return player.PlayUntil(
                          [&] { return player.User()._i_epoch >= 1 && player.InLevel(); });
                  }),
        0);
    EXPECT_EQ(dir.read("loaded.txt"), closed) << "the player loaded is the one closed mid-puzzle";
    const std::string last = dir.read("closed.txt");
    for (const char* id : { "hut", "well", "field", "woodshed" })
        EXPECT_NE(last.find(std::string(id) + " plan 1 bought 1"), std::string::npos) << id << "\n" << last;
    EXPECT_NE(last.find("epoch 1 "), std::string::npos) << last;
}

} // namespace
