#include "quarn/objects/sprite.h"

#include "quarn/core/geometry.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/scale_value.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/kernel.h"
#include "with_alpha.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace quarn {

namespace {

float Width(const core::rect2<float>& rect)
{
    return rect.right - rect.left;
}

float Height(const core::rect2<float>& rect)
{
    return rect.bottom - rect.top;
}

} // namespace

CSprite::CSprite(const texture_handle& texture, const core::rect2<float>& tex_rect, float x, float y,
    float width, float height, float angle)
    : AGfxObject(x, y, 0.0f, 0.0f, 0.0f, angle, nullptr)
    , _tex_rect(tex_rect)
{
    _quad.texture = texture;
    _quad.render_state = 1;
    for (Vertex& vertex : _quad.v)
        vertex.z = 0.5f;
    ResetTextureSize();
    SetBaseSize(width > 0.0f ? width : Width(tex_rect), height > 0.0f ? height : Height(tex_rect), true);
    UpdateLocalRect();
}

CSprite::CSprite(const SpriteDesc& kind, float x, float y, float width, float height, float angle)
    : AGfxObject(x, y, 0.0f, 0.0f, 0.0f, angle, nullptr)
{
    TakeLook(kind);
    if (!kind.frames.empty())
        AnimateAs(kind);
    // The start frame's rectangle when the animation showed one.
    const float rect_width = Width(_tex_rect);
    const float rect_height = Height(_tex_rect);
    SetBaseSize(width > 0.0f ? width : rect_width, height > 0.0f ? height : rect_height, true);
    // A stretched sprite keeps its hot spot on the same picture point.
    if (width > 0.0f && _hot_spot.x != 0.0f && rect_width > 0.0f)
        _hot_spot.x *= _base_width / rect_width;
    if (height > 0.0f && _hot_spot.y != 0.0f && rect_height > 0.0f)
        _hot_spot.y *= _base_height / rect_height;
    UpdateLocalRect();
    if (!kind.bound.empty())
        Bound(&kind.bound);
}

CSprite::CSprite(const CSprite& other)
    : AGfxObject(other)
    , IAnimationBinder<CSprite>(other)
    , _quad(other._quad)
    , _flags(other._flags)
    , _tex_width(other._tex_width)
    , _tex_height(other._tex_height)
    , _tex_rect(other._tex_rect)
    , _hot_spot(other._hot_spot)
    , _alpha(other._alpha)
    , _dirty(other._dirty)
    , _local_rect(other._local_rect)
    , _scaled_rect(other._scaled_rect)
    , _bounds(other._bounds)
    , _bounds_dirty(other._bounds_dirty)
    , _bound_dirty(other._bound_dirty)
{
    std::copy(std::begin(other._corners), std::end(other._corners), std::begin(_corners));
    if (other._animation)
        BindAnimation(static_cast<const AAnimation<CSprite>*>(other._animation.get()));
    if (other._bound) {
        try {
            _bound = std::make_unique<core::polygon>(*other._bound);
        } catch (const std::bad_alloc&) {
            _bound.reset();
        }
    }
}

CSprite::~CSprite() = default;

void CSprite::TakeLook(const SpriteDesc& kind)
{
    std::copy(std::begin(kind.v), std::end(kind.v), std::begin(_quad.v));
    _quad.texture = kind.texture;
    _quad.render_state = kind.render_state;
    _flags = kind.flags;
    _tex_width = kind.tex_width;
    _tex_height = kind.tex_height;
    _tex_rect = kind.rect;
    _hot_spot = kind.hot_spot;
    if ((_flags & sprite_uniform_color) != 0) {
        _alpha = kind.v[0].color >> 24;
    } else {
        _alpha = 0;
        for (int i = 0; i < 4; ++i)
            _alpha |= (kind.v[i].color >> 24) << (8 * i);
    }
}

void CSprite::SetKind(const SpriteDesc& kind)
{
    _bound.reset();
    _animation.reset();
    TakeLook(kind);
    const float rect_width = Width(kind.rect);
    const float rect_height = Height(kind.rect);
    if (_hot_spot.x != 0.0f && rect_width > 0.0f)
        _hot_spot.x *= _base_width / rect_width;
    if (_hot_spot.y != 0.0f && rect_height > 0.0f)
        _hot_spot.y *= _base_height / rect_height;
    UpdateLocalRect();
    if (!kind.frames.empty())
        AnimateAs(kind);
    if (!kind.bound.empty())
        Bound(&kind.bound);
    _dirty = dirty_all;
    _bounds_dirty = 1;
}

void CSprite::AnimateAs(const SpriteDesc& kind)
{
    std::unique_ptr<AAnimation<CSprite>> animation;
    try {
        animation = std::make_unique<CSpriteFrameAnimation>(kind);
    } catch (const std::bad_alloc&) {
        animation.reset();
    }
    BindAnimation(std::move(animation));
}

