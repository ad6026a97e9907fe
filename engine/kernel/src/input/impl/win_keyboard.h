#pragma once

#include "input/impl/input_edges.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/window.h"

#include <deque>

namespace quarn::kernel_impl {

// The key state fed by the window's key events, and the queue of typed characters.
class CWinKeyboard final : public IKeyboard {
public:
    // Registers the event function; one keyboard at a time receives the events.
    explicit CWinKeyboard(const core::static_interface<IWindowInternal>& window_internal);
    ~CWinKeyboard() override;
    CWinKeyboard(const CWinKeyboard&) = delete;
    CWinKeyboard& operator=(const CWinKeyboard&) = delete;

    bool IsPressed(key::KeyType key) const override;
    bool IsAnyPressed() const override;
    bool IsReleased(key::KeyType key) const override;
    bool IsAnyReleased() const override;
    bool IsHeld(key::KeyType key) const override;
    bool IsAnyHeld() const override;
    bool IsCharPressed() override { return !_chars.empty(); }
    unsigned GetChar() override;

    // Every key up, with no edges.
    void Reset();
    // This frame's keys become the previous ones; a change still waiting (the
    // release of a key tapped between two frames) becomes the next frame's edge.
    void Clear();

    // The window's key callback; always answers false (others may want the key too).
    static bool OnKeyboardEventCallback(const KeyboardEvent& event);

private:
    // Answers the question for the key, or for either key of a combined code.
    template <class Test> bool Ask(key::KeyType key, Test test) const;
    void OnEvent(const KeyboardEvent& event);

    core::static_interface<IWindowInternal> _window_internal;
    std::deque<unsigned> _chars;
    CInputEdges<256> _keys;

    static CWinKeyboard* _s_live;
};

} // namespace quarn::kernel_impl
