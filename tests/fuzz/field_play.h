#pragma once

#include "field_rig.h"

#include <cstdint>

namespace quarn::test {

// The one field rig of a fuzz target, made at its first input and kept for the
// process (the engine's tables load once).
inline FieldRig& FuzzFieldRig()
{
    static FieldRig* rig = new FieldRig;
    return *rig;
}

// A few frames of play: the first available move whenever the board is still.
inline void PlayFewFrames(FieldRig& rig)
{
    constexpr int k_frames = 40;
    CGameField& field = *rig.field;
    for (int frame = 0; frame < k_frames; ++frame) {
        std::uint32_t a = 0;
        std::uint32_t b = 0;
        if (field.IsFieldStable() && field.AreMovesEnabled() && field.GetFirstAvailableMove(a, b))
            rig.Swap(a, b);
        rig.Frame(0.05f);
    }
}

} // namespace quarn::test
