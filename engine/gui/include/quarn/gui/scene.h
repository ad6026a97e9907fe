#pragma once

#include "quarn/gui/resultable.h"
#include "quarn/gui/widget_container.h"

#include <cstdint>
#include <string>

namespace quarn {

// A full-screen container with a run on top of the view states: initialised once
// (its subclass loads its content), entered into a run and left again each time
// the game switches to it and away, and reporting its exit code as its result.
// Only a running scene updates (its Update answers false otherwise, which tells
// the game the run has ended).
//
// A derived scene's destructor calls Destroy, while its DoDestroy can still run.
class AScene : public AWidgetContainer, public AResultable {
public:
    enum SceneState : std::int32_t {
        scene_uninitialised = 0,
        scene_initialised = 1,
        scene_entering = 2,
        scene_running = 3,
        scene_leaving = 4,
    };

    // Keyboard 2, mouse 1, closed; id = name; the size of the graphics system's world.
    explicit AScene(const std::string& name);

    // (Re)initialises: refused (false) while entering or leaving a run. A running
    // scene is left, destroyed, initialised and entered again around DoPreReset
    // and DoPostReset. A failing DoInit leaves the scene uninitialised.
    bool Init();
    // DoDestroy when initialised; nothing in any other state.
    void Destroy();
    // Enters a run: DoPreRun, then running with the result and finished cleared.
    void PreRun() override;
    // Leaves the run: DoPostRun, the entry parameter cleared, back to initialised.
    void PostRun() override;

    std::int32_t GetEntryParameter() const { return _entry_parameter; }
    void SetEntryParameter(std::int32_t parameter) { _entry_parameter = parameter; }
    SceneState GetSceneState() const { return _scene_state; }
    bool IsFinished() const { return _finished != 0; }

protected:
    // Loads the scene's content; false means failure.
    virtual bool DoInit() = 0;
    // Releases what DoInit built.
    virtual void DoDestroy() = 0;
    virtual void DoPreReset() { }
    virtual void DoPostReset() { }
    virtual void DoPreRun() { }
    virtual void DoPostRun() { }

    bool DoUpdate(float) override { return _scene_state == scene_running; }
    void DoRender() override { }
    bool DoUpdateAfterWidgets(float) override { return _scene_state == scene_running; }

    // The scene's own end of its run: leaving, finished, with the result.
    void EndRun(std::int32_t result);

private:
    std::int32_t _entry_parameter = 0;
    SceneState _scene_state = scene_uninitialised;
    std::int32_t _finished = 0;
};

} // namespace quarn
