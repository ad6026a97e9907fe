#pragma once

#include "board_player.h"
#include "careful_player.h"
#include "quarn/core/random.h"
#include "velmora/board/gamefield/game_field.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace quarn::test {

// A person who plays for fun rather than a solver: looks at the board a while
// after it settles, takes in only a share of it and does not always buy extra
// time. Each move it looks over a random half of the rows and takes the best
// move it sees there, weighed as the careful player weighs them (or, when
// those rows offer none, the best of the whole board); one move in three it
// takes any move it happens to see first. It uses a charged bonus only where
// it plainly breaks part of the goal. Its dice are the game's own random
// numbers, as the careful player's ties are.
class CasualPlayer : public BoardPlayer {
public:
    static constexpr float k_think = 5.0f;
    // One move in this many is a move the player happens to see, not the best.
    static constexpr int k_offhand_move_one_in = 3;
    // One offer of extra time in this many is bought; the others are turned down.
    static constexpr int k_extra_time_one_in = 2;
    // A beginner looks longer and takes the first move it sees more often.
    static constexpr float k_beginner_think = 8.0f;
    static constexpr int k_beginner_offhand_move_one_in = 2;

    CasualPlayer() = default;
    CasualPlayer(float think, int offhand_move_one_in)
        : _think(think)
        , _offhand_move_one_in(offhand_move_one_in)
    {
    }

    bool Pick(CGameField& field, Choice& out) override
    {
        CarefulPlayer::Moves(field, _moves);
        if (_moves.empty())
            return false;
        if (core::random_int(1, _offhand_move_one_in) == 1) {
            out = _moves[static_cast<std::size_t>(core::random_int(0, static_cast<int>(_moves.size()) - 1))];
            return true;
        }
        return _eye.PickIn(field, HalfTheRows(field.Chips().GetHeight()), out) || _eye.Pick(field, out);
    }
    float Think() const override { return _think; }
    bool BuysExtraTime() override { return core::random_int(1, k_extra_time_one_in) == 1; }
    bool WaitsForAPlainTarget() const override { return true; }

private:
    // Half the rows (the larger half of an odd count), drawn at random, a bit a row.
    std::uint32_t HalfTheRows(int height)
    {
        _rows.clear();
        for (int row = 0; row < height; ++row)
            _rows.push_back(row);
        std::uint32_t seen = 0;
        for (int k = 0; k < (height + 1) / 2; ++k) {
            const int pick = core::random_int(k, height - 1);
            std::swap(_rows[static_cast<std::size_t>(k)], _rows[static_cast<std::size_t>(pick)]);
            seen |= 1u << _rows[static_cast<std::size_t>(k)];
        }
        return seen;
    }

    float _think = k_think;
    int _offhand_move_one_in = k_offhand_move_one_in;
    CarefulPlayer _eye; // weighs the moves it sees as the careful player does
    std::vector<BoardPlayer::Choice> _moves;
    std::vector<int> _rows;
};

} // namespace quarn::test
