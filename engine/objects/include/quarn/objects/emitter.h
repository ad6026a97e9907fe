#pragma once

#include "quarn/objects/gfx_object.h"

#include <string>

namespace quarn {

// A particle effect on screen: a graphics object (position, scale, rotation,
// transparency, effects) that is also an emitter named in the particle scripts.
class AEmitter : public AGfxObject {
public:
    // At (x, y), transparency, scale and angle 0, no observer.
    AEmitter(const std::string& name, float x, float y);
    AEmitter(const char* name, float x, float y);

    // 2 for emitters of the particle library binding.
    virtual int GetType() const = 0;
    // No new particles; the living ones run out.
    virtual void Finish() = 0;
    // Stops at once, without particles.
    virtual void Kill() = 0;
    // Alive again; restart sends a living emitter back to its beginning.
    virtual void Revive(bool restart) = 0;
    virtual bool IsAlive() const = 0;
    virtual void Loop(bool loop) = 0;
    virtual bool IsLooped() const = 0;

    const std::string& GetName() const { return _name; }

protected:
    std::string _name;
};

} // namespace quarn
