#pragma once

// A dialog in a scene of its own, run frame by frame by the engine's loop with
// the events the platform delivered.

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/scene.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/loop.h"
#include "sdl_events.h"

#include <SDL2/SDL.h>
#include <initializer_list>
#include <memory>

namespace quarn::test {

class DialogScene : public AScene {
public:
    explicit DialogScene(std::shared_ptr<CGuiDialogEx> dialog)
        : AScene("dialog_scene")
        , _dialog(std::move(dialog))
    {
    }
    ~DialogScene() override { Destroy(); }

protected:
    bool DoInit() override
    {
        AttachWidget(_dialog);
        return true;
    }
    void DoDestroy() override { DetachAllWidgets(); }

private:
    std::shared_ptr<CGuiDialogEx> _dialog;
};

// The events the platform delivered, then one frame of the engine's loop.
inline void Frame(AScene& scene, std::initializer_list<SDL_Event> events = {})
{
    for (SDL_Event event : events)
        SDL_PushEvent(&event);
    kernel_impl::PumpEvents();
    engine::loop->RunFrame(&scene);
}

} // namespace quarn::test
