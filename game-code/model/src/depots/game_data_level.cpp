/*
 * Loads one level's field, puzzles and chip kinds, and converts between cell indices, columns and
 * rows, and screen positions. Cells are numbered row by row from the top left, and the screen
 * conversions share one field origin and one cell size. LoadData takes that size from the common
 * depot and looks chip kinds up in the chips depot, so both should be available before a level is
 * loaded. A field that is too small becomes one without cells, for which index and position
 * lookups fail.
 */
#include "velmora/model/depots/game_data_level.h"

#include "quarn/core/assert.h"
#include "quarn/core/param.h"
#include "quarn/core/strings.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/game_types.h"

#include <string>

namespace {

constexpr int k_min_field_side = 3;

void LevelError(const std::string& message)
{
    QUARN_FAIL(quarn::core::assert_error, message);
}

} // namespace

// Its tile of -1 differs from 0, the value LoadData stores for a puzzle without a tile attribute.
const PuzzleTileInfo CLevelDepot::_s_puzzle_zero_tile { -1, 0.0f };

CLevelDepot::CLevelDepot(const quarn::CXmlNode& level)
{
    LoadData(level);
}

// Can run again on the same object: the puzzle and chip lists are emptied before they are filled.
void CLevelDepot::LoadData(const quarn::CXmlNode& level)
{
    _puzzles.clear();
    const quarn::CXmlNodeList puzzles = level.SelectFirstNode("Puzzles").SelectNodes("Puzzle");
    for (std::size_t i = 0; i < puzzles.GetLength(); ++i)
        _puzzles.push_back({ puzzles[i].GetAttrAsInt("tile", 0), puzzles[i].GetAttrAsFloat("angle", 0.0f) });

    // A broken level must not stop the game: it is logged and the table holds no cells,
    // which the game field refuses to play.
    const quarn::CXmlNode field = level.SelectFirstNode("Field");
    _field_width = field.GetAttrAsInt("width", 0);
    _field_height = field.GetAttrAsInt("height", 0);
    // One short side discards the whole field: 9 x 2 becomes 0 x 0. Both sides are cleared so that
    // the cell count and the bounds checks agree that there are no cells.
    if (_field_width < k_min_field_side || _field_height < k_min_field_side) {
        LevelError(
            quarn::core::make_str("Level: a field of %d x %d is smaller than 3 x 3 (_field_width >= 3 && "
                                  "_field_height >= 3)",
                _field_width, _field_height));
        _field_width = 0;
        _field_height = 0;
    }
    _cell_count = static_cast<std::uint32_t>(_field_width) * static_cast<std::uint32_t>(_field_height);
    _pos_x = field.GetAttrAsFloat("pos_x", 0.0f);
    _pos_y = field.GetAttrAsFloat("pos_y", 0.0f);

    const quarn::CXmlNode settings = level.SelectFirstNode("Settings");
    _play_time = settings.GetAttrAsFloat("play_time", 0.0f);
    _allow_ball_types = settings.GetAttrAsInt("allow_ball_types", 4);
    _puzzle_ball_probability = settings.GetAttrAsFloat("puzzle_ball_probability", 0.0f);
    _puzzle_ball_probability_at_start = settings.GetAttrAsFloat("puzzle_ball_probability_at_start", 0.0f);
    _puzzle_ball_power = settings.GetAttrAsInt("puzzle_ball_power", 0);
    _allow_bonus_types = 1;
    LoadUsedChipTypes(settings.GetAttrAsString("use_ball_types", ""));

    if (data::game::common.avail()) {
        _cell_width = data::game::common->_cell_width;
        _cell_height = data::game::common->_cell_height;
    }
    // The cell size divides every screen lookup.
    if (!(_cell_width > 0.0f) || !(_cell_height > 0.0f)) {
        LevelError("Level: a zero cell size (_cell_width != 0 && _cell_height != 0), using 36 x 36");
        _cell_width = CGameCommonDepot::k_default_cell_size;
        _cell_height = CGameCommonDepot::k_default_cell_size;
    }
}

// Splits the text at spaces, tabs and commas and stores a copy of each chip's description. A type
// listed twice is stored twice. While the chips depot is not available, each type is reported and
// left out, and the list stays empty.
void CLevelDepot::LoadUsedChipTypes(const std::string& types)
{
    std::vector<std::string> tokens;
    quarn::parsers::tokenize(tokens, types, " \t,");
    used_chip_types.clear();
    for (const std::string& token : tokens) {
        const auto type = static_cast<std::uint32_t>(quarn::core::param(token).as_int());
        const ChipDescEx* chip = data::game::chips.avail() ? data::game::chips->GetChipDescEx(type) : nullptr;
        // A chip kind the table lacks has no looks nor rules: it is left out.
        if (!chip) {
            LevelError(quarn::core::make_str(
                "Level: use_ball_types names chip type %s, which the chips table lacks", token.c_str()));
            continue;
        }
        used_chip_types.push_back(*chip);
    }
}

