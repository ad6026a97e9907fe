#pragma once

#include <cstdint>

// Told by the chips layer when a chip's death has run its course; the game
// field implements it.
class IChipEffectFinish {
public:
    virtual void OnChipDieFinish(std::uint32_t cell) = 0;
    virtual ~IChipEffectFinish() = default;
};
