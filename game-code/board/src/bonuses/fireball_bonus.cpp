/*
 * Sends fireballs from the target cell left and right, and up and down where those emitters are
 * configured. Each ball's end is fixed at launch by walking cell by cell until Step finds no way
 * on. During Update the tail emitter leads: its position tells which cell is hit, and its attached
 * effects tell when the flight is over. The bonus finishes once no tail is left. The emitter
 * settings and the balls are both indexed by direction, so the order of the directions matters
 * throughout.
 */
#include "velmora/board/bonuses/fireball_bonus.h"

#include "quarn/objects/emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/explosion_container_interface.h"
#include "velmora/widgets/effects/move_effect.h"
#include "velmora/widgets/effects/offset_effect.h"

namespace {

const char* const k_names[CFireBallBonus::direction_count] = { "left", "right", "up", "down" };

// Builds attribute names such as left_tail or up_ball_offset, so k_names must follow the order of
// the Direction values.
std::string Key(CFireBallBonus::Direction direction, const char* what)
{
    return std::string(k_names[direction]) + "_" + what;
}

} // namespace

CFireBallBonus::CFireBallBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _explosion_alias(node.GetAttrAsString("expl_alias", ""))
    , _power(node.GetAttrAsInt("power", 10))
    , _move_sound(node.GetAttrAsString("move_sound", ""))
    , _move_speed(node.GetAttrAsFloat("move_speed", 250.0f))
    , _kill_offset(node.GetAttrAsFloat("offset_tail_to_kill_chip", 0.0f))
{
    const quarn::CXmlNode emitters = node.SelectFirstNode("Emitters");
    for (int d = 0; d < direction_count; ++d) {
        const auto direction = static_cast<Direction>(d);
        DirectionEmitters& record = _emitters[static_cast<std::size_t>(d)];
        record.tail = emitters.GetAttrAsString(Key(direction, "tail").c_str(), "");
        record.ball = emitters.GetAttrAsString(Key(direction, "ball").c_str(), "");
        record.tail_offset = emitters.GetAttrAsVectorFloat(Key(direction, "tail_offset").c_str(), {});
        record.ball_offset = emitters.GetAttrAsVectorFloat(Key(direction, "ball_offset").c_str(), {});
    }
    _finish_alias = emitters.GetAttrAsString("finish", "");
    _finish_offset = emitters.GetAttrAsVectorFloat("finish_offset", {});
}

