/*
 * Blasts a primary shape around the chosen cell, then throws bombs to nearby cells, where each
 * sets off a secondary shape. Update drives the whole sequence: wait for the launch delay, launch,
 * fly until every bomb and its finish emitter are done, wait for chips to settle at the landing
 * cells, then hit. A bomb whose cell becomes k_no_cell stays in _bombs but no longer explodes. The
 * main emitter is updated alongside, and finishing does not wait for it.
 */
#include "velmora/board/bonuses/super_bomb_bonus.h"

#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/systems/transform_effect.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/board/gamefield/flying_chip.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/depots/game_data_views.h"
#include "velmora/model/explosion_container_interface.h"
#include "velmora/model/xml_readers.h"

#include <algorithm>

namespace {

// Clamping comes before the cast because a negative power would otherwise wrap to a huge unsigned
// value: -1 would become 4294967295.
std::uint32_t Power(const ShapeCell& shape)
{
    return static_cast<std::uint32_t>(std::max(0, shape.power));
}

} // namespace

CSuperBombBonus::CSuperBombBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _explosion_alias(node.GetAttrAsString("expl_alias", ""))
    , _secondary_alias(node.GetAttrAsString("secondary_expl_alias", ""))
    , _flying_ball(static_cast<std::uint32_t>(std::max(0, node.GetAttrAsInt("flying_ball", 0))))
    , _flight_effect(std::make_shared<quarn::CTransformEffect>())
    , _launch_delay(static_cast<std::uint32_t>(
          std::max(0.0f, node.GetAttrAsFloat("delay_before_start_fly", 0.0f)) * 1000.0f))
{
    ParseShapeCellVector(node.SelectFirstNode("PrimaryShape"), _primary);
    ParseShapeCellVector(node.SelectFirstNode("SecondaryShape"), _secondary);
    ParseShapeCellVector(node.SelectFirstNode("FlightTargets"), _flight_targets);
    _flight.Load(node.SelectFirstNode("Flight"));
    // Without a valid movement node the effect keeps its default settings, and Launch still gives
    // each copy a path.
    if (_flight.movement.IsValid())
        _flight_effect->Load(_flight.movement);
}

CSuperBombBonus::CSuperBombBonus(const CSuperBombBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _explosion_alias(prototype._explosion_alias)
    , _secondary_alias(prototype._secondary_alias)
    , _primary(prototype._primary)
    , _secondary(prototype._secondary)
    , _flight_targets(prototype._flight_targets)
    , _flying_ball(prototype._flying_ball)
    , _flight(prototype._flight)
    , _flight_effect(prototype._flight_effect)
    , _launch_delay(prototype._launch_delay)
{
}

CSuperBombBonus::~CSuperBombBonus() = default;

std::shared_ptr<ABonus> CSuperBombBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CSuperBombBonus>(*this, source);
}

void CSuperBombBonus::AddShapeCells(
    std::vector<std::uint32_t>& cells, const std::vector<ShapeCell>& shape, std::uint32_t center) const
{
    // A centre that fails IsRuleA adds nothing at all, just as Launch throws no bomb at such a
    // target and so loses its whole secondary shape.
    if (IsRuleA(center))
        AddShapeTargets(center, shape, cells);
}

void CSuperBombBonus::PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells)
{
    cells.clear();
    if (!CanActivate(cell))
        return;
    AddShapeCells(cells, _primary, cell);
    // Each flight target is taken relative to the chosen cell, and the secondary shape is then
    // laid around that target, not around the chosen cell.
    for (const ShapeCell& target : _flight_targets)
        AddShapeCells(cells, _secondary, ShapeTarget(cell, target));
}

bool CSuperBombBonus::DoActivate(std::uint32_t cell)
{
    _target = cell;
    // The primary blast happens at activation. Only the thrown bombs wait for the launch delay.
    HitShape(cell, _primary, false);
    _main_emitter = CreateEmitter(_explosion_alias, CellCenter(cell));
    _launch_timer.restart();
    _landing_wait = 0.0f;
    return true;
}

