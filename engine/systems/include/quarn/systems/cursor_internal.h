#pragma once

#include "quarn/registry/engine.h"
#include "quarn/systems/renderable.h"
#include "quarn/systems/updatable.h"

namespace quarn {

// The frame loop's side of the cursor: it follows the pointer after the
// runnable's update and is drawn after the runnable's drawing.
class ICursorInternal : public IUpdatable, public IRenderable {
public:
    // Asks the platform for the cursor shape the current state calls for.
    virtual void ResetSystem() = 0;
};

} // namespace quarn
