/*
 * Adds bonus time to the level with an animation that depends on IsVlm1. By default a sprite and
 * an emitter fly to the clock, a water fall is started, the time is added after a delay, and the
 * bonus ends when the animations do. Under the other rules one emitter stands at the indicator,
 * and its life sets the length of the bonus. _stage records how far this has got, and DoFinish
 * uses it to add the time if that has not happened yet.
 */
#include "velmora/board/bonuses/time_bonus.h"

#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/systems/transform_effect.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/model/rules_variant.h"

#include <algorithm>

namespace {

// Turns seconds into whole milliseconds, so 0.75 gives 750. Missing or negative values give 0,
// which means no delay.
std::uint32_t Milliseconds(const quarn::CXmlNode& node, const char* key)
{
    return static_cast<std::uint32_t>(std::max(0.0f, node.GetAttrAsFloat(key, 0.0f)) * 1000.0f);
}

bool IsAnimating(const std::shared_ptr<quarn::CSprite>& sprite)
{
    // A missing sprite or one without a frame animation counts as not animating, so neither can
    // hold up the finish.
    const quarn::CSpriteFrameAnimation* animation = sprite ? sprite->GetFrameAnimation() : nullptr;
    return animation && animation->IsPlaying();
}

} // namespace

CTimeBonus::CTimeBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _bonus_time(node.GetAttrAsFloat("bonus_time", 0.0f))
    , _flight_effect(std::make_shared<quarn::CTransformEffect>())
{
    const quarn::CXmlNode flight_node = node.SelectFirstNode("Flight");
    _start_offset = flight_node.GetAttrAsVectorFloat("start_offset", {});
    _end_offset = flight_node.GetAttrAsVectorFloat("end_offset", {});
    _sprite_alias = flight_node.GetAttrAsString("sprite", "");
    _emitter_name = flight_node.GetAttrAsString("emitter", "");
    _emitter_offset = flight_node.GetAttrAsVectorFloat("emitter_offset", {});
    if (flight_node.IsValid())
        _flight_effect->Load(flight_node);
    const quarn::CXmlNode pour = node.SelectFirstNode("Pour");
    _pour_delay = Milliseconds(pour, "pour_delay");
    _pour_sound = pour.GetAttrAsString("pour_sound", "");
    _add_time_delay = Milliseconds(pour, "add_time_delay");
}

CTimeBonus::CTimeBonus(const CTimeBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _bonus_time(prototype._bonus_time)
    , _start_offset(prototype._start_offset)
    , _end_offset(prototype._end_offset)
    , _sprite_alias(prototype._sprite_alias)
    , _emitter_name(prototype._emitter_name)
    , _emitter_offset(prototype._emitter_offset)
    , _flight_effect(prototype._flight_effect)
    , _pour_delay(prototype._pour_delay)
    , _pour_sound(prototype._pour_sound)
    , _add_time_delay(prototype._add_time_delay)
{
}

CTimeBonus::~CTimeBonus() = default;

std::shared_ptr<ABonus> CTimeBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CTimeBonus>(*this, source);
}

bool CTimeBonus::DoActivate(std::uint32_t)
{
    _stage = flight;
    const quarn::core::point2<float> indicator = Source()->GetResourceIndicatorPos(GetResourceType());
    if (IsVlm1()) {
        // The emitter stands at the bonus's own indicator, moved by its offset.
        _emitter = CreateEmitter(
            _emitter_name, { indicator.x + _emitter_offset.x, indicator.y + _emitter_offset.y });
        return true;
    }
    const quarn::core::point2<float> start { indicator.x + _start_offset.x, indicator.y + _start_offset.y };
    const quarn::core::point2<float> clock = Source()->GetTimeIndicatorPos();
    const quarn::core::point2<float> end { clock.x + _end_offset.x, clock.y + _end_offset.y };
    // The middle point keeps the starting x at half the height, so the flight sets off vertically
    // before turning to the clock. From (100, 500) to (400, 100) it is (100, 300).
    const std::vector<quarn::core::point2<float>> path { start, { start.x, (start.y + end.y) / 2.0f }, end };
    _emitter = CreateEmitter(_emitter_name, { start.x + _emitter_offset.x, start.y + _emitter_offset.y });
    if (_emitter) {
        std::vector<quarn::core::point2<float>> moved = path;
        // Shifting every point by the same offset keeps the emitter at a constant distance from
        // the sprite, which follows the unshifted path.
        for (quarn::core::point2<float>& point : moved) {
            point.x += _emitter_offset.x;
            point.y += _emitter_offset.y;
        }
        auto movement = std::static_pointer_cast<quarn::CTransformEffect>(_flight_effect->Clone());
        movement->SetPath(quarn::effect_change_absolute, moved, false);
        _emitter->AttachEffect(movement);
        _emitter->Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Play);
    }
    // No position is needed here, because the absolute path set below begins at the start point.
    _sprite = MakeSprite(_sprite_alias, {});
    if (_sprite) {
        auto movement = std::static_pointer_cast<quarn::CTransformEffect>(_flight_effect->Clone());
        movement->SetPath(quarn::effect_change_absolute, path, false);
        _sprite->AttachEffect(movement);
        if (quarn::CSpriteFrameAnimation* animation = _sprite->GetFrameAnimation();
            animation && animation->IsPlayable())
            animation->Start();
        _sprite->Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Play);
    }
    return true;
}

