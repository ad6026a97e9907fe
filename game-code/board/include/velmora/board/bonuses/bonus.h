#pragma once

#include "quarn/core/geometry.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One bonus the player spends on the board. A working bonus is a copy of its
// kind's prototype bound to the field; it is activated once and dropped when it ends.
class IBonus {
public:
    virtual ~IBonus() = default;

    virtual const std::string& GetCursor() const = 0;
    virtual quarn::core::vector2f GetChipFlightDestOffset() const = 0;
    virtual quarn::core::vector2f GetCursorOffset() const = 0;
    virtual ResourceType GetResourceType() const = 0;
    virtual bool CanActivate(std::uint32_t cell) const = 0;
    virtual bool Activate(std::uint32_t cell) = 0;
    virtual bool IsActive() const = 0;
    // The cells an activation on the cell would hit, for the field's highlight.
    virtual void PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells) = 0;
    virtual bool IsChipsFallProhibited() = 0;
    virtual void InstantFinish() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
};
