#pragma once

#include "board_player.h"
#include "board_sight.h"
#include "careful_player.h"
#include "quarn/core/random.h"
#include "velmora/board/gamefield/game_field.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace quarn::test {

// A person who plays for fun rather than a solver: looks at the board a while
// after it settles, takes in only a share of it and does not always buy extra
// time. It plays from what it has seen of the board (See; the board itself
// where nothing is drawn, as on the board alone) and finds its moves there
// itself: the swaps that make a line of three among the chips it made out,
// and the bomb chips it saw. What it misread it misplays or misses, and a
// swap the game refuses is a wasted click. One move in three it takes any of
// the moves it sees, anywhere on the board, drawn at random; the others it
// looks over a random half of the rows and takes the best move it sees there,
// weighed as the careful player weighs them (or, when those rows offer none,
// the best of the whole board).
// It uses a charged bonus only where it plainly breaks part of the goal. Its
// dice are the game's own random numbers, as the careful player's ties are.
class CasualPlayer : public BoardPlayer {
public:
    static constexpr float k_think = 5.0f;
    // One move in this many is any move the player sees, drawn at random.
    static constexpr int k_offhand_move_one_in = 3;
    // One offer of extra time in this many is bought; the others are turned down.
    static constexpr int k_extra_time_one_in = 2;
    // A beginner looks longer and takes a move at random more often.
    static constexpr float k_beginner_think = 8.0f;
    static constexpr int k_beginner_offhand_move_one_in = 2;

    CasualPlayer() = default;
    CasualPlayer(float think, int offhand_move_one_in)
        : _think(think)
        , _offhand_move_one_in(offhand_move_one_in)
    {
    }

    // What the player saw of the settled board, for its next move; kept by
    // the caller until then.
    void See(const BoardSight& sight) { _seen = &sight; }

    bool Pick(CGameField& field, Choice& out) override
    {
        if (!_seen) {
            CarefulPlayer::Look(field, _own);
            _seen = &_own;
        }
        const BoardSight& sight = *_seen;
        _seen = nullptr;
        SeenMoves(sight, _moves);
        _moves.erase(std::remove_if(_moves.begin(), _moves.end(),
                         [this](const Choice& move) {
                             return std::any_of(_refused.begin(), _refused.end(), [&](const Choice& refused) {
                                 return refused.first == move.first && refused.second == move.second;
                             });
                         }),
            _moves.end());
        if (_moves.empty())
            return false;
        if (core::random_int(1, _offhand_move_one_in) == 1) {
            out = _moves[static_cast<std::size_t>(core::random_int(0, static_cast<int>(_moves.size()) - 1))];
            return true;
        }
        return _eye.PickAmong(sight, _moves, HalfTheRows(sight.height), out)
            || _eye.PickAmong(sight, _moves, CarefulPlayer::k_every_row, out);
    }

    // What came of the move: a swap the game turned down (the chips swapped
    // back) is not tried again until a move has gone through.
    void Answered(const Choice& move, bool taken)
    {
        if (taken)
            _refused.clear();
        else
            _refused.push_back(move);
    }

    // The moves among what was seen, in cell order: each swap of two free
    // chips that lines up three, and each free bomb chip.
    static void SeenMoves(const BoardSight& sight, std::vector<Choice>& out)
    {
        out.clear();
        for (std::uint32_t cell = 0; cell < sight.Cells(); ++cell) {
            if (!Free(sight, cell))
                continue;
            if (CarefulPlayer::KindOf(sight.chips[cell]) == CK_BOMB_BALL)
                out.push_back({ cell, k_none });
            const int x = static_cast<int>(cell) % sight.width;
            const int y = static_cast<int>(cell) / sight.width;
            for (const auto& [dx, dy] : { std::pair { 1, 0 }, { 0, 1 } }) {
                const std::uint32_t other = At(sight, x + dx, y + dy);
                if (other != k_none && Free(sight, other) && Lines(sight, cell, other))
                    out.push_back({ cell, other });
            }
        }
    }

    float Think() const override { return _think; }
    bool BuysExtraTime() override { return core::random_int(1, k_extra_time_one_in) == 1; }
    bool WaitsForAPlainTarget() const override { return true; }

private:
    // A chip seen with nothing holding it: no lock, no ice.
    static bool Free(const BoardSight& sight, std::uint32_t cell)
    {
        return sight.chips[cell] != k_none && sight.locks[cell] == 0 && sight.ice[cell] == 0;
    }
    static std::uint32_t At(const BoardSight& sight, int x, int y)
    {
        return x >= 0 && y >= 0 && x < sight.width && y < sight.height
            ? static_cast<std::uint32_t>(x + y * sight.width)
            : k_none;
    }
    // The colour a chip matches with: k_none for one that matches nothing (a
    // bomb chip), k_any for the multi chip.
    static std::uint32_t Colour(std::uint32_t type)
    {
        const ChipKind kind = CarefulPlayer::KindOf(type);
        return type == k_none || kind == CK_BOMB_BALL ? k_none : kind == CK_MULTI_BALL ? k_any : type;
    }
    // The chips a and b swapped line up three through either.
    static bool Lines(const BoardSight& sight, std::uint32_t a, std::uint32_t b)
    {
        const auto colour_at = [&](std::uint32_t cell) {
            const std::uint32_t shown = cell == a ? b : cell == b ? a : cell;
            return shown == k_none ? k_none : Colour(sight.Playing(shown));
        };
        for (const std::uint32_t cell : { a, b }) {
            const int x = static_cast<int>(cell) % sight.width;
            const int y = static_cast<int>(cell) / sight.width;
            for (const auto& [dx, dy] : { std::pair { 1, 0 }, { 0, 1 } }) {
                const auto along = [&](int k) { return colour_at(At(sight, x + k * dx, y + k * dy)); };
                // A multi chip takes the colour of the line beside it.
                const std::uint32_t own = along(0);
                for (const std::uint32_t colour :
                    { own, own == k_any ? along(-1) : k_none, own == k_any ? along(1) : k_none }) {
                    if (colour == k_none || colour == k_any)
                        continue;
                    const auto joins = [&](int k) { return along(k) == colour || along(k) == k_any; };
                    int run = 1;
                    for (int k = 1; joins(k); ++k)
                        ++run;
                    for (int k = -1; joins(k); --k)
                        ++run;
                    if (run >= 3)
                        return true;
                }
            }
        }
        return false;
    }
    static constexpr std::uint32_t k_any = 0xfffffffeu;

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
    const BoardSight* _seen = nullptr;
    std::vector<Choice> _refused; // since the last move that went through
    BoardSight _own; // the board itself, where nothing is drawn
};

} // namespace quarn::test
