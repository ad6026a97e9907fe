/*
 * Steps a scene through its states and calls the derived hooks at each change. PreRun and PostRun
 * frame a run, and EndRun only marks it as over and stores the result.
 */
#include "quarn/gui/scene.h"

#include "quarn/kernel/graphics.h"

namespace quarn {

AScene::AScene(const std::string& name)
    : AWidgetContainer(keyboard_focusable, mouse_input_pointer, view_closed)
{
    SetId(name);
    SetPos(0.0f, 0.0f);
    if (kernel::graphics.available())
        SetSize(static_cast<float>(kernel::graphics->GetWorldWidth()),
            static_cast<float>(kernel::graphics->GetWorldHeight()));
}

// Doubles as a reset: a running scene is taken out of its run, destroyed, initialised and put
// back. If DoInit fails, the scene is left without the run it had.
bool AScene::Init()
{
    if (_scene_state == scene_entering || _scene_state == scene_leaving)
        return false;
    const bool reinit = _scene_state != scene_uninitialised;
    const bool was_running = _scene_state == scene_running;
    if (reinit) {
        DoPreReset();
        if (_scene_state == scene_running)
            PostRun();
        if (_scene_state == scene_initialised) {
            DoDestroy();
            _scene_state = scene_uninitialised;
        }
    }
    if (!DoInit())
        return false;
    _scene_state = scene_initialised;
    if (reinit) {
        if (was_running)
            PreRun();
        DoPostReset();
    }
    return true;
}

void AScene::Destroy()
{
    if (_scene_state != scene_initialised)
        return;
    DoDestroy();
    _scene_state = scene_uninitialised;
}

void AScene::PreRun()
{
    _scene_state = scene_entering;
    DoPreRun();
    _scene_state = scene_running;
    // Cleared after the hook, so an EndRun called from within DoPreRun leaves no trace.
    _finished = 0;
    ClearResult();
}

void AScene::PostRun()
{
    _scene_state = scene_leaving;
    DoPostRun();
    _entry_parameter = 0;
    _scene_state = scene_initialised;
}

void AScene::EndRun(std::int32_t result)
{
    _scene_state = scene_leaving;
    _finished = 1;
    SetResult(result);
}

} // namespace quarn