void CTimeBonus::Update(float dt)
{
    if (!IsActive())
        return;
    if (_emitter)
        _emitter->Update(dt);
    if (_sprite)
        _sprite->Update(dt);
    if (IsVlm1())
        UpdateOtherRules();
    else
        UpdateDefaultRules();
}

void CTimeBonus::UpdateOtherRules()
{
    // There is no flight under these rules, so the first update only starts the delay before the
    // time is added.
    if (_stage == flight) {
        _stage = waiting_to_pour;
        _first_timer.restart();
        _first_delay = _add_time_delay;
    } else if (_stage == waiting_to_pour && _first_timer.time() >= _first_delay) {
        PlaySample(_pour_sound);
        Source()->AddBonusTime(_bonus_time);
        _stage = time_added;
    }
    // The emitter's life decides the end, even when the delay is still running. In that case
    // DoFinish adds the time, but the pour sound is not played. Without an emitter this happens on
    // the first update.
    if (_emitter && _emitter->IsAlive())
        return;
    DoFinish();
    Finish();
}

// Moves at most one stage per update, as every case returns. Even with no delays and nothing to
// animate, the bonus therefore takes four updates: flight, waiting, pouring and the finish.
void CTimeBonus::UpdateDefaultRules()
{
    switch (_stage) {
    case flight: {
        // Without a sprite or an emitter there is nothing to wait for.
        const bool flying = (_sprite && _sprite->GetPlayingEffects() != 0)
            || (_emitter && _emitter->GetPlayingEffects() != 0);
        if (flying)
            return;
        _stage = waiting_to_pour;
        _first_timer.restart();
        _first_delay = _pour_delay;
        return;
    }
    case waiting_to_pour:
        if (_first_timer.time() < _first_delay)
            return;
        // The water fall starts before the time is added. The second delay is counted from this
        // point, not from the end of the flight.
        Source()->StartTimeWaterFall();
        PlaySample(_pour_sound);
        _second_timer.restart();
        _second_delay = _add_time_delay;
        _stage = pouring;
        return;
    case pouring:
        if (_second_timer.time() < _second_delay)
            return;
        Source()->AddBonusTime(_bonus_time);
        // Recording the stage right after adding the time is what stops DoFinish from adding it
        // again.
        _stage = time_added;
        return;
    case time_added:
        // Both the sprite's frame animation and the water fall must end first, so either one can
        // keep the bonus active after the time has been added.
        if (IsAnimating(_sprite) || Source()->IsTimeWaterFallAlive())
            return;
        DoFinish();
        Finish();
        return;
    }
}

void CTimeBonus::InstantFinish()
{
    // This check matters because DoFinish puts _stage back to flight: a second call on a finished
    // bonus would add the time once more.
    if (!IsActive())
        return;
    DoFinish();
    Finish();
}

void CTimeBonus::DoFinish()
{
    // Reached early through InstantFinish or a dead emitter, this still grants the full bonus
    // time. It must be tested before _stage is reset below.
    if (_stage != time_added)
        Source()->AddBonusTime(_bonus_time);
    if (!IsVlm1())
        Source()->StopTimeWaterFall();
    _stage = flight;
}

void CTimeBonus::Render()
{
    if (_emitter)
        _emitter->Render();
    if (_sprite)
        _sprite->Render();
}
