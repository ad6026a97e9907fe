#pragma once

#include "quarn/core/geometry.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <memory>

class CFlyingChip;

// Everything a bonus may ask of the board or do to it; the game field is its one
// implementation. Cells off the field make every question false or 0 and every
// action a no-op.
class IBonusDataSource {
public:
    // Applies power to the cell: ice first, then locks, then the chip goes with its
    // credit, puzzle layers and chain explosions. True when the hit ran.
    virtual bool HitCell(std::uint32_t cell, std::uint32_t power) = 0;
    virtual quarn::core::point2<float> GetResourceIndicatorPos(ResourceType type) = 0;
    virtual quarn::core::point2<float> GetTimeIndicatorPos() = 0;
    virtual void StartTimeWaterFall() = 0;
    virtual void StopTimeWaterFall() = 0;
    virtual bool IsTimeWaterFallAlive() = 0;
    // Adds the seconds to the level's clock.
    virtual void AddBonusTime(float seconds) = 0;
    // Inside the field and not a hole.
    virtual bool IsValidCell(std::uint32_t cell) = 0;
    virtual bool HasPuzzle(std::uint32_t cell) = 0;
    virtual bool WasChip(std::uint32_t cell) = 0;
    virtual bool HasStableChip(std::uint32_t cell) = 0;
    virtual bool HasMultiChip(std::uint32_t cell) = 0;
    virtual bool HasBombChip(std::uint32_t cell) = 0;
    virtual bool HasLock(std::uint32_t cell) = 0;
    virtual bool HasFreeze(std::uint32_t cell) = 0;
    // Turns the chip into a random kind in play; false when it cannot change.
    virtual bool ChangeChip(std::uint32_t cell, std::uint32_t type) = 0;
    virtual std::uint32_t GetChipType(std::uint32_t cell) = 0;
    // The bonus was spent: cleared from the player and its panel indicator.
    virtual void BonusActivated(std::uint32_t index) = 0;
    virtual void StartChipFlight(const std::shared_ptr<CFlyingChip>& chip) = 0;

protected:
    ~IBonusDataSource() = default;
};
