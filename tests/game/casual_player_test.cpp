// The casual player's pick on small boards whose two moves are known: a best
// one, which breaks goal layers, and a lesser one. How often it takes the
// lesser tells which part of the board it looked over.
#include "casual_player.h"
#include "field_rig.h"
#include "quarn/core/random.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

using Choice = BoardPlayer::Choice;

struct BoardCase {
    const char* name;
    std::vector<std::string> rows;
    Choice best;
    Choice lesser;
    // The share of looks whose rows leave the best move out: each look takes
    // in a random two of the three rows.
    float best_out_of_sight;
};

const BoardCase k_boards[] = {
    { "the best move in the top row, the lesser in the bottom one",
        { "a1 a1 b1 a e f", "c d e f b d", "e f c c d c" }, { 2, 3 }, { 16, 17 }, 1.0f / 3.0f },
    { "the best move across the top two rows, the lesser in the bottom one",
        { "a1 a1 b1 d e f", "c d a f b d", "e f c c d c" }, { 2, 8 }, { 16, 17 }, 0.0f },
};

struct PlayerCase {
    const char* name;
    float think;
    int offhand_move_one_in;
};

const PlayerCase k_players[] = {
    { "the casual player", CasualPlayer::k_think, CasualPlayer::k_offhand_move_one_in },
    { "the beginner", CasualPlayer::k_beginner_think, CasualPlayer::k_beginner_offhand_move_one_in },
};

// Picks on one board from one seed of the game's dice, and how near their
// share must come to the habits' own.
constexpr int k_looks = 600;
constexpr int k_seed = 4242;
constexpr float k_share_tolerance = 0.07f;

bool Same(const Choice& a, const Choice& b)
{
    return a.first == b.first && a.second == b.second;
}

class CasualPlayerPick : public ::testing::Test {
protected:
    ~CasualPlayerPick() override { core::random_seed(0); }

    FieldRig _rig;
};

// An offhand move is any move seen, the lesser one half the time; any other
// move is the best of the rows looked over, the lesser one only where those
// rows leave the best out. A player who weighs the whole board takes the
// lesser move on its offhand moves alone.
TEST_F(CasualPlayerPick, TakesTheBestMoveOfTheRowsItLooksOverOrNowAndThenAnyMove)
{
    for (const BoardCase& board : k_boards) {
        SCOPED_TRACE(board.name);
        ASSERT_TRUE(_rig.Load(board.rows));
        BoardSight sight;
        CarefulPlayer::Look(*_rig.field, sight);
        std::vector<Choice> moves;
        CasualPlayer::SeenMoves(sight, moves);
        ASSERT_EQ(moves.size(), 2u);
        ASSERT_TRUE(Same(moves[0], board.best) && Same(moves[1], board.lesser))
            << "the board offers other moves";
        for (const PlayerCase& who : k_players) {
            SCOPED_TRACE(who.name);
            CasualPlayer player(who.think, who.offhand_move_one_in);
            core::random_seed(k_seed);
            int lesser = 0;
            for (int look = 0; look < k_looks; ++look) {
                Choice out;
                ASSERT_TRUE(player.Pick(*_rig.field, out));
                ASSERT_TRUE(Same(out, board.best) || Same(out, board.lesser))
                    << "took " << out.first << "-" << out.second;
                lesser += Same(out, board.lesser) ? 1 : 0;
            }
            const float offhand = 1.0f / static_cast<float>(who.offhand_move_one_in);
            const float expected = offhand / 2.0f + (1.0f - offhand) * board.best_out_of_sight;
            EXPECT_NEAR(static_cast<float>(lesser) / k_looks, expected, k_share_tolerance)
                << lesser << " of " << k_looks << " looks took the lesser move";
        }
    }
}

} // namespace
} // namespace quarn::test
