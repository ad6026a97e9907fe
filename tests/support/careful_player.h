#pragma once

#include "board_player.h"
#include "board_sight.h"
#include "quarn/core/random.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace quarn::test {

// Picks a move the way a careful player does: looks at every swap the board
// offers (and every bomb chip it could set off) and takes the one that breaks
// the most of what stands between it and the goal: puzzle layers first, then
// ice, locks and long lines, lower on the board when all else is equal. Ties go
// to the game's own random numbers, so a seed plays a level one way only. It
// moves soon after the board settles, always buys extra time it can pay for
// and uses a bonus as soon as it is charged.
class CarefulPlayer : public BoardPlayer {
public:
    // Seconds it looks at a settled board before moving, as the careful
    // player's runs were measured with.
    static constexpr float k_think = 2.5f;
    static constexpr std::uint32_t k_every_row = ~0u;

    bool Pick(CGameField& field, Choice& out) override { return PickIn(field, k_every_row, out); }
    float Think() const override { return k_think; }
    bool BuysExtraTime() override { return true; }
    bool WaitsForAPlainTarget() const override { return false; }

    // The best of the moves that touch one of the rows (a bit a row); false
    // without one there.
    bool PickIn(CGameField& field, std::uint32_t rows, Choice& out)
    {
        Moves(field, _moves);
        if (_moves.empty())
            return false;
        Look(field, _sight);
        return PickAmong(_sight, _moves, rows, out);
    }

    // The best of the moves that touch one of the rows, weighed by what the
    // sight holds of the board; false without one there.
    bool PickAmong(const BoardSight& sight, const std::vector<Choice>& moves, std::uint32_t rows, Choice& out)
    {
        Prepare(sight);
        out = {};
        float best = -1e9f;
        for (const Choice& move : moves) {
            if (!Touches(move, rows))
                continue;
            Consider(Value(move), move, best, out);
        }
        return out.first != k_none;
    }

    // The worth of the best move the settled board offers and of the chosen
    // one, as the board itself stands, without the dice: how far a move falls
    // short of the solver's. False when the board offers no move.
    bool Weigh(CGameField& field, const Choice& chosen, float& best, float& value)
    {
        Moves(field, _moves);
        if (_moves.empty())
            return false;
        Look(field, _sight);
        Prepare(_sight);
        best = -1e9f;
        for (const Choice& move : _moves)
            best = std::max(best, Value(move));
        value = Value(chosen);
        return true;
    }

    // The board as the game holds it: each chip that can take part in a match
    // or be set off, the goal layers, the ice and the locks.
    static void Look(const CGameField& field, BoardSight& out)
    {
        const CChipsField& chips = field.Chips();
        out.Reset(chips.GetWidth(), chips.GetHeight());
        for (std::uint32_t cell = 0; cell < out.Cells(); ++cell) {
            if (chips.IsSuitableForMatch(cell) || chips.HasBombChip(cell))
                out.chips[cell] = chips.GetChipType(cell);
            out.goals[cell] = field.Tiles().GetPuzzlesLeft(cell);
            out.ice[cell] = chips.GetFreezes(cell);
            out.locks[cell] = chips.GetLocks(cell);
        }
    }

    // The kind of a chip type, as the chips' table tells it.
    static ChipKind KindOf(std::uint32_t type)
    {
        const ChipDescEx* desc
            = type != k_none && data::game::chips.avail() ? data::game::chips->GetChipDescEx(type) : nullptr;
        return desc ? desc->kind : CK_BALL;
    }

    // Every move the settled board offers, in cell order: each swap that makes
    // a line and each bomb chip that a click sets off.
    static void Moves(CGameField& field, std::vector<Choice>& out)
    {
        out.clear();
        const CChipsField& chips = field.Chips();
        if (field.GetAvailableMovesCount() == 0 && chips.GetBombsOnField() == 0)
            return;
        for (std::uint32_t cell = 0; cell < chips.GetCellCount(); ++cell) {
            const std::uint32_t bits = chips.Matches().GetMoveBits(cell);
            const struct {
                std::uint32_t bit;
                int dx;
                int dy;
            } partners[] = { { CMatchFinder::k_move_right, 1, 0 }, { CMatchFinder::k_move_down, 0, 1 } };
            for (const auto& p : partners) {
                if ((bits & p.bit) != 0)
                    out.push_back({ cell, chips.Neighbour(cell, p.dx, p.dy) });
            }
            if (chips.HasBombChip(cell) && chips.IsSelectable(cell))
                out.push_back({ cell, k_none });
        }
    }

private:
    static constexpr std::uint32_t k_multi = 0xfffffffeu;

    bool Touches(const Choice& move, std::uint32_t rows) const
    {
        for (const std::uint32_t cell : { move.first, move.second }) {
            if (cell != k_none && (rows >> (cell / static_cast<std::uint32_t>(_width)) & 1u) != 0)
                return true;
        }
        return false;
    }

    void Consider(float value, Choice choice, float& best, Choice& out) const
    {
        value += core::random_float(0.0f, 0.5f);
        if (value > best) {
            best = value;
            out = choice;
        }
    }

    float Value(const Choice& move)
    {
        return move.second == k_none ? BlastValue(move.first) - 4.0f : SwapValue(move.first, move.second);
    }

