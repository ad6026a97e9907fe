#pragma once

#include "quarn/objects/effect_target.h"
#include "quarn/objects/effect_target_summator.h"

#include <cstdint>
#include <memory>

namespace quarn {

class AEffect;
class CGfxObjectContainer;
class IPostEffecter;

// The abstract base of every drawable scene object. It holds the object's transform (position,
// transparency 0 opaque .. 1 invisible, scale values, angle in degrees, size) and visibility,
// carries up to three effects whose contributions it sums every frame, and can hand every
// transform change to a post effecter. Concrete classes draw and animate themselves through
// the protected Do hooks.
class AGfxObject : public IEffectTarget {
public:
    // An operation of AEffect taking nothing: Play, Break, Reset or Toend.
    using EffectOperation = void (AEffect::*)();

    // Every slot, for Execute.
    static constexpr std::uint32_t all_slots = 0xFFFFFFFFu;
    static constexpr int slot_count = 3;

    AGfxObject(float x, float y, float transparency, float scale_x, float scale_y, float angle,
        IEffectObserver* observer);
    // Copies visibility, transform, sizes and observer; the source's effects are cloned into
    // the copy's slots and its post effecter is set on the copy.
    AGfxObject(const AGfxObject& other);
    AGfxObject& operator=(const AGfxObject&) = delete;
    // Stops and detaches every effect, then drops the effects record.
    ~AGfxObject() override;

    // Forwards an effect's event to the observer, when one is set.
    void OnEffectEvent(int event, const core::param& param, const core::param& param2) override;
    int AttachEffect(std::shared_ptr<AEffect> effect) override;
    void DetachEffect(std::shared_ptr<AEffect> effect) override;
    void OnEffectUpdate(bool was_playing, bool playing, int change_mask) override;

    // Called by a container through its children, and by the owner of the object.
    virtual void PrecacheResources() { DoPrecacheResources(); }
    virtual void DiscardResources() { DoDiscardResources(); }
    // Reset on each attached effect (slots 0 to 2), then DoResetAll.
    virtual void ResetAll();

    // True while the object's own animation runs (not its effects). Public: containers and
    // game code ask their items directly.
    virtual bool DoIsAnyPlaying() const = 0;

    std::shared_ptr<AGfxObject> Clone() const { return DoClone(); }

    // DoUpdate, then the effects' sums when effects are attached or a post effecter is set,
    // then DoUpdateAfterEffects.
    void Update(float dt);
    // Draws the object when it is visible.
    void Render();
    // Sums the attached effects' contributions for the channels of change_mask and applies
    // what they touched to the current values.
    void RecalcEffects(float dt, int change_mask);

    // Setters. relative adds to the current value, or to the base value while effects or a
    // post effecter are set.
    void Move(float x, float y, bool relative = false);
    void Offset(float x, float y, bool relative = false);
    void Transparent(float transparency, bool relative = false);
    void Scale(float scale_x, float scale_y, bool relative = false);
    // Sets the scaled size: the scale value of each axis with a base size above 0 follows.
    void Resize(float width, float height, bool relative = false);
    void Rotate(float degrees, bool relative = false);
    // The natural, unscaled size; reset_scale returns the scale to 0.
    void SetBaseSize(float width, float height, bool reset_scale);

    void MoveTo(float x, float y) { Move(x, y, false); }
    void MoveBy(float dx, float dy) { Move(dx, dy, true); }
    void TransparentTo(float transparency) { Transparent(transparency, false); }
    void ScaleTo(float scale_x, float scale_y) { Scale(scale_x, scale_y, false); }

    // The same value does nothing; otherwise stores it and calls DoVisible.
    void SetVisible(bool visible);
    // Where OnEffectEvent forwards effect events; not owned.
    void SetEffectObserver(IEffectObserver* observer) { _effect_observer = observer; }

    // Detaches the effect of a slot (nothing for an empty slot or one above 2).
    void DetachEffect(std::uint32_t slot);
    // Detaches every effect; free_record also drops the effects record unless a post
    // effecter is set.
    void DetachEffects(bool free_record);
    // True when the slot's effect is playing and not paused.
    bool IsEffectPlaying(std::uint32_t slot) const;
    // Calls the operation on the slot's effect, or on every attached effect for all_slots;
    // empty slots and slots above 2 are skipped.
    void Execute(std::uint32_t slot, EffectOperation operation);
    // The attached effect of a slot; null when empty.
    std::shared_ptr<AEffect> GetEffect(std::uint32_t slot) const;
    int GetAttachedEffects() const;
    int GetPlayingEffects() const;

    // A non-null post effecter is told every transform change; null removes it (and the
    // effects record when no effect is attached).
    void SetPostEffect(IPostEffecter* post_effecter);
    // Used by a post effecter on the objects it composes; nothing without an effects record.
    void UpdatePostEffect();
    void MovePostEffect(float dx, float dy);
    void ScalePostEffect(float scale_x, float scale_y);

    // True while an attached effect plays or DoIsAnyPlaying.
    bool IsAnyPlaying() const;

    bool IsVisible() const { return _visible; }
    float GetX() const { return _x; }
    float GetY() const { return _y; }
    float GetTransparency() const { return _transparency; }
    float GetScaleX() const { return _scale_x; }
    float GetScaleY() const { return _scale_y; }
    float GetAngle() const { return _angle; }
    float GetBaseWidth() const { return _base_width; }
    float GetBaseHeight() const { return _base_height; }
    float GetWidth() const { return _width; }
    float GetHeight() const { return _height; }
    // The effect sums; null while the object has no effects record.
    const EffectTargetSummator* GetEffectSums() const;

protected:
    // A container composes its children's angle and transparency with its own and calls their
    // hooks, which it can reach only as a friend.
    friend class CGfxObjectContainer;

    virtual void DoPrecacheResources() { }
    virtual void DoDiscardResources() { }
    // After the visibility changed.
    virtual void DoVisible() { }
    // After the position changed.
    virtual void DoMove() { }
    // After the position changed by an offset.
    virtual void DoOffset() { }
    virtual void DoTransparent() { }
    // After the scale or the size changed.
    virtual void DoScale() { }
    virtual void DoRotate() { }
    virtual void DoResetAll() { }
    // The object's own per-frame work, before the effects.
    virtual void DoUpdate(float dt) = 0;
    virtual void DoUpdateAfterEffects(float) { }
    // Draws the object; called only while it is visible.
    virtual void DoRender() = 0;
    // A new copy of the object.
    virtual std::shared_ptr<AGfxObject> DoClone() const = 0;

    bool _visible = true;
    float _x;
    float _y;
    float _transparency;
    float _scale_x;
    float _scale_y;
    float _angle;
    float _base_width = 0.0f;
    float _base_height = 0.0f;
    float _width = 0.0f;
    float _height = 0.0f;

private:
    struct EffectsRecord;

    class BusyScope;

    EffectsRecord* MakeRecord();
    // Drops the record at once, or after the recalculation or notification in progress.
    void DropRecord();
    void TellPostEffecter(int change_mask);
    // With an effects record: the sums' base size from the base scale, for each axis with a
    // base size above 0.
    void SyncBaseSize();
    // With an effects record: the current size is the base-scaled size, enlarged only by a
    // positive effect scale.
    void ApplyScaledSize();

    std::unique_ptr<EffectsRecord> _effects;
    IEffectObserver* _effect_observer;
};

} // namespace quarn
