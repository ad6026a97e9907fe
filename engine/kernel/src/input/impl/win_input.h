#pragma once

#include "input/impl/win_keyboard.h"
#include "input/impl/win_mouse.h"
#include "quarn/kernel/impl/input_manager.h"

#include <memory>

namespace quarn::kernel_impl {

// The input service: the mouse and the keyboard, fed by the window's callbacks,
// polled by the frame between Update and Clear.
class CWinInput final : public IInput,
                        public IInputInternal,
                        public IInputManager,
                        public core::singleton<CWinInput> {
public:
    static core::static_interface<IInputManager> Create(const core::static_interface<ILog>& log,
        const core::static_interface<IWindow>& window,
        const core::static_interface<IWindowInternal>& window_internal,
        const core::static_interface<IGraphics>& graphics, const Ini& ini)
    {
        return create<IInputManager>(log, window, window_internal, graphics, ini);
    }
    ~CWinInput() override;

    const bool* GetAvailChecker() const override { return avail_checker(); }
    const bool* Destroy() override { return destroy_instance(); }
    core::static_interface<IInput> GetInput() override { return face<IInput>(); }
    core::static_interface<IInputInternal> GetInputInternal() override { return face<IInputInternal>(); }
    core::static_interface<IMouse> GetMouse() override;
    core::static_interface<IKeyboard> GetKeyboard() override;

    bool IsAnyPressed() const override { return _mouse->IsAnyPressed() || _keyboard->IsAnyPressed(); }
    bool IsAnyHeld() const override { return _mouse->IsAnyHeld() || _keyboard->IsAnyHeld(); }

    void Activate() override { _keyboard->Reset(); }
    void Update() override { _mouse->Update(); }
    void Clear() override;

private:
    friend class core::singleton<CWinInput>;

    CWinInput(const core::static_interface<ILog>& log, const core::static_interface<IWindow>& window,
        const core::static_interface<IWindowInternal>& window_internal,
        const core::static_interface<IGraphics>& graphics, const Ini& ini);

    core::static_interface<ILog> _log;
    std::unique_ptr<CWinMouse> _mouse;
    std::unique_ptr<CWinKeyboard> _keyboard;
};

} // namespace quarn::kernel_impl
