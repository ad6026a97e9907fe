#pragma once

#include "quarn/core/geometry.h"

namespace quarn {

// How moving or turning an emitter treats the particles already alive: normal
// leaves them where they are, carry takes them along.
enum MagicPositionMode : int { magic_position_normal = 0, magic_position_carry = 1 };

// One particle emitter as the engine sees it. It keeps its name, position, loop
// setting and state when the particle scripts are dropped, and draws again once a
// script defining its name is loaded. A new emitter is dead until revived.
class IMagicEmitter {
public:
    // No new particles; the living ones run out.
    virtual void Interrupt() = 0;
    // Stops at once, without particles.
    virtual void Kill() = 0;
    // Alive again; restart first sends a living emitter back to its beginning.
    virtual void Revive(bool restart) = 0;
    // Has a library emitter and is not dead.
    virtual bool IsAlive() const = 0;
    virtual void Loop(bool loop) = 0;
    virtual bool IsLooped() const = 0;
    virtual void MoveTo(const core::point2<float>& position, MagicPositionMode mode) = 0;
    // Degrees, clockwise on the screen.
    virtual void RotateTo(float angle, MagicPositionMode mode) = 0;
    // A factor on the particles born from now on.
    virtual void ScaleTo(float scale) = 0;
    // 0 opaque .. 1 invisible, applied to every particle at drawing.
    virtual void TransparentTo(float transparency) = 0;
    // false: every restart replays the same random numbers.
    virtual void SetRandom(bool random) = 0;
    virtual void Update(double seconds) = 0;
    // Adds the particles to the graphics system's batch.
    virtual void Render() = 0;

    virtual ~IMagicEmitter() = default;
};

} // namespace quarn
