#pragma once

#include "quarn/kernel/keyboard.h"

#include <deque>
#include <set>

namespace quarn::test {

// The keys of one frame as the test sets them.
class ScriptedKeyboard : public IKeyboard {
public:
    std::set<int> pressed;
    std::set<int> held;
    std::deque<unsigned> chars;

    void Next() { pressed.clear(); }
    void Press(int key)
    {
        pressed.insert(key);
        held.insert(key);
    }

    bool IsPressed(key::KeyType key) const override
    {
        if (key == key::shift)
            return pressed.count(0x2A) || pressed.count(0x36);
        return pressed.count(key) != 0;
    }
    bool IsAnyPressed() const override { return !pressed.empty(); }
    bool IsReleased(key::KeyType) const override { return false; }
    bool IsAnyReleased() const override { return false; }
    bool IsHeld(key::KeyType key) const override
    {
        if (key == key::shift)
            return held.count(0x2A) || held.count(0x36);
        return held.count(key) != 0;
    }
    bool IsAnyHeld() const override { return !held.empty(); }
    bool IsCharPressed() override { return !chars.empty(); }
    unsigned GetChar() override
    {
        if (chars.empty())
            return 0;
        const unsigned c = chars.front();
        chars.pop_front();
        return c;
    }
};

} // namespace quarn::test
