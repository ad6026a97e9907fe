#pragma once

namespace quarn {

// An object that advances once per frame.
class IUpdatable {
public:
    // Advances by the frame step in seconds; false asks the caller to stop running it.
    virtual bool Update(float dt) = 0;

    virtual ~IUpdatable() = default;
};

} // namespace quarn