// With a width of 8, column 3 of row 2 is cell 3 + 2 * 8 = 19. Columns need their own check, since
// column 8 of row 0 would otherwise pass for the first cell of row 1.
std::uint32_t CLevelDepot::PosToCell(int x, int y) const
{
    if (x < 0 || x >= _field_width || y < 0 || y >= _field_height)
        return k_none;
    return static_cast<std::uint32_t>(x + y * _field_width);
}

bool CLevelDepot::CellToPos(std::uint32_t index, int& x, int& y) const
{
    // Also guards the division below: a field of width 0 has no cells, so each index is turned
    // away here. For a width of 8, index 19 gives column 19 % 8 = 3 and row 19 / 8 = 2. On failure
    // x and y stay untouched.
    if (index >= _cell_count)
        return false;
    const auto width = static_cast<std::uint32_t>(_field_width);
    x = static_cast<int>(index % width);
    y = static_cast<int>(index / width);
    return true;
}

// A bad index cannot be told from the result, which is then just a default point; use the bool
// overload where that matters.
quarn::core::point2<int> CLevelDepot::CellToPos(std::uint32_t index) const
{
    quarn::core::point2<int> point;
    CellToPos(index, point.x, point.y);
    return point;
}

std::uint32_t CLevelDepot::ScrToCell(float sx, float sy) const
{
    const float dx = sx - _pos_x;
    const float dy = sy - _pos_y;
    // Must come before the casts, which cut towards zero: with 36-wide cells, a point 10 left of
    // the field gives -0.28 and would land in column 0. The right and bottom edges are outside,
    // and the negated form rejects NaN as well.
    if (!(dx >= 0.0f && dx < static_cast<float>(_field_width) * _cell_width && dy >= 0.0f
            && dy < static_cast<float>(_field_height) * _cell_height))
        return k_none;
    const auto column = static_cast<std::uint32_t>(dx / _cell_width);
    const auto row = static_cast<std::uint32_t>(dy / _cell_height);
    return column + static_cast<std::uint32_t>(_field_width) * row;
}

quarn::core::point2<float> CLevelDepot::CellToScrLeftTop(std::uint32_t index) const
{
    int column = 0;
    int row = 0;
    if (!CellToPos(index, column, row))
        return {};
    return { _pos_x + _cell_width * static_cast<float>(column),
        _pos_y + _cell_height * static_cast<float>(row) };
}

bool CLevelDepot::CellToScrCenter(std::uint32_t index, float& x, float& y) const
{
    int column = 0;
    int row = 0;
    if (!CellToPos(index, column, row))
        return false;
    // The half cell moves from the corner to the middle: with an origin of 100 and 36-wide cells,
    // column 2 has its centre at 100 + 36 * 2.5 = 190.
    x = _pos_x + _cell_width * (static_cast<float>(column) + 0.5f);
    y = _pos_y + _cell_height * (static_cast<float>(row) + 0.5f);
    return true;
}

quarn::core::point2<float> CLevelDepot::CellToScrCenter(std::uint32_t index) const
{
    quarn::core::point2<float> point;
    CellToScrCenter(index, point.x, point.y);
    return point;
}

// Gives the middle of the cell's top edge and the middle of its bottom edge, or a default target
// for a bad index.
HintTarget CLevelDepot::CellToScrHintTarget(std::uint32_t index) const
{
    int column = 0;
    int row = 0;
    if (!CellToPos(index, column, row))
        return {};
    const float x = _pos_x + _cell_width * (static_cast<float>(column) + 0.5f);
    return { { x, _pos_y + _cell_height * static_cast<float>(row) },
        { x, _pos_y + _cell_height * static_cast<float>(row + 1) } };
}

// Runs from the top of the lower index to the bottom of the higher one, at the lower one's x. In a
// field 8 wide, cells 3 and 11 give a target two rows tall; neighbours 3 and 4 give the same
// target as cell 3 alone. The arguments must come in index order, since rows grow downwards.
HintTarget CLevelDepot::MoveToScrHintTarget(std::uint32_t lower, std::uint32_t higher) const
{
    const HintTarget first = CellToScrHintTarget(lower);
    return { first.first, { first.first.x, CellToScrHintTarget(higher).second.y } };
}

HintKeepClear CLevelDepot::ScrHintKeepClear() const
{
    if (!IsValid())
        return {};
    return { { _pos_x, _pos_y, _pos_x + _cell_width * static_cast<float>(_field_width),
                 _pos_y + _cell_height * static_cast<float>(_field_height) },
        _cell_width };
}

// Shifts the origin that the screen conversions start from, so positions worked out earlier no
// longer match the field.
void CLevelDepot::MoveBy(const quarn::core::vector2f& offset)
{
    _pos_x += offset.x;
    _pos_y += offset.y;
}

// Needs the list and limits set by LoadData, and does nothing while the chips depot is not
// available.
void CLevelDepot::SelectUsedChipTypes()
{
    if (data::game::chips.avail())
        data::game::chips->SelectUsedChipTypes(used_chip_types, _allow_ball_types, _allow_bonus_types);
}
