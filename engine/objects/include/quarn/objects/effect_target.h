#pragma once

#include "quarn/objects/effect_observer.h"

#include <memory>

namespace quarn {

class AEffect;

// What an effect sees of the object it is attached to.
class IEffectTarget : public IEffectObserver {
public:
    // Puts the effect into the first free slot (it leaves its previous target first); the slot
    // index, or -1 when the effect is null, every slot is taken or memory is short.
    virtual int AttachEffect(std::shared_ptr<AEffect> effect) = 0;
    // Takes the effect out of its slot when that slot of this target holds it; otherwise nothing.
    virtual void DetachEffect(std::shared_ptr<AEffect> effect) = 0;
    // Told by an effect that starts, stops, rewinds or changes a channel: keeps the count of
    // playing effects and recalculates the channels of change_mask at once.
    virtual void OnEffectUpdate(bool was_playing, bool playing, int change_mask) = 0;
};

} // namespace quarn
