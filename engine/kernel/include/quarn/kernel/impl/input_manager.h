#pragma once

#include "quarn/core/singleton.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/input.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/kernel/window.h"

namespace quarn::kernel_impl {

// Manager of the input; the getters answer {null, no_availability} once it is gone.
class IInputManager : public core::ISingleton {
public:
    struct Ini {
        int speed = 0; // pointer speed 1..20; 0 keeps the OS speed
        int swap = 0; // 0 leaves the buttons alone, 1 asks for normal, others for swapped
    };

    virtual core::static_interface<IInput> GetInput() = 0;
    virtual core::static_interface<IInputInternal> GetInputInternal() = 0;
    virtual core::static_interface<IMouse> GetMouse() = 0;
    virtual core::static_interface<IKeyboard> GetKeyboard() = 0;
};

// The input fed by the window's pointer and key callbacks. Only one exists at a time.
core::static_interface<IInputManager> CreateWinInput(const core::static_interface<ILog>& log,
    const core::static_interface<IWindow>& window,
    const core::static_interface<IWindowInternal>& window_internal,
    const core::static_interface<IGraphics>& graphics, const IInputManager::Ini& ini);

} // namespace quarn::kernel_impl