void CSprite::SetTexture(const texture_handle& texture)
{
    if (texture == _quad.texture)
        return;
    _quad.texture = texture;
    ResetTextureSize();
    _dirty |= dirty_tex_coords;
}

void CSprite::ResetTextureSize()
{
    if (!_quad.texture) {
        _tex_width = _tex_height = 1.0f;
        return;
    }
    _tex_width = std::max(1.0f, static_cast<float>(_quad.texture->GetWidth()));
    _tex_height = std::max(1.0f, static_cast<float>(_quad.texture->GetHeight()));
}

void CSprite::SetTexRect(const core::rect2<float>& rect)
{
    _tex_rect = rect;
    _dirty |= dirty_tex_coords;
}

void CSprite::SetFlip(int flips)
{
    const int wanted = flips & (sprite_flip_h | sprite_flip_v);
    if ((_flags & (sprite_flip_h | sprite_flip_v)) == wanted)
        return;
    _flags = (_flags & ~(sprite_flip_h | sprite_flip_v)) | wanted;
    _dirty |= dirty_tex_coords;
}

void CSprite::SetColor(std::uint32_t color)
{
    for (Vertex& vertex : _quad.v)
        vertex.color = color;
    _flags |= sprite_uniform_color;
    _alpha = color >> 24;
    _dirty |= dirty_alpha;
}

void CSprite::SetAlpha(std::uint32_t alpha)
{
    alpha = std::min(alpha, 255u);
    _alpha = (_flags & sprite_uniform_color) != 0 ? alpha : alpha * 0x01010101u;
    _dirty |= dirty_alpha;
}

void CSprite::SetRgb(std::uint32_t rgb)
{
    const std::uint32_t color = ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    if ((_flags & sprite_uniform_color) != 0) {
        const std::uint32_t alpha = _quad.v[0].color >> 24;
        for (Vertex& vertex : _quad.v)
            vertex.color = WithAlpha(color, alpha);
        return;
    }
    for (Vertex& vertex : _quad.v)
        vertex.color = WithAlpha(color, vertex.color >> 24);
}

void CSprite::SetRect(const core::rect2<float>& rect, float angle)
{
    if (!(rect.left <= rect.right && rect.top <= rect.bottom))
        return;
    const float width = Width(rect);
    const float height = Height(rect);
    if (_hot_spot.x != 0.0f && _base_width > 0.0f)
        _hot_spot.x *= width / _base_width;
    if (_hot_spot.y != 0.0f && _base_height > 0.0f)
        _hot_spot.y *= height / _base_height;
    SetBaseSize(width, height, true);
    Rotate(angle);
    Move(rect.left, rect.top);
    UpdateLocalRect();
    MarkGeometryDirty();
}

void CSprite::SetHotSpot(const core::vector2f& hot_spot)
{
    if (hot_spot.x == _hot_spot.x && hot_spot.y == _hot_spot.y)
        return;
    _hot_spot = hot_spot;
    UpdateLocalRect();
    MarkGeometryDirty();
}

void CSprite::Bound(const std::vector<core::point2<float>>* points)
{
    if (!points) {
        _bound.reset();
        return;
    }
    try {
        if (_bound)
            _bound->set(*points, HotSpotInTexels(), _x, _y, 1.0f, 1.0f, _angle);
        else
            _bound = std::make_unique<core::polygon>(*points, HotSpotInTexels(), _x, _y, 1.0f, 1.0f, _angle);
    } catch (const std::bad_alloc&) {
        _bound.reset();
        return;
    }
    PlaceBound();
}

core::vector2f CSprite::HotSpotInTexels() const
{
    // The hot spot is in units of the base size, the outline in pixels of the rectangle.
    core::vector2f pivot = _hot_spot;
    const float rect_width = Width(_tex_rect);
    const float rect_height = Height(_tex_rect);
    if (_base_width != 0.0f && rect_width != 0.0f)
        pivot.x *= rect_width / _base_width;
    if (_base_height != 0.0f && rect_height != 0.0f)
        pivot.y *= rect_height / _base_height;
    return pivot;
}

void CSprite::PlaceBound()
{
    const float rect_width = Width(_tex_rect);
    const float rect_height = Height(_tex_rect);
    _bound->hotspot(HotSpotInTexels());
    _bound->transform(_x, _y, rect_width != 0.0f ? _width / rect_width : 1.0f,
        rect_height != 0.0f ? _height / rect_height : 1.0f, _angle);
    _bound_dirty = false;
}

