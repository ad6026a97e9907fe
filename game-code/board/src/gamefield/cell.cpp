/*
 * Keeps the background of one board cell as a stack of tiles: the cell's own tile at the bottom,
 * then puzzle layers taken in order from the level's shared puzzle list. Load builds the stack,
 * SetView chooses the one tile that is updated and drawn, and Reset changes how many puzzle layers
 * are showing. The index of the shown tile is also the number of puzzle layers, which is what Save
 * writes.
 */
#include "velmora/board/gamefield/cell.h"

#include "quarn/core/assert.h"
#include "quarn/core/strings.h"
#include "velmora/board/gamefield/field_feedback.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"

#include <algorithm>

namespace {

// An index past the list, or a missing level, yields the shared zero tile, so callers always get a
// valid reference.
const PuzzleTileInfo& PuzzleEntry(std::uint32_t index)
{
    if (data::game::level.avail() && index < data::game::level->_puzzles.size())
        return data::game::level->_puzzles[index];
    return CLevelDepot::_s_puzzle_zero_tile;
}

std::uint32_t PuzzleListSize()
{
    return data::game::level.avail() ? static_cast<std::uint32_t>(data::game::level->_puzzles.size()) : 0;
}

} // namespace

CCell::CCell(std::uint32_t cell, const quarn::core::point2<float>& center)
    : _cell(cell)
    , _x(center.x)
    , _y(center.y)
{
}

void CCell::Load(const quarn::CXmlNode& tile)
{
    _tiles.clear();
    AddTile(tile.GetAttrAsInt("type", 0), tile.GetAttrAsFloat("angle", 0.0f));
    const auto count = static_cast<std::uint32_t>(
        std::clamp(tile.GetAttrAsInt("puzzle_count", 0), 0, static_cast<int>(k_max_puzzles)));
    for (std::uint32_t k = 0; k < count; ++k) {
        const PuzzleTileInfo& entry = PuzzleEntry(k);
        AddTile(entry.tile, entry.angle);
    }
    // The bottom tile is always accepted, so the stack is not empty and the subtraction cannot
    // wrap. Two puzzle layers make three tiles, and index 2 is shown.
    SetView(static_cast<std::uint32_t>(_tiles.size()) - 1, FOS_DEFAULT);
}

void CCell::AddTile(int type, float angle)
{
    // A layer of the same type as the bottom tile is reported and left out, so the stack can end
    // up shorter than the requested count. Layers are not compared with each other.
    if (!_tiles.empty() && type == static_cast<int>(_tiles.front().GetType())) {
        int column = 0;
        int row = 0;
        if (data::game::level.avail())
            data::game::level->CellToPos(_cell, column, row);
        QUARN_FAIL(quarn::core::assert_error,
            quarn::core::make_str("Game field: invalid puzzle layer %d in cell (%d, %d)",
                static_cast<int>(_tiles.size()), column, row));
        return;
    }
    _tiles.emplace_back(static_cast<std::uint32_t>(type), _x, _y, angle);
}

void CCell::SetView(std::uint32_t index, FieldObjectState state)
{
    if (_tiles.empty())
        return;
    if (index >= _tiles.size()) {
        QUARN_FAIL(quarn::core::assert_warning, "tile_index < _tiles.size()");
        index = static_cast<std::uint32_t>(_tiles.size()) - 1;
    }
    _shown = index;
    _tiles[_shown].SetState(state);
    _has_view = _tiles[_shown].HasSprites();
    _puzzles = _shown;
}

bool CCell::SetState(FieldObjectState state, bool with_effects)
{
    if (!_has_view)
        return false;
    const bool changed = _tiles[_shown].SetState(state);
    // Effects play only on a real change of state, so setting the same state again stays silent.
    if (changed && with_effects)
        PlayFieldLook(_tiles[_shown].GetDesc(state), _x, _y);
    return changed;
}

int CCell::Reset(std::uint32_t count)
{
    if (!_has_view)
        return 0;
    const std::uint32_t target = std::min(count, PuzzleListSize());
    // Has to be read before SetView, which overwrites _puzzles. Going from 3 layers to 1 returns
    // -2.
    const std::uint32_t before = _puzzles;
    // The top index equals the number of puzzle layers already there, and thus the next list entry
    // to add. With the bottom tile and one layer, a target of 3 adds entries 1 and 2. A lower
    // target removes no tile, it only shows a lower one.
    for (auto top = static_cast<std::uint32_t>(_tiles.size()) - 1; top < target; ++top) {
        const PuzzleTileInfo& entry = PuzzleEntry(top);
        if (entry.tile != -1)
            AddTile(entry.tile, entry.angle);
    }
    SetView(target, FOS_DEFAULT);
    return static_cast<int>(target) - static_cast<int>(before);
}

void CCell::Save(level_file::LevelData::Tile& out) const
{
    if (_tiles.empty())
        return;
    // Only the bottom tile and the layer count are written, because Load fetches the layers from
    // the puzzle list again.
    out.type = static_cast<int>(_tiles.front().GetType());
    out.angle = _tiles.front().GetAngle();
    out.puzzle_count = static_cast<int>(_puzzles);
}

void CCell::Update(float dt)
{
    if (_has_view)
        _tiles[_shown].Update(dt);
}

void CCell::Render()
{
    if (_has_view)
        _tiles[_shown].Render();
}

bool CCell::IsValidState(FieldObjectState state) const
{
    return _has_view && _tiles[_shown].IsValidState(state);
}

FieldObjectState CCell::GetState() const
{
    return _has_view ? _tiles[_shown].GetState() : FOS_NONE;
}

void CCell::MoveBy(const quarn::core::vector2f& offset)
{
    _x += offset.x;
    _y += offset.y;
    // Hidden tiles move too, since SetView may show them later, and tiles added after this use the
    // shifted _x and _y.
    for (CTileFieldObject& tile : _tiles)
        tile.Move(offset.x, offset.y, true);
}

void CCell::GetSprites(std::vector<std::shared_ptr<quarn::CSprite>>& out) const
{
    if (_has_view)
        _tiles[_shown].GetSprites(out);
}
