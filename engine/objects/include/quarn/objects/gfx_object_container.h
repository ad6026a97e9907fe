#pragma once

#include "quarn/core/geometry.h"
#include "quarn/kernel/texture.h"
#include "quarn/objects/gfx_object.h"
#include "quarn/objects/post_effecter.h"

#include <memory>
#include <vector>

namespace quarn {

class CSprite;

// A graphics object made of others. It is the post effecter of each child, so
// moving, scaling, rotating or fading the container (directly or through its
// effects) moves, scales, rotates or fades the children, which keep their own
// transforms and effects on top. A grouped, semi-transparent container of more
// than one child may draw them once into a render target and blend that as one
// sprite, so overlapping children do not show through each other.
class CGfxObjectContainer : public AGfxObject, public IPostEffecter {
public:
    // How the children are drawn.
    enum RenderMode : int { render_none = 0, render_direct = 1, render_target = 2 };

    // Visible, no transform, no children; the target area is the graphics
    // system's world.
    CGfxObjectContainer();
    // The settings and a clone of each child; no target until one is needed.
    CGfxObjectContainer(const CGfxObjectContainer& other);
    CGfxObjectContainer& operator=(const CGfxObjectContainer&) = delete;
    // Children that outlive it (held elsewhere) are let go of it first.
    ~CGfxObjectContainer() override;

    // Becomes the child's post effecter and appends it; the order of children is
    // the order of update and drawing. Null is ignored.
    void AddObject(std::shared_ptr<AGfxObject> object);
    // The point about which a grouped container scales its children.
    void SetHotSpot(float x, float y);
    // Raised by the owner once every child is added: positions compose about
    // the hot spot and drawing through a target becomes possible.
    void SetGrouped(bool grouped) { _grouped = grouped; }
    void SetTargetAllowed(bool allowed) { _target_allowed = allowed; }
    // Chooses the render mode from the transparency, and makes or releases the
    // target and its sprite. A target that cannot be made turns drawing through
    // targets off for good on this container.
    void SelectRenderMode();

    void OnUpdatePostEffectTarget(
        AGfxObject* object, const EffectTargetSummator& sums, int change_mask) override;

    void PrecacheResources() override;
    void DiscardResources() override;
    void ResetAll() override;
    // Some child plays an effect or its own animation.
    bool DoIsAnyPlaying() const override;

    const std::vector<std::shared_ptr<AGfxObject>>& GetObjects() const { return _objects; }
    int GetRenderMode() const { return _render_mode; }
    bool IsGrouped() const { return _grouped; }
    bool IsTargetAllowed() const { return _target_allowed; }
    const core::point2<float>& GetHotSpot() const { return _hot_spot; }
    const target_handle& GetTarget() const { return _target; }
    const std::shared_ptr<CSprite>& GetTargetSprite() const { return _target_sprite; }

protected:
    void DoMove() override { PassOn(1); }
    void DoOffset() override { PassOn(3); }
    void DoTransparent() override;
    void DoScale() override { PassOn(8); }
    void DoRotate() override { PassOn(16); }
    void DoUpdate(float) override { _updating = true; }
    // Updates the children (and draws them into the target in render_target).
    void DoUpdateAfterEffects(float dt) override;
    void DoRender() override;
    std::shared_ptr<AGfxObject> DoClone() const override;

private:
    // Hands a transform change to every child now, or during their own update
    // when the container is being updated.
    void PassOn(int mask);
    void ReleaseTarget();

    std::vector<std::shared_ptr<AGfxObject>> _objects;
    core::point2<float> _hot_spot;
    bool _grouped = false;
    bool _target_allowed = false;
    core::rect2<float> _target_rect;
    int _render_mode = render_direct;
    target_handle _target;
    std::shared_ptr<CSprite> _target_sprite;
    bool _updating = false;
    int _pending_mask = 0;
};

} // namespace quarn
