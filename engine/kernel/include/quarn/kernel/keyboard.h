#pragma once

#include "quarn/registry/kernel.h"

namespace quarn {

namespace key {
// DirectInput keyboard scan codes 0..255, and four codes that stand for either of two keys.
enum KeyType : int {
    escape = 0x01,
    backspace = 0x0E,
    tab = 0x0F,
    enter = 0x1C,
    left_control = 0x1D,
    left_shift = 0x2A,
    right_shift = 0x36,
    left_alt = 0x38,
    space = 0x39,
    f1 = 0x3B,
    f2 = 0x3C,
    numpad_enter = 0x9C,
    right_control = 0x9D,
    right_alt = 0xB8,
    home = 0xC7,
    up = 0xC8,
    page_up = 0xC9,
    left = 0xCB,
    right = 0xCD,
    end = 0xCF,
    down = 0xD0,
    page_down = 0xD1,
    insert = 0xD2,
    del = 0xD3,
    left_system = 0xDB,
    right_system = 0xDC,
    shift = 0x100, // 0x2A or 0x36
    alt = 0x101, // 0x38 or 0xB8
    control = 0x102, // 0x1D or 0x9D
    system = 0x103, // 0xDB or 0xDC
};
} // namespace key

// The keys as the frame sees them, and the queue of typed characters.
class IKeyboard {
public:
    // Went down this frame; codes outside 0..255 and the four pairs answer false.
    virtual bool IsPressed(key::KeyType key) const = 0;
    virtual bool IsAnyPressed() const = 0;
    virtual bool IsReleased(key::KeyType key) const = 0;
    virtual bool IsAnyReleased() const = 0;
    virtual bool IsHeld(key::KeyType key) const = 0;
    virtual bool IsAnyHeld() const = 0;
    // A typed character waits.
    virtual bool IsCharPressed() = 0;
    // Removes and answers the oldest typed character; 0 when none.
    virtual unsigned GetChar() = 0;

    virtual ~IKeyboard() = default;
};

} // namespace quarn
