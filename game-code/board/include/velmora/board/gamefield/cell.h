#pragma once

#include "level_file/level_data.h"
#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"
#include "velmora/board/gamefield/tile_field_object.h"

#include <cstdint>
#include <memory>
#include <vector>

// One cell of the tiles layer: the floor tile and, stacked on it, the puzzle
// layers that matches on the cell break. Only the shown tile is updated and
// drawn; broken layers stay in the stack and show again when the count rises.
class CCell {
public:
    // The puzzle layers a cell may stack.
    static constexpr std::uint32_t k_max_puzzles = 16;

    CCell() = default;
    CCell(std::uint32_t cell, const quarn::core::point2<float>& center);

    // The base tile and the puzzle layers of the level file's Tile element (an
    // invalid node gives a floor of type 0); the top of the stack shows.
    void Load(const quarn::CXmlNode& tile);
    // Pushes a tile of the type at the cell's centre. A puzzle layer of the base
    // tile's type is a content error: logged and left out.
    void AddTile(int type, float angle);
    // Shows the tile at the index (past the top: the top, with a warning) in the state.
    void SetView(std::uint32_t index, FieldObjectState state);
    // Puts the shown tile into the state; with effects the state's sound and explosion play.
    bool SetState(FieldObjectState state, bool with_effects);
    // Shows count layers (at most as many as the level's puzzle list has); the change.
    int Reset(std::uint32_t count);
    void Save(level_file::LevelData::Tile& out) const;
    void Update(float dt);
    void Render();
    bool IsValidState(FieldObjectState state) const;
    void MoveBy(const quarn::core::vector2f& offset);
    void GetSprites(std::vector<std::shared_ptr<quarn::CSprite>>& out) const;

    std::uint32_t GetCell() const { return _cell; }
    quarn::core::point2<float> GetCenter() const { return { _x, _y }; }
    bool HasView() const { return _has_view; }
    std::uint32_t GetPuzzles() const { return _puzzles; }
    FieldObjectState GetState() const;
    std::size_t GetStackSize() const { return _tiles.size(); }

private:
    std::uint32_t _cell = 0xFFFFFFFFu;
    float _x = 0.0f;
    float _y = 0.0f;
    std::vector<CTileFieldObject> _tiles;
    std::uint32_t _shown = 0;
    bool _has_view = false;
    std::uint32_t _puzzles = 0;
};
