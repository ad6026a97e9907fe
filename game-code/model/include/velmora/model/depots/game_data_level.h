#pragma once

#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/chip_desc.h"
#include "velmora/model/depots/hint_target.h"
#include "velmora/model/depots/puzzle_tile_info.h"

#include <cstdint>
#include <vector>

class IExplosionContainer;

// What the level being played says about its board, and the board's
// coordinate arithmetic. Cells are numbered column + row * width from the top
// left; -1 is no cell.
class CLevelDepot {
public:
    // Reads the level file's Level element. A field smaller than 3 x 3 is logged
    // and leaves an invalid table without cells (every lookup answers "no cell").
    explicit CLevelDepot(const quarn::CXmlNode& level);

    // The field is at least 3 x 3.
    bool IsValid() const { return _cell_count != 0; }

    // x + y * width inside the field; -1 outside.
    std::uint32_t PosToCell(int x, int y) const;
    // Column and row of the cell; false, the outputs untouched, past the last cell.
    bool CellToPos(std::uint32_t index, int& x, int& y) const;
    quarn::core::point2<int> CellToPos(std::uint32_t index) const;
    // The cell under a screen point; -1 outside the field.
    std::uint32_t ScrToCell(float sx, float sy) const;
    quarn::core::point2<float> CellToScrLeftTop(std::uint32_t index) const;
    bool CellToScrCenter(std::uint32_t index, float& x, float& y) const;
    quarn::core::point2<float> CellToScrCenter(std::uint32_t index) const;
    // The middles of the cell's top and bottom edges.
    HintTarget CellToScrHintTarget(std::uint32_t index) const;
    // A move's two cells as one target: the lower cell's top point and, at the
    // same x, the higher cell's bottom.
    HintTarget MoveToScrHintTarget(std::uint32_t lower, std::uint32_t higher) const;
    // The field's screen rectangle (every cell's, holes included) and its cell
    // width: what a hint over the board leaves in sight.
    HintKeepClear ScrHintKeepClear() const;
    // Moves the board's screen position with the game field.
    void MoveBy(const quarn::core::vector2f& offset);
    // Replaces the chip list by the chips table's choice for this level.
    void SelectUsedChipTypes();

    // Past the level's puzzle list, tiles take this piece.
    static const PuzzleTileInfo _s_puzzle_zero_tile;

    std::uint32_t _cell_count = 0;
    int _field_width = 0;
    int _field_height = 0;
    float _pos_x = 0.0f; // screen position of cell 0's top left corner
    float _pos_y = 0.0f;
    float _play_time = 0.0f;
    int _allow_ball_types = 4;
    int _allow_bonus_types = 1;
    float _puzzle_ball_probability_at_start = 0.0f;
    float _puzzle_ball_probability = 0.0f;
    int _puzzle_ball_power = 0;
    std::vector<PuzzleTileInfo> _puzzles;
    std::vector<ChipDesc> used_chip_types; // the chip kinds in play
    IExplosionContainer* _explosion_container = nullptr; // the game field's; not owned
    float _cell_width = 36.0f;
    float _cell_height = 36.0f;

private:
    void LoadData(const quarn::CXmlNode& level);
    void LoadUsedChipTypes(const std::string& types);
};