    void Prepare(const BoardSight& sight)
    {
        _width = sight.width;
        _height = sight.height;
        const std::uint32_t cells = sight.Cells();
        _types.assign(cells, k_none);
        _grows.assign(cells, false);
        for (std::uint32_t cell = 0; cell < cells; ++cell) {
            const std::uint32_t chip = sight.Playing(cell);
            const ChipKind kind = KindOf(chip);
            if (chip != k_none && kind != CK_BOMB_BALL)
                _types[cell] = kind == CK_MULTI_BALL ? k_multi : chip;
            _grows[cell] = chip != k_none && kind == CK_PUZZLE_BALL;
        }
        _puzzles = sight.goals;
        _ice = sight.ice;
        _locks = sight.locks;
    }

    std::uint32_t At(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < _width && y < _height ? static_cast<std::uint32_t>(x + y * _width)
                                                             : k_none;
    }
    bool Joins(std::uint32_t cell, std::uint32_t type) const
    {
        return cell != k_none && _types[cell] != k_none && (_types[cell] == type || _types[cell] == k_multi);
    }

    // What breaking the cell is worth to the goal.
    float CellValue(std::uint32_t cell) const
    {
        return (_puzzles[cell] > 0 ? 10.0f : 0.0f) + (_locks[cell] > 0 ? 4.0f : 0.0f) + 1.0f;
    }

    // The line of the type through the cell along (dx, dy): its cells, when three or more.
    void Line(std::uint32_t cell, std::uint32_t type, int dx, int dy, std::vector<std::uint32_t>& out) const
    {
        const int x = static_cast<int>(cell) % _width;
        const int y = static_cast<int>(cell) / _width;
        int back = 0;
        while (Joins(At(x - (back + 1) * dx, y - (back + 1) * dy), type))
            ++back;
        int ahead = 0;
        while (Joins(At(x + (ahead + 1) * dx, y + (ahead + 1) * dy), type))
            ++ahead;
        if (back + ahead + 1 < 3)
            return;
        for (int k = -back; k <= ahead; ++k)
            out.push_back(At(x + k * dx, y + k * dy));
    }

    float SwapValue(std::uint32_t a, std::uint32_t b)
    {
        std::swap(_types[a], _types[b]);
        float value = 0.0f;
        for (const std::uint32_t cell : { a, b }) {
            const std::uint32_t type = _types[cell];
            if (type == k_none || type == k_multi)
                continue;
            for (const auto& [dx, dy] : { std::pair { 1, 0 }, { 0, 1 } }) {
                _line.clear();
                Line(cell, type, dx, dy, _line);
                if (_line.empty())
                    continue;
                value += static_cast<float>(_line.size() >= 5 ? 8 : _line.size() == 4 ? 2 : 0);
                std::uint32_t lowest = 0;
                for (const std::uint32_t c : _line) {
                    // A puzzle chip the player matches lays a layer where it stands, or
                    // keeps the one there: only clearing it away is worth anything.
                    value += !_grows[c] ? CellValue(c) : _puzzles[c] > 0 ? 1.0f : -12.0f;
                    if (_types[c] == k_multi)
                        value += CrossValue(c);
                    lowest = std::max(lowest, c);
                }
                // A chip that falls three cells straight onto ice breaks a layer of it.
                const std::uint32_t under = lowest + static_cast<std::uint32_t>(_width);
                if (dy == 1 && under < _ice.size() && _ice[under] > 0)
                    value += _puzzles[under] > 0 ? 12.0f : 6.0f;
                value += static_cast<float>(lowest / static_cast<std::uint32_t>(_width))
                    / static_cast<float>(_height);
            }
        }
        std::swap(_types[a], _types[b]);
        return value;
    }

    // A multi chip clears its row and column.
    float CrossValue(std::uint32_t cell) const
    {
        float value = 0.0f;
        for (std::uint32_t other = 0; other < _types.size(); ++other) {
            if (other != cell
                && (other % static_cast<std::uint32_t>(_width) == cell % static_cast<std::uint32_t>(_width)
                    || other / static_cast<std::uint32_t>(_width)
                        == cell / static_cast<std::uint32_t>(_width)))
                value += (_ice[other] > 0 ? 6.0f : 0.0f) + (_puzzles[other] > 0 ? 5.0f : 0.0f);
        }
        return value;
    }

    // A bomb chip clears the square around it.
    float BlastValue(std::uint32_t cell) const
    {
        const int x = static_cast<int>(cell) % _width;
        const int y = static_cast<int>(cell) / _width;
        float value = CellValue(cell);
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const std::uint32_t other = At(x + dx, y + dy);
                if (other != k_none && other != cell)
                    value += CellValue(other) + (_ice[other] > 0 ? 6.0f : 0.0f) - 1.0f;
            }
        }
        return value;
    }

    int _width = 0;
    int _height = 0;
    std::vector<std::uint32_t> _types;
    std::vector<std::uint32_t> _puzzles;
    std::vector<std::uint32_t> _ice;
    std::vector<std::uint32_t> _locks;
    std::vector<bool> _grows;
    std::vector<std::uint32_t> _line;
    std::vector<Choice> _moves;
    BoardSight _sight;
};

} // namespace quarn::test
