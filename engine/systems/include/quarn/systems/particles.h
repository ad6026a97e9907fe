#pragma once

#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"

#include <memory>
#include <string>

namespace quarn {

// The one call through which game and GUI code make a particle emitter by name.
class IParticles {
public:
    // The emitter of that name at (x, y), revived at once with start. An empty
    // pointer for a null or empty name; a pointer holding null when memory runs
    // out. A name no loaded script defines gives an emitter that draws once a
    // script defining it is loaded.
    virtual std::shared_ptr<AEmitter> CreateEmitter(const char* name, float x, float y, bool start) = 0;
    virtual std::shared_ptr<AEmitter> CreateEmitter(const std::string& name, float x, float y, bool start)
        = 0;

    virtual ~IParticles() = default;
};

} // namespace quarn
