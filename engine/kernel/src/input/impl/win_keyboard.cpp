#include "input/impl/win_keyboard.h"

#include <cstddef>

namespace quarn::kernel_impl {

CWinKeyboard* CWinKeyboard::_s_live = nullptr;

namespace {

// The two keys a combined code stands for; {-1, -1} for other codes.
struct KeyPair {
    int first;
    int second;
};

KeyPair Pair(int key)
{
    switch (key) {
    case key::shift:
        return { 0x2A, 0x36 };
    case key::alt:
        return { 0x38, 0xB8 };
    case key::control:
        return { 0x1D, 0x9D };
    case key::system:
        return { 0xDB, 0xDC };
    default:
        return { -1, -1 };
    }
}

} // namespace

CWinKeyboard::CWinKeyboard(const core::static_interface<IWindowInternal>& window_internal)
    : _window_internal(window_internal)
{
    if (_window_internal.available())
        _window_internal->SetCallback(&OnKeyboardEventCallback);
    _s_live = this;
}

CWinKeyboard::~CWinKeyboard()
{
    if (_window_internal.available())
        _window_internal->OffCallback(&OnKeyboardEventCallback);
    if (_s_live == this)
        _s_live = nullptr;
}

template <class Test> bool CWinKeyboard::Ask(key::KeyType key, Test test) const
{
    if (key >= 0 && key < 256)
        return test(key);
    const KeyPair pair = Pair(key);
    return pair.first >= 0 && (test(pair.first) || test(pair.second));
}

bool CWinKeyboard::IsPressed(key::KeyType key) const
{
    return Ask(key, [this](int k) { return _keys.IsPressed(static_cast<std::size_t>(k)); });
}

bool CWinKeyboard::IsReleased(key::KeyType key) const
{
    return Ask(key, [this](int k) { return _keys.IsReleased(static_cast<std::size_t>(k)); });
}

bool CWinKeyboard::IsHeld(key::KeyType key) const
{
    return Ask(key, [this](int k) { return _keys.IsHeld(static_cast<std::size_t>(k)); });
}

bool CWinKeyboard::IsAnyPressed() const
{
    return _keys.IsAnyPressed();
}

bool CWinKeyboard::IsAnyReleased() const
{
    return _keys.IsAnyReleased();
}

bool CWinKeyboard::IsAnyHeld() const
{
    return _keys.IsAnyHeld();
}

unsigned CWinKeyboard::GetChar()
{
    if (_chars.empty())
        return 0;
    const unsigned c = _chars.front();
    _chars.pop_front();
    return c;
}

void CWinKeyboard::Reset()
{
    _keys.Reset();
}

void CWinKeyboard::Clear()
{
    _keys.Clear();
}

void CWinKeyboard::OnEvent(const KeyboardEvent& event)
{
    if (event.key < 0 || event.key > 255)
        return;
    const bool down = event.type == 0;
    if (down && event.char_code != 0)
        _chars.push_back(event.char_code);
    _keys.Change(static_cast<std::size_t>(event.key), down);
}

bool CWinKeyboard::OnKeyboardEventCallback(const KeyboardEvent& event)
{
    if (_s_live)
        _s_live->OnEvent(event);
    return false;
}

} // namespace quarn::kernel_impl
