#pragma once

#include "quarn/systems/inputable.h"
#include "quarn/systems/renderable.h"
#include "quarn/systems/updatable.h"

namespace quarn {

// The object the frame loop runs: ProcessInput, Update and Render every frame,
// plus the hooks of its run and of the application's life.
class IRunnable : public IInputable, public IUpdatable, public IRenderable {
public:
    // Called once before the first frame of a run.
    virtual void PreRun() = 0;
    // Called once when the run ends normally (not after a crash).
    virtual void PostRun() = 0;
    // The application became active again; the answer is handed back to the platform.
    virtual bool Awake() = 0;
    // The application went to the background.
    virtual bool Hibernate() = 0;
    // The platform is closing the application.
    virtual bool Terminate() = 0;
    // The graphics context was reset; resources that live in it must be remade.
    virtual bool Restore() = 0;
};

} // namespace quarn
