#pragma once

#include "quarn/kernel/frame_damage.h"
#include "quarn/kernel/graphics.h"
#include "quarn/registry/kernel.h"

namespace quarn::test {

// Draws one frame of draw_scene (a whole scene, begin to end) as the engine's
// loop does: the drawing code first runs as a probe, and a frame that differs
// from the picture kept on screen is drawn only where it differs, or whole again
// when it asked for more than its probe. After a probe the drawing code runs
// again for the same moment, so delta is 0 while it does and back after.
// Answers false when the picture was unchanged and nothing was drawn.
template <class DrawScene> bool DrawAsTheLoop(DrawScene&& draw_scene, float& delta)
{
    IGraphicsInternal* internal
        = kernel::graphics_internal.available() ? kernel::graphics_internal.get() : nullptr;
    IFrameDamage* damage = dynamic_cast<IFrameDamage*>(internal);
    const float step = delta;
    if (damage && damage->DrawsDamage()) {
        internal->BeginProbe();
        draw_scene();
        if (internal->EndProbe())
            return false;
        delta = 0.0f;
    }
    draw_scene();
    if (damage && damage->LastSceneIncomplete()) {
        delta = 0.0f;
        draw_scene();
    }
    delta = step;
    return true;
}

} // namespace quarn::test
