#pragma once

#include "velmora/board/gamefield/game_field.h"

#include <cstdint>

namespace quarn::test {

// A simulated player at the board: the move it makes on a settled board and
// its habits around the moves, the same on the board alone and in the real
// program.
class BoardPlayer {
public:
    struct Choice {
        std::uint32_t first = k_none;
        std::uint32_t second = k_none; // k_none: a click on the bomb chip at first
    };

    virtual ~BoardPlayer() = default;

    // The move on the settled board; false without one.
    virtual bool Pick(CGameField& field, Choice& out) = 0;
    // Seconds the player looks at a settled board before moving.
    virtual float Think() const = 0;
    // Asked each time the clock runs out and extra time is offered at a price
    // the player can pay: true buys it.
    virtual bool BuysExtraTime() = 0;
    // Whether a charged bonus waits for a cell where it plainly breaks part of
    // the goal (a puzzle layer, a lock or ice), rather than going wherever it
    // does most.
    virtual bool WaitsForAPlainTarget() const = 0;
};

} // namespace quarn::test
