#pragma once

#include "quarn/core/geometry.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <memory>

class CFlyingChip;

// What the game field asks of the scene that hosts it: where the counters are
// drawn, the level's clock, the bonus panel and the chips flying to it.
class IGameFieldScene {
public:
    // The screen position of the resource's counter (bonus charges on the bonus panel).
    virtual quarn::core::point2<float> GetResourceIndicatorPos(ResourceType type) = 0;
    virtual quarn::core::point2<float> GetTimeIndicatorPos() = 0;
    virtual void StartTimeWaterFall() = 0;
    virtual void StopTimeWaterFall() = 0;
    virtual bool IsTimeWaterFallAlive() = 0;
    // Adds seconds to the level's remaining time (up to its maximum) and runs the
    // level's time step, which writes the time into the field's statistics.
    virtual void AddLevelTime(float seconds) = 0;
    // The centre of the bonus panel's button of bonus index 0 to 8.
    virtual quarn::core::point2<float> GetBonusIndicatorCenter(std::uint32_t index) = 0;
    // Marks the bonus panel's slot of the index for reset.
    virtual void ResetBonus(std::uint32_t index) = 0;
    // Hands a flight to the scene's flying chips, which credit it on arrival.
    virtual void StartChipFlight(const std::shared_ptr<CFlyingChip>& chip) = 0;
    // What the flying chips still carry to the resource.
    virtual int GetFlyingResourceAmount(ResourceType type) = 0;
    // Any chip is still in flight.
    virtual bool HasFlyingChips() = 0;

protected:
    ~IGameFieldScene() = default;
};
