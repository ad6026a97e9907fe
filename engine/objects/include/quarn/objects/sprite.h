#pragma once

#include "quarn/core/geometry.h"
#include "quarn/core/polygon.h"
#include "quarn/kernel/primitives.h"
#include "quarn/kernel/texture.h"
#include "quarn/objects/animation.h"
#include "quarn/objects/animation_binder.h"
#include "quarn/objects/gfx_object.h"
#include "quarn/resources/sprite_desc.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quarn {

class CSpriteFrameAnimation;

// The textured quad most of the screen is made of. It is built from a texture and a
// rectangle of it, or from a sprite kind. Besides the graphics object's transform it has
// flips, a hot spot (the point that sits at the position and about which it turns, in
// units of the base size), one colour or four vertex colours with their alphas, an
// optional bound polygon, an optional frame animation, and a hit test that can read the
// texture's transparency map. It draws itself with one quad.
class CSprite : public AGfxObject, public IAnimationBinder<CSprite> {
public:
    // What the vertices need before they are drawn.
    enum DirtyBits : std::uint32_t {
        dirty_scale = 1,
        dirty_rotation = 2,
        dirty_position = 4,
        dirty_tex_coords = 8,
        dirty_alpha = 16,
        dirty_geometry = dirty_scale | dirty_rotation | dirty_position,
        dirty_all = 31,
    };

    // Render state 1, one white colour, hot spot (0, 0). A width or height of 0 or less
    // takes the rectangle's.
    CSprite(const texture_handle& texture, const core::rect2<float>& tex_rect, float x, float y, float width,
        float height, float angle);
    // Copies what it needs of the kind (later changes to it do not reach the sprite) and
    // animates it when it has frames. A width or height of 0 or less takes the rectangle's
    // (the start frame's when animated); a given one stretches the hot spot along.
    CSprite(const SpriteDesc& kind, float x, float y, float width = 0.0f, float height = 0.0f,
        float angle = 0.0f);
    // Where it stands, effects cloned; the animation is cloned and applied anew.
    CSprite(const CSprite& other);
    CSprite& operator=(const CSprite&) = delete;
    ~CSprite() override;

    std::unique_ptr<AAnimation<CSprite>>* GetOwnerAniPtr() override { return &_animation; }

    // Takes the kind's look, stretched to the sprite's current size; drops the animation and
    // the bound polygon and takes the kind's own.
    void SetKind(const SpriteDesc& kind);
    // Binds a new frame animation of the kind.
    void AnimateAs(const SpriteDesc& kind);
    // The same texture does nothing.
    void SetTexture(const texture_handle& texture);
    // Left, top, right, bottom in texture pixels; the size stays.
    void SetTexRect(const core::rect2<float>& rect);
    // Replaces both flip bits (sprite_flip_h, sprite_flip_v).
    void SetFlip(int flips);
    // One colour word 0xAABBGGRR on all four vertices, alpha included.
    void SetColor(std::uint32_t color);
    // 0..255, for the whole sprite or each vertex.
    void SetAlpha(std::uint32_t alpha);
    // 0xRRGGBB; every vertex keeps its alpha.
    void SetRgb(std::uint32_t rgb);
    // Places the sprite over the rectangle (left <= right, top <= bottom; others are ignored)
    // and turns it by angle degrees.
    void SetRect(const core::rect2<float>& rect, float angle);
    void SetHotSpot(const core::vector2f& hot_spot);
    // The bound polygon in pixels of the texture rectangle: null removes it; an empty list
    // makes a polygon that contains nothing.
    void Bound(const std::vector<core::point2<float>>* points);
    // The texture's storage size, each side at least 1 (1 x 1 without a texture).
    void ResetTextureSize();
    // Whether (x, y) hits the sprite: its bounding box and bound polygon, and for a
    // threshold 1..255 the texture's transparency map under the point. Above 255: never.
    bool Contains(float x, float y, std::uint32_t threshold);

    // Brings the vertices up to date.
    void UpdateVertices();
    // Brings the vertex alphas up to date with the alpha and the transparency.
    void UpdateVerticeAlphas();
    // Brings the screen bounding box of the vertices up to date.
    void UpdateBound();

    const Quad& GetQuad() const { return _quad; }
    const texture_handle& GetTexture() const { return _quad.texture; }
    RenderStateId GetRenderState() const { return _quad.render_state; }
    int GetFlags() const { return _flags; }
    const core::rect2<float>& GetTexRect() const { return _tex_rect; }
    float GetTexWidth() const { return _tex_width; }
    float GetTexHeight() const { return _tex_height; }
    const core::vector2f& GetHotSpot() const { return _hot_spot; }
    // The alpha of the sprite (uniform colour) or of vertex 0.
    std::uint32_t GetAlpha() const { return _alpha & 0xFFu; }
    // Vertex 0's colour word, its alpha brought up to date first.
    std::uint32_t GetColor();
    // The screen bounding box, brought up to date first.
    const core::rect2<float>& GetBounds();
    // The placed bound polygon; null when the sprite has none.
    const core::polygon* GetBoundPolygon();
    // The bound animation; null when there is none.
    AAnimation<CSprite>* GetAnimation() const { return _animation.get(); }
    // The bound frame animation; null when there is none or it is of another kind.
    CSpriteFrameAnimation* GetFrameAnimation() const;

    bool DoIsAnyPlaying() const override;

protected:
    void DoMove() override;
    void DoOffset() override;
    void DoTransparent() override;
    void DoScale() override;
    void DoRotate() override;
    void DoResetAll() override;
    void DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;
    void DoDiscardResources() override;
    std::shared_ptr<AGfxObject> DoClone() const override;

private:
    // The kind's look: vertices, texture, state, flags, sizes, rectangle, hot spot, alphas.
    void TakeLook(const SpriteDesc& kind);
    // The quad relative to the position before scaling, from the base size and hot spot.
    void UpdateLocalRect();
    // Places the bound polygon where the sprite stands.
    void PlaceBound();
    // The hot spot in pixels of the texture rectangle: the bound polygon's pivot.
    core::vector2f HotSpotInTexels() const;
    void MarkGeometryDirty();

    Quad _quad;
    int _flags = sprite_uniform_color;
    float _tex_width = 1.0f;
    float _tex_height = 1.0f;
    core::rect2<float> _tex_rect;
    core::vector2f _hot_spot;
    // With a uniform colour the low byte is the sprite's alpha; otherwise byte i is
    // vertex i's.
    std::uint32_t _alpha = 0xFFu;
    std::uint32_t _dirty = dirty_all;
    core::rect2<float> _local_rect;
    core::rect2<float> _scaled_rect;
    float _corners[8] = {};
    std::unique_ptr<AAnimation<CSprite>> _animation;
    core::rect2<float> _bounds;
    std::unique_ptr<core::polygon> _bound;
    std::uint32_t _bounds_dirty = 1;
    // The bound polygon's placement is stale.
    bool _bound_dirty = true;
};

// Load (Precache) or give back (Discard without delay) the texture of each sprite; null
// sprites and sprites without a texture are skipped.
void PrecacheResources(const std::shared_ptr<CSprite>& sprite);
void PrecacheResources(const std::vector<std::shared_ptr<CSprite>>& sprites);
void DiscardResources(const std::shared_ptr<CSprite>& sprite);
void DiscardResources(const std::vector<std::shared_ptr<CSprite>>& sprites);

} // namespace quarn
