#pragma once

namespace quarn {

// The keyboard's system settings; nothing is needed of them here.
class IOsKeyboard {
public:
    virtual ~IOsKeyboard() = default;
};

} // namespace quarn
