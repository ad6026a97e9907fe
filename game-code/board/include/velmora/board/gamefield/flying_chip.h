#pragma once

#include "velmora/board/bonuses/bonus_flight_desc.h"
#include "velmora/model/user/game_types.h"

#include <memory>
#include <vector>

namespace quarn {
class CSprite;
}

// A picture flying from the board to its counter, leaving a fading trail, that
// credits what it carries when it arrives. It flies while any effect its caller
// attached to its sprite plays. A flight without a sprite, or one whose effects
// never end, arrives at once or after a bounded time.
class CFlyingChip {
public:
    // The longest a flight may take.
    static constexpr float k_max_seconds = 15.0f;

    CFlyingChip();
    ~CFlyingChip();
    CFlyingChip(const CFlyingChip&) = delete;
    CFlyingChip& operator=(const CFlyingChip&) = delete;

    // Takes the sprite and plays every effect on it.
    void Start(std::shared_ptr<quarn::CSprite> sprite, int amount, ResourceType resource,
        const BonusFlightDesc::TailDesc& tail);
    void Update(float dt);
    void Render();
    // Credits the amount now, unless it was credited already.
    void Credit();

    // Arrived and credited.
    bool HasArrived() const { return _credited; }
    int GetAmount() const { return _amount; }
    ResourceType GetResource() const { return _resource; }
    const std::shared_ptr<quarn::CSprite>& GetSprite() const { return _sprite; }
    std::size_t GetTrailSize() const { return _trail.size(); }

private:
    void LeaveTrail();

    std::shared_ptr<quarn::CSprite> _sprite;
    std::vector<std::shared_ptr<quarn::CSprite>> _trail;
    BonusFlightDesc::TailDesc _tail;
    float _distance = 0.0f;
    int _amount = 0;
    ResourceType _resource = RT_NONE;
    float _age = 0.0f;
    bool _credited = false;
};
