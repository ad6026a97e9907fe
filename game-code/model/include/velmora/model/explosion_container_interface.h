#pragma once

#include <cstdint>
#include <string>

// Where the board's parts start their one-shot explosions (a sprite animation
// or a particle emitter); the game field implements it.
class IExplosionContainer {
public:
    virtual ~IExplosionContainer() = default;
    // At the cell's screen centre; nothing for an empty alias or a cell off the field.
    virtual void AddExplosion(std::uint32_t cell, const std::string& alias, float scale) = 0;
    // At the screen point. Scale 0 keeps the emitter's own size.
    virtual void AddExplosion(float x, float y, const std::string& alias, float scale) = 0;
};
