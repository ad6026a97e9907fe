#include "input/impl/win_keyboard.h"

#include <algorithm>

namespace quarn::kernel_impl {

CWinKeyboard* CWinKeyboard::_s_live = nullptr;

namespace {

// Changes one key may keep waiting; beyond that whole taps are dropped.
constexpr unsigned char k_max_waiting = 16;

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
    return Ask(key, [this](int k) { return !_was[k] && _is[k]; });
}

bool CWinKeyboard::IsReleased(key::KeyType key) const
{
    return Ask(key, [this](int k) { return _was[k] && !_is[k]; });
}

bool CWinKeyboard::IsHeld(key::KeyType key) const
{
    return Ask(key, [this](int k) { return _is[k]; });
}

bool CWinKeyboard::IsAnyPressed() const
{
    for (int k = 0; k < 256; ++k) {
        if (!_was[k] && _is[k])
            return true;
    }
    return false;
}

bool CWinKeyboard::IsAnyReleased() const
{
    for (int k = 0; k < 256; ++k) {
        if (_was[k] && !_is[k])
            return true;
    }
    return false;
}

bool CWinKeyboard::IsAnyHeld() const
{
    return std::any_of(std::begin(_is), std::end(_is), [](bool held) { return held; });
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
    std::fill(std::begin(_was), std::end(_was), false);
    std::fill(std::begin(_is), std::end(_is), false);
    std::fill(std::begin(_latest), std::end(_latest), false);
    std::fill(std::begin(_waiting), std::end(_waiting), static_cast<unsigned char>(0));
}

void CWinKeyboard::Clear()
{
    for (int k = 0; k < 256; ++k) {
        _was[k] = _is[k];
        if (_waiting[k] > 0) {
            _is[k] = !_is[k];
            --_waiting[k];
        }
    }
}

void CWinKeyboard::ChangeKey(int key, bool down)
{
    if (_latest[key] == down)
        return;
    _latest[key] = down;
    if (_waiting[key] > 0 || _is[key] != _was[key]) {
        // Changes alternate, so dropping a pair keeps the final state right.
        _waiting[key] = _waiting[key] < k_max_waiting ? _waiting[key] + 1 : _waiting[key] - 1;
        return;
    }
    _is[key] = down;
}

void CWinKeyboard::OnEvent(const KeyboardEvent& event)
{
    if (event.key < 0 || event.key > 255)
        return;
    const bool down = event.type == 0;
    if (down && event.char_code != 0)
        _chars.push_back(event.char_code);
    ChangeKey(event.key, down);
}

bool CWinKeyboard::OnKeyboardEventCallback(const KeyboardEvent& event)
{
    if (_s_live)
        _s_live->OnEvent(event);
    return false;
}

} // namespace quarn::kernel_impl
