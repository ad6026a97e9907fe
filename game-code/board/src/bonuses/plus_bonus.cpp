/*
 * Hits a chip and sends an emitter from its cell to the indicator of the resource that chip
 * credits, then adds that resource to the user. Phase 0 is the flight and phase 1 the closing
 * emitter at the place of arrival. _pending holds the resource still owed, and Credit clears it,
 * so the ways of finishing can overlap without paying twice.
 */
#include "velmora/board/bonuses/plus_bonus.h"

#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/transform_effect.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

void CPlusBonus::PlusAction::LoadData(const quarn::CXmlNode& node)
{
    emitter = node.GetAttrAsString("emitter", "");
    finish_emitter = node.GetAttrAsString("finish_emitter", "");
    finish_sound = node.GetAttrAsString("finish_sound", "");
    emitter_time = node.GetAttrAsFloat("emitter_time", 0.0f);
    // The fraction is cut off, so an amount of 2.9 gives 2.
    amount = static_cast<int>(node.GetAttrAsFloat("amount", 0.0f));
}

CPlusBonus::CPlusBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _explosion_alias(node.GetAttrAsString("expl_alias", ""))
{
    _resource_action.LoadData(node.SelectFirstNode("Resource"));
    _bonus_action.LoadData(node.SelectFirstNode("Bonus"));
}

CPlusBonus::CPlusBonus(const CPlusBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _explosion_alias(prototype._explosion_alias)
    , _resource_action(prototype._resource_action)
    , _bonus_action(prototype._bonus_action)
{
}

CPlusBonus::~CPlusBonus() = default;

std::shared_ptr<ABonus> CPlusBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CPlusBonus>(*this, source);
}

const CPlusBonus::PlusAction& CPlusBonus::ActionFor(ResourceType resource) const
{
    // Both ends of the range count as bonuses. A bonus type placed outside it would get the
    // flight, sound and amount of a plain resource.
    return resource >= RT_BONUS_FIRST && resource <= RT_LAST_CHANCE ? _bonus_action : _resource_action;
}

bool CPlusBonus::DoActivate(std::uint32_t cell)
{
    _target = cell;
    // The type is read before HitCell below, since the credit and the flight depend on the chip as
    // it stood before the hit.
    const std::uint32_t type = Source()->GetChipType(cell);
    const ChipDescEx* kind = data::game::chips.avail() ? data::game::chips->GetChipDescEx(type) : nullptr;
    if (type == 0 || !kind)
        return true;
    const quarn::core::point2<float> start = CellCenter(cell);
    _pending = static_cast<ResourceType>(std::max(0, kind->credit.type));
    const quarn::core::point2<float> end = Source()->GetResourceIndicatorPos(_pending);
    // The two middle points bend the path: from (0, 0) to (300, 100) it passes through (100, 50)
    // and (200, 60).
    const std::vector<quarn::core::point2<float>> path { start,
        { start.x + (end.x - start.x) / 3.0f, (start.y + end.y) / 2.0f },
        { start.x + 2.0f * (end.x - start.x) / 3.0f, start.y + 0.6f * (end.y - start.y) }, end };
    const PlusAction& action = ActionFor(_pending);
    auto movement = std::make_shared<quarn::CTransformEffect>();
    movement->SetPath(quarn::effect_change_absolute, path, false);
    movement->SetWalk();
    movement->SetDuration(action.emitter_time);
    _emitter = CreateEmitter(action.emitter, start);
    if (_emitter) {
        _emitter->AttachEffect(movement);
        _emitter->Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Play);
    }
    _phase = 0;
    Source()->HitCell(cell, 1);
    AddExplosion(cell, _explosion_alias);
    ResetCursor();
    return true;
}

void CPlusBonus::Credit()
{
    if (_pending == RT_NONE)
        return;
    if (data::user.avail())
        data::user->IncreaseResource(_pending, ActionFor(_pending).amount);
    _pending = RT_NONE;
}

void CPlusBonus::Update(float dt)
{
    if (!IsActive())
        return;
    if (_phase == 0 && _emitter) {
        _emitter->Update(dt);
        if (_emitter->GetPlayingEffects() == 0) {
            _phase = 1;
            const PlusAction& action = ActionFor(_pending);
            // The old emitter's position is read before the assignment replaces it. The action
            // must also be looked up before Credit, which resets _pending and would change the
            // choice.
            _emitter = CreateEmitter(action.finish_emitter, { _emitter->GetX(), _emitter->GetY() });
            PlaySample(action.finish_sound);
            Credit();
        }
    } else if (_phase == 1 && _emitter) {
        _emitter->Update(dt);
        if (!_emitter->IsAlive()) {
            _emitter.reset();
            // Back in phase 0, DoFinish below calls Credit again, but _pending is already RT_NONE
            // and nothing more is added.
            _phase = 0;
        }
    }
    // Covers a missing emitter in either phase as well as a finished one. If the flight emitter
    // could not be made, DoFinish pays the credit here without any flight.
    if (!_emitter) {
        DoFinish();
        Finish();
    }
}

void CPlusBonus::InstantFinish()
{
    DoFinish();
    Finish();
}

void CPlusBonus::DoFinish()
{
    // Phase 0 means the flight has not arrived, so a bonus cut short still pays what it owes.
    if (_phase == 0)
        Credit();
    _emitter.reset();
}

void CPlusBonus::Render()
{
    if (_emitter)
        _emitter->Render();
}
