/*
 * Strikes a number of randomly chosen cells, each after its own random delay. DoActivate picks the
 * cells and arms one strike for each; RunStrikes then takes the strikes from waiting through
 * striking to done and reports when none is left to run. If HoldsStrikes says so, the timers start
 * paused and wait for ReleaseStrikes.
 */
#include "velmora/board/bonuses/astrike_bonus.h"

#include "quarn/core/random.h"
#include "quarn/objects/emitter.h"
#include "velmora/board/gamefield/bonus_data_source.h"

#include <algorithm>

namespace {

// Draws without replacement, so a cell is not picked twice. The list must not be empty, because
// the upper bound would then be -1.
std::uint32_t TakeRandom(std::vector<std::uint32_t>& cells)
{
    const auto at = static_cast<std::size_t>(quarn::core::random_int(0, static_cast<int>(cells.size()) - 1));
    const std::uint32_t cell = cells[at];
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(at));
    return cell;
}

} // namespace

AStrikeBonus::AStrikeBonus(const quarn::CXmlNode& node, ResourceType type)
    : ABonus(node, type)
    , _explosion_alias(node.GetAttrAsString("expl_alias", ""))
    , _total_kills(static_cast<std::uint32_t>(std::max(0, node.GetAttrAsInt("total_kills", 10))))
    , _puzzle_kills(static_cast<std::uint32_t>(std::max(0, node.GetAttrAsInt("puzzle_kills", 1))))
    , _start_disperse(std::max(0.0f, node.GetAttrAsFloat("start_disperse", 1.0f)))
    , _explosion_offset(node.GetAttrAsVectorFloat("expl_offset", {}))
{
}

AStrikeBonus::AStrikeBonus(const AStrikeBonus& prototype, IBonusDataSource* source)
    : ABonus(prototype, source)
    , _explosion_alias(prototype._explosion_alias)
    , _total_kills(prototype._total_kills)
    , _puzzle_kills(prototype._puzzle_kills)
    , _start_disperse(prototype._start_disperse)
    , _explosion_offset(prototype._explosion_offset)
{
}

bool AStrikeBonus::DoActivate(std::uint32_t)
{
    std::vector<std::uint32_t> puzzles;
    std::vector<std::uint32_t> plain;
    const std::uint32_t count = CellCount();
    for (std::uint32_t cell = 0; cell < count; ++cell) {
        if (IsSuitableForBonusCell(cell))
            (Source()->HasPuzzle(cell) ? puzzles : plain).push_back(cell);
    }
    _strikes.clear();
    // Never more strikes than suitable cells, which keeps TakeRandom from being called on an empty
    // list.
    _strikes.resize(std::min<std::size_t>(_total_kills, puzzles.size() + plain.size()));
    // With 10 total kills, 1 puzzle kill, 3 puzzle cells and 20 plain ones, there are 10 strikes:
    // 1 is drawn from the puzzles, the 2 left over join the plain cells, and the other 9 are drawn
    // from those 22. The puzzle share is thus a minimum, not a limit.
    const std::size_t reserved = std::min<std::size_t>(puzzles.size(), _puzzle_kills);
    const bool held = HoldsStrikes();
    std::size_t next = 0;
    for (; next < reserved && next < _strikes.size(); ++next)
        Arm(_strikes[next], TakeRandom(puzzles), held);
    plain.insert(plain.end(), puzzles.begin(), puzzles.end());
    for (; next < _strikes.size(); ++next)
        Arm(_strikes[next], TakeRandom(plain), held);
    return true;
}

void AStrikeBonus::Arm(Strike& strike, std::uint32_t cell, bool held)
{
    strike.cell = cell;
    strike.state = Strike::waiting;
    strike.timer.restart();
    // The dispersal is in seconds and the delay in milliseconds: a draw of 0.5 gives 500.
    strike.delay = static_cast<std::uint32_t>(quarn::core::random_float(0.0f, _start_disperse) * 1000.0f);
    // The pause has to follow the restart, or the restart would set a held timer going.
    if (held)
        strike.timer.pause();
    quarn::core::point2<float> at = CellCenter(cell);
    at.x += _explosion_offset.x;
    at.y += _explosion_offset.y;
    strike.emitter = CreateEmitter(_explosion_alias, at);
}

bool AStrikeBonus::RunStrikes(float dt)
{
    bool over = true;
    for (Strike& strike : _strikes) {
        if (strike.state == Strike::striking) {
            // A strike without an emitter, or whose emitter has died, is done on the first pass
            // after its blast.
            if (strike.emitter && strike.emitter->IsAlive())
                strike.emitter->Update(dt);
            else
                strike.state = Strike::done;
        } else if (strike.state == Strike::waiting && !strike.timer.is_stopped()
            && strike.timer.time() >= strike.delay) {
            Blast(strike.cell);
            strike.state = Strike::striking;
        }
        // With no suitable cells the list is empty and the first call already returns true.
        over = over && (strike.state == Strike::idle || strike.state == Strike::done);
    }
    return over;
}

void AStrikeBonus::RenderStrikes()
{
    for (Strike& strike : _strikes) {
        if (strike.state == Strike::striking && strike.emitter)
            strike.emitter->Render();
    }
}

void AStrikeBonus::ReleaseStrikes()
{
    for (Strike& strike : _strikes)
        strike.timer.unpause();
}
