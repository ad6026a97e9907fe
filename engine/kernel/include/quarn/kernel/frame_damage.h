#pragma once

namespace quarn {

// Frames drawn over the picture kept from the last, which a graphics system's
// internal face may also offer. After a probe that differs, the screen scene
// drawn next redraws only where the probe's draws changed.
class IFrameDamage {
public:
    // Damage drawing is on and the next frame is worth probing first: not while
    // frames in a row redraw most of the screen (each is then drawn as it comes,
    // and tells whether the next is worth probing again).
    virtual bool DrawsDamage() = 0;
    // True draws every frame whole (tests compare with it).
    virtual void SetFullRedraw(bool full) = 0;
    // Once after a scene whose calls changed more than its probe's: it presented
    // nothing, and the frame must be drawn again (whole).
    virtual bool LastSceneIncomplete() = 0;

protected:
    ~IFrameDamage() = default;
};

} // namespace quarn
