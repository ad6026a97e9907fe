/*
 * Shows an image that can fade in while a particle emitter travels along a straight line. Appear
 * starts both and opens the control; DoUpdate moves the emitter until _time is reached, tells it
 * to finish and keeps updating it until it has died. FinishAppearEffects cuts both short.
 */
#include "velmora/widgets/controls/gui_beam.h"

#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <algorithm>

CGuiBeam::CGuiBeam(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiImage(node, receiver)
{
    const quarn::CXmlNode appear = node.SelectFirstNode("Appear");
    _emitter_name = appear.GetAttrAsString("emitter", "");
    _offset = appear.GetAttrAsVectorFloat("offset", {});
    _time = appear.GetAttrAsFloat("time", 0.0f);
    _start_pos = appear.GetAttrAsPointFloat("start_pos", {});
    _end_pos = appear.GetAttrAsPointFloat("end_pos", {});
}

CGuiBeam::~CGuiBeam() = default;

quarn::core::vector2f CGuiBeam::EmitterPos() const
{
    // The share of the way covered; a zero time counts as arrived and avoids the division. With a
    // time of 2, 0.5 elapsed and x going from 0 to 100, the emitter stands at 25 plus the offset.
    const float part = _time > 0.0f ? _elapsed / _time : 1.0f;
    return { _offset.x + _start_pos.x + (_end_pos.x - _start_pos.x) * part,
        _offset.y + _start_pos.y + (_end_pos.y - _start_pos.y) * part };
}

void CGuiBeam::Appear(bool show, bool animated)
{
    if (!show) {
        Close();
        return;
    }
    if (animated) {
        if (GetSprite())
            GetSprite()->DetachEffects(false);
        // The fade lasts twice the emitter's travel: with a time of 1.5 the emitter arrives after
        // 1.5 seconds and the fade takes 3.
        AttachEffect(std::make_shared<CTransparencyEffect>(0.0f, 2.0f * _time, 1.0f, 0.0f, true, true));
        // Dropped first because a new emitter may not be made, and the old one would then play on.
        _emitter.reset();
        if (!_emitter_name.empty() && quarn::engine::particles_system.available())
            _emitter = quarn::engine::particles_system->CreateEmitter(
                _emitter_name, _offset.x + _start_pos.x, _offset.y + _start_pos.y, true);
        _elapsed = 0.0f;
    }
    Open();
}

void CGuiBeam::FinishAppearEffects()
{
    if (GetSprite())
        GetSprite()->DetachEffects(false);
    _emitter.reset();
}

bool CGuiBeam::IsAppearing() const
{
    return (GetSprite() && GetSprite()->GetAttachedEffects() > 0) || (_emitter && _emitter->IsAlive());
}

bool CGuiBeam::DoUpdate(float dt)
{
    if (!CGuiImage::DoUpdate(dt))
        return false;
    if (!_emitter)
        return true;
    // The emitter has arrived and only lives out its remaining particles.
    if (_elapsed >= _time) {
        _emitter->Update(dt);
        if (!_emitter->IsAlive())
            _emitter.reset();
        return true;
    }
    // Held at _time, so a long frame cannot carry the emitter past its end position.
    _elapsed = std::min(_time, _elapsed + dt);
    const quarn::core::vector2f at = EmitterPos();
    _emitter->MoveTo(at.x, at.y);
    _emitter->Update(dt);
    if (_elapsed >= _time)
        _emitter->Finish();
    return true;
}

void CGuiBeam::DoRender()
{
    CGuiImage::DoRender();
    if (_emitter)
        _emitter->Render();
}
