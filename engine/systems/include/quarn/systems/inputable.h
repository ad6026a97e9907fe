#pragma once

namespace quarn {

// An object that reads the input once per frame.
class IInputable {
public:
    // Called each frame before Update with the frame step in seconds.
    virtual void ProcessInput(float dt) = 0;

    virtual ~IInputable() = default;
};

} // namespace quarn
