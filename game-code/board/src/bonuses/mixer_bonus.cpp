/*
 * Recolours the board in stages, one used chip kind per stage, replacing chips of that kind with
 * randomly drawn other kinds. Activation runs the first stage at once, and Update starts the next
 * whenever the delay has passed. _stage holds the position in the kind list, while _changed
 * remembers the cells already handled.
 */
#include "velmora/board/bonuses/mixer_bonus.h"

#include "quarn/core/random.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"

#include <algorithm>

CMixerBonus::CMixerBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _explosion_alias(node.GetAttrAsString("expl_alias", ""))
    , _stage_sound(node.GetAttrAsString("stage_sound", ""))
    , _stage_delay(
          static_cast<std::uint32_t>(std::max(0.0f, node.GetAttrAsFloat("stage_delay", 0.0f)) * 1000.0f))
{
}

CMixerBonus::CMixerBonus(const CMixerBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _explosion_alias(prototype._explosion_alias)
    , _stage_sound(prototype._stage_sound)
    , _stage_delay(prototype._stage_delay)
{
}

std::shared_ptr<ABonus> CMixerBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CMixerBonus>(*this, source);
}

bool CMixerBonus::DoActivate(std::uint32_t)
{
    _stage = -1;
    _changed.clear();
    // The result can be ignored: when no stage starts, the timer is not restarted, and Update
    // finishes the bonus on finding it stopped.
    StartNextStage();
    return true;
}

bool CMixerBonus::StartNextStage()
{
    if (!data::game::level.avail())
        return false;
    const std::vector<ChipDesc>& kinds = data::game::level->used_chip_types;
    const int count = static_cast<int>(kinds.size());
    for (++_stage; _stage < count; ++_stage) {
        const std::uint32_t kind = kinds[static_cast<std::size_t>(_stage)].type;
        // With every kind alike a draw of another could never end.
        const bool alike = std::all_of(
            kinds.begin(), kinds.end(), [kind](const ChipDesc& other) { return other.type == kind; });
        bool changed = false;
        const std::uint32_t cells = CellCount();
        for (std::uint32_t i = 0; i < cells; ++i) {
            // The _changed test keeps a chip from being replaced twice. With kinds 1, 2 and 3, a 1
            // turned into a 2 by the first stage is left alone when the second stage handles the
            // 2s.
            if (!IsRuleB(i) || Source()->GetChipType(i) != kind || _changed.count(i) != 0)
                continue;
            std::uint32_t type = kind;
            while (!alike && type == kind)
                type = kinds[static_cast<std::size_t>(quarn::core::random_int(0, count - 1))].type;
            Source()->ChangeChip(i, type);
            _changed.insert(i);
            changed = true;
        }
        // A kind with no chips to change costs no delay, as the loop moves on to the next kind
        // within the same call.
        if (!changed)
            continue;
        if (_stage != 0)
            PlaySample(_stage_sound);
        _timer.restart();
        _current_delay = _stage_delay;
        return true;
    }
    return false;
}

void CMixerBonus::Update(float)
{
    if (!IsActive())
        return;
    if (_timer.is_stopped()) {
        Finish();
        return;
    }
    if (_timer.time() < _current_delay)
        return;
    if (!StartNextStage()) {
        _timer.stop();
        Finish();
    }
}

void CMixerBonus::Pause()
{
    // Only a running timer is paused, so a stopped one keeps the state that Update reads as the
    // end.
    if (_timer.is_running())
        _timer.pause();
}

void CMixerBonus::Resume()
{
    _timer.unpause();
}
