#include "quarn/objects/gfx_object_container.h"

#include "quarn/kernel/graphics.h"
#include "quarn/objects/change_mask.h"
#include "quarn/objects/scale_value.h"
#include "quarn/objects/sprite.h"

namespace quarn {

CGfxObjectContainer::CGfxObjectContainer()
    : AGfxObject(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, nullptr)
{
    if (kernel::graphics.available())
        _target_rect = { 0.0f, 0.0f, static_cast<float>(kernel::graphics->GetWorldWidth()),
            static_cast<float>(kernel::graphics->GetWorldHeight()) };
}

CGfxObjectContainer::CGfxObjectContainer(const CGfxObjectContainer& other)
    : AGfxObject(other)
    , IPostEffecter(other)
    , _hot_spot(other._hot_spot)
    , _grouped(other._grouped)
    , _target_allowed(other._target_allowed)
    , _target_rect(other._target_rect)
    , _render_mode(other._render_mode)
    , _updating(other._updating)
    , _pending_mask(other._pending_mask)
{
    for (const std::shared_ptr<AGfxObject>& child : other._objects) {
        std::shared_ptr<AGfxObject> copy = child->Clone();
        if (!copy)
            continue;
        AddObject(copy);
        // A copied object takes the source's values as they show, the source
        // container's transform included; its own base is the source's base.
        if (const EffectTargetSummator* base = child->GetEffectSums()) {
            copy->Move(base->base_x, base->base_y);
            copy->Transparent(base->base_transparency);
            copy->Scale(base->base_scale_x, base->base_scale_y);
            copy->Rotate(base->base_angle);
        }
    }
}

CGfxObjectContainer::~CGfxObjectContainer()
{
    ReleaseTarget();
    for (const std::shared_ptr<AGfxObject>& child : _objects)
        child->SetPostEffect(nullptr);
}

void CGfxObjectContainer::AddObject(std::shared_ptr<AGfxObject> object)
{
    if (!object)
        return;
    object->SetPostEffect(this);
    _objects.push_back(std::move(object));
}

void CGfxObjectContainer::PassOn(int mask)
{
    if (_updating) {
        // Several changes may come in one update; the children take them all.
        _pending_mask |= mask;
        return;
    }
    _pending_mask = mask;
    for (const std::shared_ptr<AGfxObject>& child : _objects)
        child->UpdatePostEffect();
    _pending_mask = 0;
}

void CGfxObjectContainer::SetHotSpot(float x, float y)
{
    _pending_mask = change_move;
    _hot_spot = { x, y };
    for (const std::shared_ptr<AGfxObject>& child : _objects)
        child->UpdatePostEffect();
    _pending_mask = 0;
}

void CGfxObjectContainer::DoTransparent()
{
    SelectRenderMode();
    PassOn(change_transparency);
}

void CGfxObjectContainer::ReleaseTarget()
{
    _target_sprite.reset();
    _target = target_handle();
}

void CGfxObjectContainer::SelectRenderMode()
{
    const float t = _transparency;
    if (t >= 1.0f) {
        _render_mode = render_none;
        ReleaseTarget();
        return;
    }
    if (!(_grouped && _target_allowed && t > 0.0f && _objects.size() > 1)) {
        _render_mode = render_direct;
        ReleaseTarget();
        return;
    }
    const int width = static_cast<int>(_target_rect.right - _target_rect.left);
    const int height = static_cast<int>(_target_rect.bottom - _target_rect.top);
    if (!_target && kernel::graphics.available())
        _target = kernel::graphics->CreateTarget(width, height, false, false);
    if (!_target) {
        _target_allowed = false;
        _render_mode = render_direct;
        ReleaseTarget();
        return;
    }
    _render_mode = render_target;
    if (!_target_sprite)
        _target_sprite = std::make_shared<CSprite>(_target->GetTexture(),
            core::rect2<float> { 0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height) },
            _target_rect.left, _target_rect.top, 0.0f, 0.0f, 0.0f);
    _target_sprite->Transparent(t);
}

void CGfxObjectContainer::OnUpdatePostEffectTarget(AGfxObject* object, const EffectTargetSummator& sums, int)
{
    if (!object)
        return;
    const float cx = sums.base_x + sums.add_x;
    const float cy = sums.base_y + sums.add_y;
    if (_grouped) {
        const bool through_target = _render_mode == render_target;
        const float ox = through_target ? _target_rect.left : 0.0f;
        const float oy = through_target ? _target_rect.top : 0.0f;
        const float x = _x + ScaleFactor(_scale_x) * (cx - _hot_spot.x) - ox;
        const float y = _y + ScaleFactor(_scale_y) * (cy - _hot_spot.y) - oy;
        object->MovePostEffect(x - cx, y - cy);
    } else if (_x != 0.0f || _y != 0.0f || (_pending_mask & change_offset) != 0) {
        object->MovePostEffect(_x, _y);
    }
    if (_scale_x != 0.0f || _scale_y != 0.0f || (_pending_mask & change_scale) != 0)
        object->ScalePostEffect(_scale_x, _scale_y);
    // Children are reached only through their effects record, which a child of a
    // container always has.
    const EffectTargetSummator* own = object->GetEffectSums();
    if (!own)
        return;
    if (_angle != 0.0f || (_pending_mask & change_rotation) != 0) {
        object->_angle = _angle + own->base_angle + own->add_angle;
        object->DoRotate();
    }
    if (_transparency != 0.0f || (_pending_mask & change_transparency) != 0) {
        // Through a target the children stay at their own transparency and the
        // target's sprite carries the container's.
        const float container = _render_mode == render_direct ? _transparency : 0.0f;
        object->_transparency = container + own->base_transparency + own->add_transparency;
        object->DoTransparent();
    }
}

void CGfxObjectContainer::DoUpdateAfterEffects(float dt)
{
    SelectRenderMode();
    for (const std::shared_ptr<AGfxObject>& child : _objects)
        child->Update(dt);
    if (_render_mode == render_target && kernel::graphics.available()) {
        IGraphics* graphics = kernel::graphics.get();
        graphics->BeginScene(_target);
        graphics->Clear(0, clear_color | clear_depth);
        for (const std::shared_ptr<AGfxObject>& child : _objects)
            child->Render();
        graphics->EndScene();
    }
    _updating = false;
    _pending_mask = 0;
}

void CGfxObjectContainer::DoRender()
{
    if (_render_mode == render_target) {
        if (_target_sprite && _target_sprite->IsVisible())
            _target_sprite->Render();
    } else if (_render_mode == render_direct) {
        for (const std::shared_ptr<AGfxObject>& child : _objects)
            child->Render();
    }
}

bool CGfxObjectContainer::DoIsAnyPlaying() const
{
    for (const std::shared_ptr<AGfxObject>& child : _objects) {
        if (child->GetPlayingEffects() > 0 || child->DoIsAnyPlaying())
            return true;
    }
    return false;
}

void CGfxObjectContainer::PrecacheResources()
{
    for (const std::shared_ptr<AGfxObject>& child : _objects)
        child->PrecacheResources();
}

void CGfxObjectContainer::DiscardResources()
{
    for (const std::shared_ptr<AGfxObject>& child : _objects)
        child->DiscardResources();
}

void CGfxObjectContainer::ResetAll()
{
    for (const std::shared_ptr<AGfxObject>& child : _objects)
        child->ResetAll();
    AGfxObject::ResetAll();
}

std::shared_ptr<AGfxObject> CGfxObjectContainer::DoClone() const
{
    return std::make_shared<CGfxObjectContainer>(*this);
}

} // namespace quarn