void CSprite::UpdateLocalRect()
{
    _local_rect = { -_hot_spot.x, -_hot_spot.y, _base_width - _hot_spot.x, _base_height - _hot_spot.y };
}

void CSprite::MarkGeometryDirty()
{
    _dirty |= dirty_geometry;
    _bounds_dirty = 1;
    _bound_dirty = true;
}

void CSprite::DoMove()
{
    _dirty |= dirty_position;
    _bounds_dirty = 1;
    _bound_dirty = true;
}

void CSprite::DoOffset()
{
    DoMove();
}

void CSprite::DoTransparent()
{
    _dirty |= dirty_alpha;
}

void CSprite::DoScale()
{
    _dirty |= dirty_scale;
    _bounds_dirty = 1;
    _bound_dirty = true;
}

void CSprite::DoRotate()
{
    _dirty |= dirty_rotation;
    _bounds_dirty = 1;
    _bound_dirty = true;
}

void CSprite::UpdateVertices()
{
    if (_dirty == 0)
        return;
    const std::uint32_t dirty = _dirty;
    if ((dirty & dirty_alpha) != 0)
        UpdateVerticeAlphas();
    if ((dirty & dirty_scale) != 0) {
        UpdateLocalRect();
        _scaled_rect = _local_rect;
        if (_scale_x != 0.0f || _scale_y != 0.0f) {
            const float fx = ScaleFactor(_scale_x);
            const float fy = ScaleFactor(_scale_y);
            _scaled_rect = { _local_rect.left * fx, _local_rect.top * fy, _local_rect.right * fx,
                _local_rect.bottom * fy };
        }
    }
    if ((dirty & (dirty_scale | dirty_rotation)) != 0) {
        const core::rect2<float>& r = _scaled_rect;
        const float corners[8] = { r.left, r.top, r.right, r.top, r.right, r.bottom, r.left, r.bottom };
        if (_angle != 0.0f) {
            const float a = _angle * core::k_degrees_to_radians;
            const float c = std::cos(a);
            const float s = std::sin(a);
            for (int i = 0; i < 4; ++i) {
                const float x = corners[2 * i];
                const float y = corners[2 * i + 1];
                _corners[2 * i] = x * c - y * s;
                _corners[2 * i + 1] = x * s + y * c;
            }
        } else {
            std::copy(std::begin(corners), std::end(corners), std::begin(_corners));
        }
    }
    if ((dirty & dirty_geometry) != 0) {
        for (int i = 0; i < 4; ++i) {
            _quad.v[i].x = _x + _corners[2 * i];
            _quad.v[i].y = _y + _corners[2 * i + 1];
        }
    }
    if ((dirty & dirty_tex_coords) != 0) {
        // A kind without a texture has size 0; its coordinates do not matter but stay finite.
        const float tex_width = _tex_width > 0.0f ? _tex_width : 1.0f;
        const float tex_height = _tex_height > 0.0f ? _tex_height : 1.0f;
        float u_left = _tex_rect.left / tex_width;
        float u_right = _tex_rect.right / tex_width;
        float v_top = _tex_rect.top / tex_height;
        float v_bottom = _tex_rect.bottom / tex_height;
        if ((_flags & sprite_flip_h) != 0)
            std::swap(u_left, u_right);
        if ((_flags & sprite_flip_v) != 0)
            std::swap(v_top, v_bottom);
        _quad.v[0].u = u_left;
        _quad.v[0].v = v_top;
        _quad.v[1].u = u_right;
        _quad.v[1].v = v_top;
        _quad.v[2].u = u_right;
        _quad.v[2].v = v_bottom;
        _quad.v[3].u = u_left;
        _quad.v[3].v = v_bottom;
    }
    _dirty = 0;
}

void CSprite::UpdateVerticeAlphas()
{
    const float t = std::min(_transparency, 1.0f);
    auto shown = [t](std::uint32_t alpha) {
        return t > 0.0f ? static_cast<std::uint32_t>(static_cast<float>(alpha) * (1.0f - t) + 0.5f) : alpha;
    };
    if ((_flags & sprite_uniform_color) != 0) {
        const std::uint32_t color = WithAlpha(_quad.v[0].color, shown(_alpha & 0xFFu));
        for (Vertex& vertex : _quad.v)
            vertex.color = color;
    } else {
        for (int i = 0; i < 4; ++i)
            _quad.v[i].color = WithAlpha(_quad.v[i].color, shown((_alpha >> (8 * i)) & 0xFFu));
    }
    _dirty &= ~static_cast<std::uint32_t>(dirty_alpha);
}