void CSuperBombBonus::Launch()
{
    std::string alias;
    if (data::game::chips.avail() && data::game::chips_view.avail()
        && data::game::chips->GetChipDescEx(_flying_ball)) {
        const FieldObjectDesc& view = data::game::chips_view->GetFieldObject(_flying_ball, FOS_DEFAULT);
        if (!view.sprites.empty())
            alias = view.sprites.front();
    }
    // Half the ball height serves as the offset to the ball's centre: a height of 40 gives 20, and
    // 18 is used when the common data is not available.
    const float half_ball = data::game::common.avail() ? data::game::common->_ball_height / 2.0f : 18.0f;
    const quarn::core::point2<float> start = CellCenter(_target);
    for (const ShapeCell& shape : _flight_targets) {
        const std::uint32_t cell = ShapeTarget(_target, shape);
        if (!IsRuleA(cell))
            continue;
        FlyingBomb bomb;
        bomb.cell = cell;
        bomb.in_flight = true;
        bomb.chip = std::make_shared<CFlyingChip>();
        std::shared_ptr<quarn::CSprite> sprite = MakeSprite(alias, start);
        if (sprite) {
            // A hot spot of exactly (0, 0) is taken as not set and moved to the middle of the
            // ball. One with either coordinate set is kept.
            if (sprite->GetHotSpot().x == 0.0f && sprite->GetHotSpot().y == 0.0f)
                sprite->SetHotSpot({ half_ball, half_ball });
            // Each bomb needs its own clone, since SetPath on the shared effect would send them
            // all along the last path.
            auto movement = std::static_pointer_cast<quarn::CTransformEffect>(_flight_effect->Clone());
            movement->SetPath(quarn::effect_change_absolute, _flight.Path(start, CellCenter(cell)), false);
            sprite->AttachEffect(movement);
        }
        bomb.chip->Start(sprite, 0, RT_NONE, _flight.tail);
        bomb.trail = CreateEmitter(_flight.emitter, start);
        _bombs.push_back(std::move(bomb));
    }
    ResetCursor();
    // Stopping the timer is what keeps Update from launching again on later frames.
    _launch_timer.stop();
}

// Advances the bombs and their finish emitters, and returns true once none is flying and no finish
// emitter is alive. An empty list gives true at once, so a launch without valid targets goes
// straight on.
bool CSuperBombBonus::FlyBombs(float dt)
{
    bool done = true;
    for (FlyingBomb& bomb : _bombs) {
        if (bomb.in_flight) {
            bomb.chip->Update(dt);
            const std::shared_ptr<quarn::CSprite>& sprite = bomb.chip->GetSprite();
            if (bomb.trail && sprite) {
                bomb.trail->MoveTo(
                    sprite->GetX() + _flight.emitter_offset.x, sprite->GetY() + _flight.emitter_offset.y);
                bomb.trail->Update(dt);
            }
            // A bomb without a sprite has nothing to wait for and lands on its first update.
            if (sprite && sprite->GetPlayingEffects() != 0) {
                done = false;
                continue;
            }
            bomb.in_flight = false;
            // The cell passed this test at launch but is tested again because the field may have
            // changed during the flight. On failure the bomb is cancelled and gets no finish
            // emitter.
            if (!IsRuleA(bomb.cell)) {
                bomb.cell = k_no_cell;
            } else if (sprite) {
                bomb.finish = CreateEmitter(_flight.finish_emitter,
                    { sprite->GetX() + _flight.finish_emitter_offset.x,
                        sprite->GetY() + _flight.finish_emitter_offset.y });
            }
        }
        if (bomb.finish && bomb.finish->IsAlive()) {
            bomb.finish->Update(dt);
            done = false;
        }
    }
    return done;
}

void CSuperBombBonus::Update(float dt)
{
    if (!IsActive())
        return;
    if (_main_emitter)
        _main_emitter->Update(dt);
    if (_launch_timer.is_running()) {
        if (_launch_timer.time() < _launch_delay)
            return;
        Launch();
    }
    // The landing wait below starts counting only after all bombs are done, not from each bomb's
    // own landing.
    if (!FlyBombs(dt))
        return;
    // Falls are held, so a landing cell emptied by the blast may never fill: after a
    // bounded wait such a cell is skipped.
    _landing_wait += dt;
    const bool waited = _landing_wait >= k_landing_wait;
    for (FlyingBomb& bomb : _bombs) {
        if (bomb.cell == k_no_cell || Source()->HasStableChip(bomb.cell))
            continue;
        // One unsettled cell holds back all the bombs, so the secondary blasts go off in the same
        // update. Once the wait has run out, only the unsettled ones are dropped and the rest
        // still explode.
        if (!waited)
            return;
        bomb.cell = k_no_cell;
    }
    // The loop below reads _bombs after this call, so clearing that list on finish would lose the
    // secondary hits.
    Finish();
    for (const FlyingBomb& bomb : _bombs) {
        if (bomb.cell == k_no_cell)
            continue;
        for (const ShapeCell& shape : _secondary) {
            const std::uint32_t target = ShapeTarget(bomb.cell, shape);
            if (!IsRuleA(target))
                continue;
            // Cells covered by the shapes of two bombs are hit once for each bomb, as duplicates
            // are not filtered out.
            Source()->HitCell(target, Power(shape));
            AddExplosion(target, _secondary_alias);
        }
    }
}

void CSuperBombBonus::Render()
{
    for (FlyingBomb& bomb : _bombs) {
        if (bomb.in_flight) {
            bomb.chip->Render();
            if (bomb.trail)
                bomb.trail->Render();
        } else if (bomb.finish) {
            bomb.finish->Render();
        }
    }
    if (_main_emitter)
        _main_emitter->Render();
}
