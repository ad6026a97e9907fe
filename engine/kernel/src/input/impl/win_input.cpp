#include "input/impl/win_input.h"

namespace quarn::kernel_impl {

CWinInput::CWinInput(const core::static_interface<ILog>& log, const core::static_interface<IWindow>& window,
    const core::static_interface<IWindowInternal>& window_internal,
    const core::static_interface<IGraphics>& graphics, const Ini& ini)
    : _log(log)
    , _mouse(new CWinMouse(window, window_internal, graphics))
    , _keyboard(new CWinKeyboard(window_internal))
{
    if (_log.available())
        _log->Debug("Input system (Win events) creating...");
    _mouse->SetSpeed(ini.speed);
    if (ini.swap != 0)
        _mouse->SwapButton(ini.swap != 1);
    _keyboard->Reset();
}

CWinInput::~CWinInput()
{
    if (_log.available())
        _log->Debug("Input system (Win events) destroying...");
    _mouse.reset();
    _keyboard.reset();
}

core::static_interface<IMouse> CWinInput::GetMouse()
{
    CWinInput* input = instance();
    if (!input)
        return {};
    return { input->_mouse.get(), avail_checker() };
}

core::static_interface<IKeyboard> CWinInput::GetKeyboard()
{
    CWinInput* input = instance();
    if (!input)
        return {};
    return { input->_keyboard.get(), avail_checker() };
}

void CWinInput::Clear()
{
    _mouse->Clear();
    _keyboard->Clear();
}

core::static_interface<IInputManager> CreateWinInput(const core::static_interface<ILog>& log,
    const core::static_interface<IWindow>& window,
    const core::static_interface<IWindowInternal>& window_internal,
    const core::static_interface<IGraphics>& graphics, const IInputManager::Ini& ini)
{
    return CWinInput::Create(log, window, window_internal, graphics, ini);
}

} // namespace quarn::kernel_impl
