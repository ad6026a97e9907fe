#pragma once

namespace quarn {

// An object that draws itself into the current scene.
class IRenderable {
public:
    // Called between the scene's begin and end; adds the object's drawing.
    virtual void Render() = 0;

    virtual ~IRenderable() = default;
};

} // namespace quarn
