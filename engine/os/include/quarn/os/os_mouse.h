#pragma once

#include "quarn/core/geometry.h"

namespace quarn {

// The pointer's system settings. As on the original device these are stubs:
// the input's per-frame movement relies on GetClientPos answering (0, 0).
class IOsMouse {
public:
    virtual unsigned GetSpeed() = 0;
    virtual void SetSpeed(unsigned speed) = 0;
    virtual bool IsRighthand() = 0;
    // (0, 0); sets *inside to true when inside is given.
    virtual core::point2<int> GetClientPos(void* window, bool* inside) = 0;
    virtual void SetClientPos(void* window, const core::point2<int>& pos) = 0;

    virtual ~IOsMouse() = default;
};

} // namespace quarn
