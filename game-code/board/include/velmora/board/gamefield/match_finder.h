#pragma once

#include "velmora/board/gamefield/avail_move_desc.h"
#include "velmora/board/gamefield/match_desc.h"
#include "velmora/board/gamefield/matched_cell_desc.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class CChipsField;

// The chips layer's rules of what matches: lines and how touching lines join,
// combos, where bomb chips appear, and which swaps would make a match (the
// available moves, kept as bits per cell and searched again after every change).
// Lines never run across a row's edge.
class CMatchFinder {
public:
    using MatchedCells = std::vector<MatchedCellDesc>;
    using MoveSet = std::set<AvailMoveDesc>;

    // Move bits: the partner of a move is at +1, +width, -1 or -width.
    static constexpr std::uint32_t k_move_right = 1;
    static constexpr std::uint32_t k_move_down = 2;
    static constexpr std::uint32_t k_move_left = 4;
    static constexpr std::uint32_t k_move_up = 8;
    // The nearest-move search stops once it holds this many moves.
    static constexpr std::uint32_t k_nearest_moves = 10;

    explicit CMatchFinder(CChipsField& chips)
        : _chips(chips)
    {
    }
    CMatchFinder(const CMatchFinder&) = delete;
    CMatchFinder& operator=(const CMatchFinder&) = delete;

    // The length of the run from the cell (not counted) one step at a time. With
    // take_type the type comes from the cell (-1 for a multi chip, 0 without a
    // chip); the type the run settled on is written back.
    std::uint32_t GetMatchCountForDirection(
        std::uint32_t cell, int step, std::uint32_t& type, bool take_type) const;
    // Appends up to most cells of the type from the cell (not included) one step
    // at a time, skipping multi chips; a bomb chip, another type or a cell that
    // cannot match ends it.
    void CollectMatchedChipsForDirection(std::uint32_t cell, int step, std::uint32_t type,
        std::vector<std::uint32_t>& cells, std::uint32_t most) const;
    // The cell lies on a line.
    bool HasMatch(std::uint32_t cell) const;
    // The lines through the swap's cells, or (both -1) over the whole field;
    // combos only for a swap. Records hold each matched cell's types and weights.
    void SearchMatches(std::uint32_t first, std::uint32_t second, MatchedCells& records,
        std::vector<std::uint32_t>& matched_cells, std::vector<MatchDesc>& matches,
        std::vector<MatchDesc>& combos) const;
    // The cells of the swap's long matches that get bomb chips.
    void SelectCellsForBombChips(std::uint32_t first, std::uint32_t second, const MatchedCells& records,
        const std::vector<MatchDesc>& matches, std::vector<std::uint32_t>& bomb_cells) const;

    void MarkDirty() { _moves_dirty = true; }
    bool IsDirty() const { return _moves_dirty; }
    void SearchAvailableMoves();
    std::uint32_t GetAvailableMovesCount();
    // The first move in cell order (the cell and its partner); false without one.
    bool FirstAvailableMove(std::uint32_t& cell, std::uint32_t& partner);
    std::uint32_t GetMoveBits(std::uint32_t cell) const
    {
        return cell < _move_bits.size() ? _move_bits[cell] : 0;
    }
    // The moves of count cells from (column, row) on, stride cells apart, with their
    // distance from the reference cell.
    void FindAvailableMovesInArea(
        std::uint32_t reference, int column, int row, std::uint32_t count, int stride, MoveSet& moves);
    // The moves nearest the reference cell: rings around it until ten are found
    // or the field is covered. A reference off the field is a random cell.
    std::shared_ptr<MoveSet> FindNearestAvailableMoves(std::uint32_t reference);
    // Of the moves whose swap would make a match of more than `length` cells,
    // with the partner in one of the `directions` (k_move_right, k_move_down),
    // the one nearest the reference cell in steps along rows and columns (the
    // first in cell order among equals); false without one.
    bool FindMoveLongerThan(
        std::uint32_t reference, std::uint32_t length, std::uint32_t directions, AvailMoveDesc& move);
    // Recolours random chips in no move until wanted more moves exist (or six
    // passes are done).
    void AlterRandomChipsToMakeMoves(std::uint32_t wanted);
    // The index distance the hint ranks moves by.
    std::uint32_t Distance(std::uint32_t reference, std::uint32_t cell) const;

private:
    void CreateMatchFieldForCell(std::uint32_t cell, MatchedCells& records, std::vector<bool>& visited,
        std::vector<std::uint32_t>& matched_cells, std::vector<MatchDesc>& matches) const;
    // The line of the type through the center cell, length cells from first (step apart),
    // joined into the records and matches.
    void AddLine(std::uint32_t type, std::uint32_t center, std::uint32_t first, std::uint32_t length,
        int step, std::uint32_t bit, MatchedCells& records, std::vector<bool>& visited,
        std::vector<std::uint32_t>& matched_cells, std::vector<MatchDesc>& matches) const;
    void SearchCombos(std::uint32_t first, std::uint32_t second, MatchedCells& records,
        std::vector<MatchDesc>& combos) const;
    std::uint32_t RunType(std::uint32_t cell) const;
    std::uint32_t MinLine() const;

    CChipsField& _chips;
    std::vector<std::uint32_t> _move_bits;
    std::uint32_t _available_moves = 0;
    bool _moves_dirty = true;
};
