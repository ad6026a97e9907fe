#include "quarn/objects/gfx_object.h"

#include "quarn/objects/change_mask.h"
#include "quarn/objects/effect.h"
#include "quarn/objects/post_effecter.h"
#include "quarn/objects/scale_value.h"

#include <new>

namespace quarn {

namespace {

using Sums = EffectTargetSummator;

// Sets a channel that effects add to. Without effects (no sums) the value itself
// is set; with them its base is, and the value shows the base plus what the
// effects add.
void SetChannel(float& value, Sums* sums, float Sums::*base, float Sums::*add, float to, bool relative)
{
    if (!sums) {
        value = relative ? value + to : to;
        return;
    }
    sums->*base = relative ? sums->*base + to : to;
    value = sums->*base + sums->*add;
}

} // namespace

struct AGfxObject::EffectsRecord {
    std::shared_ptr<AEffect> slots[slot_count];
    int attached = 0;
    int playing = 0;
    EffectTargetSummator sums;
    IPostEffecter* post_effecter = nullptr;
    // Channels the effects touched in the latest pass that covered them, so that the pass
    // after an effect stops puts those channels back to base + what is still added.
    int touched = 0;
    // Recalculations and notifications in progress; the record outlives them.
    int busy = 0;
    bool drop_requested = false;
};

// Keeps the record alive while effects and the post effecter are called back, since either
// may ask for the record to go.
class AGfxObject::BusyScope {
public:
    explicit BusyScope(AGfxObject& object)
        : _object(object)
    {
        ++_object._effects->busy;
    }
    ~BusyScope()
    {
        EffectsRecord& record = *_object._effects;
        if (--record.busy == 0 && record.drop_requested) {
            record.drop_requested = false;
            if (record.attached == 0 && !record.post_effecter)
                _object._effects.reset();
        }
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    AGfxObject& _object;
};

AGfxObject::AGfxObject(float x, float y, float transparency, float scale_x, float scale_y, float angle,
    IEffectObserver* observer)
    : _x(x)
    , _y(y)
    , _transparency(transparency)
    , _scale_x(scale_x)
    , _scale_y(scale_y)
    , _angle(angle)
    , _effect_observer(observer)
{
}

AGfxObject::AGfxObject(const AGfxObject& other)
    : IEffectTarget(other)
    , _visible(other._visible)
    , _x(other._x)
    , _y(other._y)
    , _transparency(other._transparency)
    , _scale_x(other._scale_x)
    , _scale_y(other._scale_y)
    , _angle(other._angle)
    , _base_width(other._base_width)
    , _base_height(other._base_height)
    , _width(other._width)
    , _height(other._height)
    , _effect_observer(other._effect_observer)
{
    if (!other._effects)
        return;
    if (other._effects->attached > 0) {
        for (const std::shared_ptr<AEffect>& effect : other._effects->slots) {
            if (effect)
                AttachEffect(effect->Clone());
        }
    }
    if (other._effects->post_effecter)
        SetPostEffect(other._effects->post_effecter);
}

AGfxObject::~AGfxObject()
{
    if (!_effects)
        return;
    // The post effecter (a container) may be half destroyed itself when its children go, so
    // it is not told about the effects stopping here.
    _effects->post_effecter = nullptr;
    DetachEffects(false);
}

void AGfxObject::OnEffectEvent(int event, const core::param& param, const core::param& param2)
{
    if (_effect_observer)
        _effect_observer->OnEffectEvent(event, param, param2);
}

AGfxObject::EffectsRecord* AGfxObject::MakeRecord()
{
    if (_effects)
        return _effects.get();
    try {
        _effects = std::make_unique<EffectsRecord>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    EffectTargetSummator& sums = _effects->sums;
    sums.base_x = _x;
    sums.base_y = _y;
    sums.base_transparency = _transparency;
    sums.base_scale_x = _scale_x;
    sums.base_scale_y = _scale_y;
    sums.base_angle = _angle;
    sums.base_width = _width;
    sums.base_height = _height;
    return _effects.get();
}

void AGfxObject::DropRecord()
{
    if (!_effects)
        return;
    if (_effects->busy > 0)
        _effects->drop_requested = true;
    else
        _effects.reset();
}

int AGfxObject::AttachEffect(std::shared_ptr<AEffect> effect)
{
    if (!effect || !MakeRecord())
        return -1;
    int slot = 0;
    while (slot < slot_count && _effects->slots[slot])
        ++slot;
    if (slot == slot_count)
        return -1;

    effect->Detach();
    // An effect that could not leave its previous target is not taken (it would sit in two
    // slots at once).
    if (effect->GetTarget() || !_effects || _effects->slots[slot])
        return -1;
    effect->InnerAttach(this, static_cast<std::uint32_t>(slot));
    _effects->slots[slot] = std::move(effect);
    ++_effects->attached;
    return slot;
}

void AGfxObject::DetachEffect(std::shared_ptr<AEffect> effect)
{
    if (!_effects || !effect)
        return;
    const std::uint32_t slot = effect->GetSlot();
    if (slot >= static_cast<std::uint32_t>(slot_count) || _effects->slots[slot] != effect)
        return;
    effect->InnerDetach();
    if (_effects && _effects->slots[slot] == effect) {
        _effects->slots[slot].reset();
        --_effects->attached;
    }
}

void AGfxObject::DetachEffect(std::uint32_t slot)
{
    if (!_effects || slot >= static_cast<std::uint32_t>(slot_count))
        return;
    // An empty slot is ignored rather than trusted to the caller.
    if (std::shared_ptr<AEffect> effect = _effects->slots[slot])
        DetachEffect(std::move(effect));
}

void AGfxObject::DetachEffects(bool free_record)
{
    if (!_effects)
        return;
    for (int slot = 0; slot < slot_count; ++slot) {
        const std::shared_ptr<AEffect> effect = _effects->slots[slot];
        if (!effect)
            continue;
        effect->InnerDetach();
        if (!_effects)
            return;
        if (_effects->slots[slot] == effect) {
            _effects->slots[slot].reset();
            --_effects->attached;
        }
    }
    if (free_record && !_effects->post_effecter)
        DropRecord();
}

void AGfxObject::OnEffectUpdate(bool was_playing, bool playing, int change_mask)
{
    if (!_effects)
        return;
    if (playing && !was_playing) {
        ++_effects->playing;
    } else if (!playing && was_playing) {
        if (_effects->playing > 0)
            --_effects->playing;
    } else if (!playing) {
        return;
    }
    RecalcEffects(0.0f, change_mask);
}

bool AGfxObject::IsEffectPlaying(std::uint32_t slot) const
{
    if (!_effects || _effects->playing <= 0 || slot >= static_cast<std::uint32_t>(slot_count))
        return false;
    const std::shared_ptr<AEffect>& effect = _effects->slots[slot];
    return effect && effect->IsPlaying() && !effect->IsPaused();
}

void AGfxObject::Execute(std::uint32_t slot, EffectOperation operation)
{
    if (!operation)
        return;
    const bool all = slot == all_slots;
    if (!all && slot >= static_cast<std::uint32_t>(slot_count))
        return;
    for (int i = 0; i < slot_count; ++i) {
        if (!_effects)
            return;
        if (!all && static_cast<std::uint32_t>(i) != slot)
            continue;
        // A copy: the operation may take the effect out of its slot.
        if (const std::shared_ptr<AEffect> effect = _effects->slots[i])
            ((*effect).*operation)();
    }
}

std::shared_ptr<AEffect> AGfxObject::GetEffect(std::uint32_t slot) const
{
    if (!_effects || slot >= static_cast<std::uint32_t>(slot_count))
        return nullptr;
    return _effects->slots[slot];
}

int AGfxObject::GetAttachedEffects() const
{
    return _effects ? _effects->attached : 0;
}

int AGfxObject::GetPlayingEffects() const
{
    return _effects ? _effects->playing : 0;
}

const EffectTargetSummator* AGfxObject::GetEffectSums() const
{
    return _effects ? &_effects->sums : nullptr;
}

void AGfxObject::ResetAll()
{
    for (int i = 0; i < slot_count && _effects; ++i) {
        if (const std::shared_ptr<AEffect> effect = _effects->slots[i])
            effect->Reset();
    }
    DoResetAll();
}

bool AGfxObject::IsAnyPlaying() const
{
    return (_effects && _effects->playing > 0) || DoIsAnyPlaying();
}

void AGfxObject::Update(float dt)
{
    DoUpdate(dt);
    if (_effects && (_effects->attached > 0 || _effects->post_effecter))
        RecalcEffects(dt, change_all);
    DoUpdateAfterEffects(dt);
}

void AGfxObject::Render()
{
    if (_visible)
        DoRender();
}

void AGfxObject::RecalcEffects(float dt, int change_mask)
{
    if (!_effects)
        return;
    BusyScope busy(*this);
    EffectsRecord& record = *_effects;
    EffectTargetSummator& sums = record.sums;
    sums.mask = 0;
    sums.add_x = sums.add_y = 0.0f;
    sums.add_transparency = 0.0f;
    sums.add_scale_x = sums.add_scale_y = 0.0f;
    sums.add_angle = 0.0f;

    for (int i = 0; i < slot_count; ++i) {
        // A copy: an effect that ends may take itself out of its slot.
        if (const std::shared_ptr<AEffect> effect = record.slots[i])
            effect->Update(dt, change_mask, sums);
    }

    // A channel an effect stopped touching is applied once more, without its contribution.
    const int touched = sums.mask;
    sums.mask |= record.touched & change_mask;
    record.touched = touched | (record.touched & ~change_mask);
    const int mask = sums.mask;

    if (mask & change_move) {
        _x = sums.base_x + sums.add_x;
        _y = sums.base_y + sums.add_y;
        if ((mask & change_offset) == change_offset)
            DoOffset();
        else
            DoMove();
    }
    if (mask & change_transparency) {
        _transparency = sums.base_transparency + sums.add_transparency;
        DoTransparent();
    }
    if (mask & (change_scale | change_size)) {
        if (mask & change_size) {
            if (_base_width > 0.0f)
                sums.base_scale_x = ScaleValue(sums.base_width / _base_width);
            if (_base_height > 0.0f)
                sums.base_scale_y = ScaleValue(sums.base_height / _base_height);
        } else {
            SyncBaseSize();
        }
        _scale_x = sums.base_scale_x + sums.add_scale_x;
        _scale_y = sums.base_scale_y + sums.add_scale_y;
        ApplyScaledSize();
        DoScale();
    }
    if (mask & change_rotation) {
        _angle = sums.base_angle + sums.add_angle;
        DoRotate();
    }
    if (record.post_effecter)
        record.post_effecter->OnUpdatePostEffectTarget(this, sums, mask);
}

void AGfxObject::SyncBaseSize()
{
    EffectTargetSummator& sums = _effects->sums;
    if (_base_width > 0.0f)
        sums.base_width = _base_width * ScaleFactor(sums.base_scale_x);
    if (_base_height > 0.0f)
        sums.base_height = _base_height * ScaleFactor(sums.base_scale_y);
}

void AGfxObject::ApplyScaledSize()
{
    const EffectTargetSummator& sums = _effects->sums;
    if (_base_width > 0.0f)
        _width = sums.add_scale_x > 0.0f ? _base_width * ScaleFactor(_scale_x) : sums.base_width;
    if (_base_height > 0.0f)
        _height = sums.add_scale_y > 0.0f ? _base_height * ScaleFactor(_scale_y) : sums.base_height;
}

void AGfxObject::TellPostEffecter(int change_mask)
{
    if (!_effects || !_effects->post_effecter)
        return;
    BusyScope busy(*this);
    _effects->post_effecter->OnUpdatePostEffectTarget(this, _effects->sums, change_mask);
}

void AGfxObject::Move(float x, float y, bool relative)
{
    Sums* sums = _effects ? &_effects->sums : nullptr;
    SetChannel(_x, sums, &Sums::base_x, &Sums::add_x, x, relative);
    SetChannel(_y, sums, &Sums::base_y, &Sums::add_y, y, relative);
    DoMove();
    TellPostEffecter(change_move);
}

void AGfxObject::Offset(float x, float y, bool relative)
{
    Sums* sums = _effects ? &_effects->sums : nullptr;
    SetChannel(_x, sums, &Sums::base_x, &Sums::add_x, x, relative);
    SetChannel(_y, sums, &Sums::base_y, &Sums::add_y, y, relative);
    DoOffset();
    TellPostEffecter(change_offset);
}

void AGfxObject::Transparent(float transparency, bool relative)
{
    Sums* sums = _effects ? &_effects->sums : nullptr;
    SetChannel(
        _transparency, sums, &Sums::base_transparency, &Sums::add_transparency, transparency, relative);
    DoTransparent();
    TellPostEffecter(change_transparency);
}

void AGfxObject::Scale(float scale_x, float scale_y, bool relative)
{
    Sums* sums = _effects ? &_effects->sums : nullptr;
    SetChannel(_scale_x, sums, &Sums::base_scale_x, &Sums::add_scale_x, scale_x, relative);
    SetChannel(_scale_y, sums, &Sums::base_scale_y, &Sums::add_scale_y, scale_y, relative);
    if (!sums) {
        if (_base_width > 0.0f)
            _width = _base_width * ScaleFactor(_scale_x);
        if (_base_height > 0.0f)
            _height = _base_height * ScaleFactor(_scale_y);
        DoScale();
        return;
    }
    SyncBaseSize();
    ApplyScaledSize();
    DoScale();
    TellPostEffecter(change_scale);
}

void AGfxObject::Resize(float width, float height, bool relative)
{
    bool resized = false;
    if (!_effects) {
        if (relative) {
            width += _width;
            height += _height;
        }
        if (_base_width > 0.0f) {
            _width = width;
            _scale_x = ScaleValue(width / _base_width);
            resized = true;
        }
        if (_base_height > 0.0f) {
            _height = height;
            _scale_y = ScaleValue(height / _base_height);
            resized = true;
        }
        if (resized)
            DoScale();
        return;
    }
    EffectTargetSummator& sums = _effects->sums;
    if (relative) {
        width += sums.base_width;
        height += sums.base_height;
    }
    if (_base_width > 0.0f) {
        sums.base_width = width;
        sums.base_scale_x = ScaleValue(width / _base_width);
        _scale_x = sums.base_scale_x + sums.add_scale_x;
        resized = true;
    }
    if (_base_height > 0.0f) {
        sums.base_height = height;
        sums.base_scale_y = ScaleValue(height / _base_height);
        _scale_y = sums.base_scale_y + sums.add_scale_y;
        resized = true;
    }
    ApplyScaledSize();
    if (resized)
        DoScale();
    TellPostEffecter(change_size);
}

void AGfxObject::Rotate(float degrees, bool relative)
{
    Sums* sums = _effects ? &_effects->sums : nullptr;
    SetChannel(_angle, sums, &Sums::base_angle, &Sums::add_angle, degrees, relative);
    DoRotate();
    TellPostEffecter(change_rotation);
}

void AGfxObject::SetBaseSize(float width, float height, bool reset_scale)
{
    _base_width = width;
    _base_height = height;
    if (!_effects) {
        if (reset_scale) {
            _scale_x = _scale_y = 0.0f;
            _width = width;
            _height = height;
        } else {
            _width = _base_width > 0.0f ? _base_width * ScaleFactor(_scale_x) : 0.0f;
            _height = _base_height > 0.0f ? _base_height * ScaleFactor(_scale_y) : 0.0f;
        }
        return;
    }
    EffectTargetSummator& sums = _effects->sums;
    if (reset_scale) {
        sums.base_scale_x = sums.base_scale_y = 0.0f;
        _scale_x = sums.add_scale_x;
        _scale_y = sums.add_scale_y;
    }
    _width = sums.base_width = _base_width > 0.0f ? _base_width * ScaleFactor(_scale_x) : 0.0f;
    _height = sums.base_height = _base_height > 0.0f ? _base_height * ScaleFactor(_scale_y) : 0.0f;
    TellPostEffecter(reset_scale ? change_scale | change_size : change_size);
}

void AGfxObject::SetVisible(bool visible)
{
    if (visible == _visible)
        return;
    _visible = visible;
    DoVisible();
}

void AGfxObject::SetPostEffect(IPostEffecter* post_effecter)
{
    if (post_effecter) {
        if (MakeRecord())
            _effects->post_effecter = post_effecter;
        return;
    }
    if (!_effects)
        return;
    _effects->post_effecter = nullptr;
    if (_effects->attached == 0)
        DropRecord();
}

void AGfxObject::UpdatePostEffect()
{
    TellPostEffecter(0);
}

void AGfxObject::MovePostEffect(float dx, float dy)
{
    if (!_effects)
        return;
    const EffectTargetSummator& sums = _effects->sums;
    _x = sums.base_x + sums.add_x + dx;
    _y = sums.base_y + sums.add_y + dy;
    DoMove();
}

void AGfxObject::ScalePostEffect(float scale_x, float scale_y)
{
    if (!_effects)
        return;
    const EffectTargetSummator& sums = _effects->sums;
    _scale_x = sums.base_scale_x + sums.add_scale_x + scale_x;
    _scale_y = sums.base_scale_y + sums.add_scale_y + scale_y;
    if (_base_width > 0.0f)
        _width = _base_width * ScaleFactor(_scale_x);
    if (_base_height > 0.0f)
        _height = _base_height * ScaleFactor(_scale_y);
    DoScale();
}

} // namespace quarn