CFireBallBonus::CFireBallBonus(const CFireBallBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _explosion_alias(prototype._explosion_alias)
    , _power(prototype._power)
    , _move_sound(prototype._move_sound)
    , _move_speed(prototype._move_speed)
    , _emitters(prototype._emitters)
    , _kill_offset(prototype._kill_offset)
    , _finish_alias(prototype._finish_alias)
    , _finish_offset(prototype._finish_offset)
{
}

CFireBallBonus::~CFireBallBonus() = default;

std::shared_ptr<ABonus> CFireBallBonus::New(IBonusDataSource* source) const
{
    return std::make_shared<CFireBallBonus>(*this, source);
}

std::uint32_t CFireBallBonus::Step(std::uint32_t cell, Direction direction) const
{
    int column = 0;
    int row = 0;
    if (!data::game::level.avail() || !data::game::level->CellToPos(cell, column, row))
        return k_no_cell;
    const int dx = direction == left ? -1 : direction == right ? 1 : 0;
    const int dy = direction == up ? -1 : direction == down ? 1 : 0;
    // Through the column and row, never past the row's edge onto the next row.
    const std::uint32_t next = data::game::level->PosToCell(column + dx, row + dy);
    // The way is judged by WasChip, but a hit needs HasStableChip, so a ball can pass over a cell
    // without hitting it.
    if (next == k_no_cell || !Source()->IsValidCell(next) || !Source()->WasChip(next)
        || Source()->HasFreeze(next))
        return k_no_cell;
    return next;
}

// Returns the starting cell itself when the very first step is blocked, which CreateFireBall takes
// as no flight.
std::uint32_t CFireBallBonus::GetEndCell(std::uint32_t cell, Direction direction) const
{
    for (std::uint32_t next = Step(cell, direction); next != k_no_cell; next = Step(cell, direction))
        cell = next;
    return cell;
}

void CFireBallBonus::AddHittedCells(
    Direction direction, std::uint32_t cell, std::vector<std::uint32_t>& cells) const
{
    // Takes the same steps as GetEndCell, so the predicted cells are those of the flight, end
    // included and start left out.
    for (std::uint32_t next = Step(cell, direction); next != k_no_cell; next = Step(next, direction))
        cells.push_back(next);
}

// Up and down are optional: a name for the tail or the ball switches the direction on, while left
// and right are launched without asking.
bool CFireBallBonus::IsVerticalConfigured(Direction direction) const
{
    const DirectionEmitters& record = _emitters[direction];
    return !record.tail.empty() || !record.ball.empty();
}

void CFireBallBonus::PredictHittedCells(std::uint32_t cell, std::vector<std::uint32_t>& cells)
{
    cells.clear();
    if (!CanActivate(cell))
        return;
    for (const Direction direction : { up, down })
        if (IsVerticalConfigured(direction))
            AddHittedCells(direction, cell, cells);
    AddHittedCells(left, cell, cells);
    AddHittedCells(right, cell, cells);
}

bool CFireBallBonus::DoActivate(std::uint32_t cell)
{
    _target = cell;
    if (!_move_sound.empty() && quarn::engine::media.available())
        _channel
            = quarn::engine::media->PlaySampleEx(_move_sound, -200, false, -201, -202.0f, nullptr, false);
    // A record is made for every direction, launched or not, so that an index into _balls is also
    // an index into _emitters. Those not launched keep an empty tail and are passed over by
    // Update.
    _balls.assign(direction_count, FireBall());
    CreateFireBall(left, cell);
    CreateFireBall(right, cell);
    for (const Direction direction : { up, down })
        if (IsVerticalConfigured(direction))
            CreateFireBall(direction, cell);
    // The starting cell is hit once here, after the ways are laid out; each ball counts it as
    // already hit, or several balls would strike it again.
    if (Source()->HasStableChip(cell)) {
        Source()->HitCell(cell, static_cast<std::uint32_t>(std::max(0, _power)));
        AddExplosion(cell, _explosion_alias);
    }
    // The cursor goes back to its default at launch, without waiting for Finish at the end of the
    // flight.
    ResetCursor();
    return true;
}

void CFireBallBonus::CreateFireBall(Direction direction, std::uint32_t cell)
{
    const quarn::core::point2<float> start = CellCenter(cell);
    const quarn::core::point2<float> end = CellCenter(GetEndCell(cell, direction));
    if (start.x == end.x && start.y == end.y)
        return;
    const DirectionEmitters& record = _emitters[direction];
    FireBall& ball = _balls[direction];
    ball.tail
        = CreateEmitter(record.tail, { start.x + record.tail_offset.x, start.y + record.tail_offset.y });
    ball.ball
        = CreateEmitter(record.ball, { start.x + record.ball_offset.x, start.y + record.ball_offset.y });
    // Columns grow to the right and rows downward, so left and up are negative. A kill offset of
    // 20 gives (-20, 0) for left and (0, 20) for down.
    const float sign = direction == left || direction == up ? -1.0f : 1.0f;
    ball.kill_vector = direction == left || direction == right
        ? quarn::core::vector2f { _kill_offset * sign, 0.0f }
        : quarn::core::vector2f { 0.0f, _kill_offset * sign };
    // The way is relative to where the emitters were created, so their own offsets last the whole
    // flight.
    const quarn::core::point2<float> way { end.x - start.x, end.y - start.y };
    if (ball.tail)
        ball.tail->AttachEffect(
            std::make_shared<CMoveEffect>(_move_speed, quarn::core::point2<float> {}, way, true, true, true));
    if (ball.ball)
        ball.ball->AttachEffect(
            std::make_shared<COffsetEffect>(_move_speed, quarn::core::point2<float> {}, way, true, true));
    ball.hit.insert(cell);
    // The cell behind the start is never the ball's to hit.
    const Direction back = static_cast<Direction>(direction ^ 1);
    int column = 0;
    int row = 0;
    if (data::game::level->CellToPos(cell, column, row)) {
        const int dx = back == left ? -1 : back == right ? 1 : 0;
        const int dy = back == up ? -1 : back == down ? 1 : 0;
        // At the edge of the field this may store k_no_cell, which does no harm because Update
        // rejects that value before looking in the set.
        ball.hit.insert(data::game::level->PosToCell(column + dx, row + dy));
    }
    ball.end = end;
}

void CFireBallBonus::Update(float dt)
{
    if (!IsActive())
        return;
    bool flying = false;
    for (std::size_t d = 0; d < _balls.size(); ++d) {
        FireBall& ball = _balls[d];
        if (!ball.tail)
            continue;
        ball.tail->Update(dt);
        if (ball.ball)
            ball.ball->Update(dt);
        const DirectionEmitters& record = _emitters[d];
        // The tail's drawing offset is taken off to get back to the line of cell centres, then the
        // kill vector shifts the point along the flight. With the tail at x 210, an offset of 10
        // and a kill vector of 20, the cell at x 220 is looked up.
        const std::uint32_t under
            = data::game::level->ScrToCell(ball.tail->GetX() - record.tail_offset.x + ball.kill_vector.x,
                ball.tail->GetY() - record.tail_offset.y + ball.kill_vector.y);
        // A ball stays over a cell for several updates, and the set keeps it from hitting that
        // cell in each of them. The set belongs to one ball, so another ball is not held back by
        // it.
        if (under != k_no_cell && ball.hit.count(under) == 0 && Source()->HasStableChip(under)) {
            Source()->HitCell(under, static_cast<std::uint32_t>(std::max(0, _power)));
            AddExplosion(under, _explosion_alias);
            ball.hit.insert(under);
        }
        // Set before the check for the end, so the bonus finishes in the update after the last
        // ball has landed. If no ball was launched, the first update finishes it.
        flying = true;
        // No effects left on the tail means the move is complete. The ball emitter is dropped with
        // it, and the finishing explosion goes to the end point stored at launch.
        if (ball.tail->GetAttachedEffects() == 0) {
            ball.tail.reset();
            ball.ball.reset();
            if (data::game::level->_explosion_container)
                data::game::level->_explosion_container->AddExplosion(
                    ball.end.x + _finish_offset.x, ball.end.y + _finish_offset.y, _finish_alias, 0.0f);
        }
    }
    if (flying)
        return;
    _balls.clear();
    // The channel is empty when no move sound was played. The slide is ordered before the handle
    // is let go, as it cannot be reached afterwards.
    if (_channel)
        _channel->SlideTo(0.1f, 0, -101, -1.0f);
    _channel.reset();
    Finish();
}

void CFireBallBonus::Render()
{
    for (FireBall& ball : _balls) {
        // The ball is drawn before its tail, so the tail lies on top where they overlap.
        if (ball.ball)
            ball.ball->Render();
        if (ball.tail)
            ball.tail->Render();
    }
}
