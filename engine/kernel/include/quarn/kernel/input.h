#pragma once

#include "quarn/registry/kernel.h"

namespace quarn {

// The pointer and the keyboard together.
class IInput {
public:
    // Some button or key went down this frame.
    virtual bool IsAnyPressed() const = 0;
    virtual bool IsAnyHeld() const = 0;

    virtual ~IInput() = default;
};

// The frame loop's side of the input.
class IInputInternal {
public:
    // The application became active: every key up, with no edges.
    virtual void Activate() = 0;
    // Before the frame sees input: measures the pointer's movement.
    virtual void Update() = 0;
    // After the frame: this frame's states become the previous ones, ending its edges.
    virtual void Clear() = 0;

    virtual ~IInputInternal() = default;
};

} // namespace quarn