void CSprite::UpdateBound()
{
    if (_bounds_dirty == 0)
        return;
    UpdateVertices();
    const Vertex* v = _quad.v;
    if (_angle == 0.0f) {
        _bounds = { v[0].x, v[0].y, v[2].x, v[2].y };
    } else {
        _bounds = { v[0].x, v[0].y, v[0].x, v[0].y };
        for (int i = 1; i < 4; ++i) {
            _bounds.left = std::min(_bounds.left, v[i].x);
            _bounds.top = std::min(_bounds.top, v[i].y);
            _bounds.right = std::max(_bounds.right, v[i].x);
            _bounds.bottom = std::max(_bounds.bottom, v[i].y);
        }
    }
    _bounds_dirty = 0;
}

const core::rect2<float>& CSprite::GetBounds()
{
    UpdateBound();
    return _bounds;
}

const core::polygon* CSprite::GetBoundPolygon()
{
    if (_bound && _bound_dirty)
        PlaceBound();
    return _bound.get();
}

std::uint32_t CSprite::GetColor()
{
    if ((_dirty & dirty_alpha) != 0)
        UpdateVerticeAlphas();
    return _quad.v[0].color;
}

bool CSprite::Contains(float x, float y, std::uint32_t threshold)
{
    if (threshold > 255)
        return false;
    UpdateBound();
    if (!(x >= _bounds.left && x <= _bounds.right && y >= _bounds.top && y <= _bounds.bottom))
        return false;
    if (const core::polygon* bound = GetBoundPolygon()) {
        if (!bound->contains(x, y))
            return false;
    }
    if (threshold == 0)
        return true;

    const texture_handle texture = _quad.texture; // held for the test
    if (!texture || !(_base_width > 0.0f) || !(_base_height > 0.0f))
        return false;
    float dx = x - _x;
    float dy = y - _y;
    if (_angle != 0.0f) {
        const float a = (360.0f - _angle) * core::k_degrees_to_radians;
        const float c = std::cos(a);
        const float s = std::sin(a);
        const float rx = dx * c - dy * s;
        dy = dx * s + dy * c;
        dx = rx;
    }
    // Fractions across the quad, which is the base size about the hot spot, scaled.
    const float fx = (dx / ScaleFactor(_scale_x) + _hot_spot.x) / _base_width;
    const float fy = (dy / ScaleFactor(_scale_y) + _hot_spot.y) / _base_height;
    const float rect_width = Width(_tex_rect);
    const float rect_height = Height(_tex_rect);
    const float u = (_flags & sprite_flip_h) != 0 ? _tex_rect.right - rect_width * fx
                                                  : _tex_rect.left + rect_width * fx;
    const float v = (_flags & sprite_flip_v) != 0 ? _tex_rect.bottom - rect_height * fy
                                                  : _tex_rect.top + rect_height * fy;
    if (!(u >= 0.0f && u < static_cast<float>(texture->GetWidth()) && v >= 0.0f
            && v < static_cast<float>(texture->GetHeight())))
        return false;
    return !texture->IsTransparent(static_cast<int>(u), static_cast<int>(v));
}

CSpriteFrameAnimation* CSprite::GetFrameAnimation() const
{
    return dynamic_cast<CSpriteFrameAnimation*>(_animation.get());
}

bool CSprite::DoIsAnyPlaying() const
{
    return _animation && _animation->IsPlaying() && !_animation->IsPaused();
}

void CSprite::DoResetAll()
{
    if (!_animation)
        return;
    _animation->SetFrameTime(0.0f);
    _animation->ResetToStart();
}

void CSprite::DoUpdate(float dt)
{
    if (_animation)
        _animation->Update(dt);
}

void CSprite::DoRender()
{
    UpdateVertices();
    if (kernel::graphics.available())
        kernel::graphics->Render(_quad);
}

void CSprite::DoPrecacheResources()
{
    if (_quad.texture)
        _quad.texture->Precache();
}

void CSprite::DoDiscardResources()
{
    if (_quad.texture)
        _quad.texture->Discard(false);
}

std::shared_ptr<AGfxObject> CSprite::DoClone() const
{
    return std::make_shared<CSprite>(*this);
}

void PrecacheResources(const std::shared_ptr<CSprite>& sprite)
{
    if (sprite && sprite->GetTexture())
        sprite->GetTexture()->Precache();
}

void PrecacheResources(const std::vector<std::shared_ptr<CSprite>>& sprites)
{
    for (const std::shared_ptr<CSprite>& sprite : sprites)
        PrecacheResources(sprite);
}

void DiscardResources(const std::shared_ptr<CSprite>& sprite)
{
    if (sprite && sprite->GetTexture())
        sprite->GetTexture()->Discard(false);
}

void DiscardResources(const std::vector<std::shared_ptr<CSprite>>& sprites)
{
    for (const std::shared_ptr<CSprite>& sprite : sprites)
        DiscardResources(sprite);
}

} // namespace quarn
