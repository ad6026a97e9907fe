#pragma once

#include "level_file/level_data.h"

#include <string>
#include <vector>

namespace quarn::tools {

// What the board's rules make of a level before anyone plays it: where chips can
// come from, which cells a line of three can cross, and whether every piece the
// level asks the player to break can be reached. Chips fall straight down or
// slide down a diagonal; ice and locks hold their chip and let nothing through;
// a disabled cell wakes when the ice above it breaks, and ice breaks when a chip
// lands on it after falling three cells straight.
class CLevelCheck {
public:
    explicit CLevelCheck(const level_file::LevelData& level);

    // False, with the first fault in error: a cell empty at the start, ice that
    // can never break, a disabled cell with no ice above it, a goal cell no line
    // can reach, or more chip kinds than the board's holes leave room for.
    bool Check(int kinds, std::string& error) const;

    // A line of three active cells can cross the cell, across or down.
    bool CanLine(int x, int y) const;
    // Chips keep coming to the cell once the pieces are gone, and a line can cross it.
    bool CanReach(int x, int y) const;
    // The ice on the cell can break: four cells straight above it that chips reach.
    bool CanBreakIce(int x, int y) const;

    // The most chip kinds a board with these holes plays well with.
    static int MostKinds(int cells, int holes);

private:
    enum : unsigned char {
        k_active = 1,
        k_generator = 2,
        k_disabled = 4,
        k_blocked = 8,
        k_chip = 16,
        k_ice = 32
    };

    bool Has(int x, int y, unsigned char flag) const;
    // Cells chips reach: with the pieces of the start, or once they are all gone.
    std::vector<bool> Fed(bool at_start) const;
    static std::string At(int x, int y);

    int _width = 0;
    int _height = 0;
    std::vector<unsigned char> _cells;
    std::vector<bool> _goal;
    std::vector<bool> _fed_at_start;
    std::vector<bool> _fed_at_last;
};

} // namespace quarn::tools
