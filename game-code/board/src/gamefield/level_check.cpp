/*
 * Decides whether a level or a saved board can be used, and says why if it can't. CheckLevel goes
 * from the field size to the chip kinds and then to each cell, stopping at the first failure with
 * its text in reason. It reads the XML and the common game data and changes neither. A later check
 * may rely on an earlier one: the layer loop runs only after puzzle_count is known to be in range.
 */
#include "velmora/board/gamefield/level_check.h"

#include "quarn/core/strings.h"
#include "quarn/xml/value_parsers.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/board/gamefield/cell.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"

#include <vector>

namespace {

// The limits are inclusive. The messages below spell out 3, 32 and 1 to 32 as plain text, so a
// changed limit needs its message changed too.
constexpr int k_min_side = 3;
constexpr int k_max_side = 32;
constexpr int k_max_freezes = 9;
constexpr int k_max_locks = 9;
constexpr int k_max_chip_kinds = 32;

// Returns false so that a check can set the reason and leave in one statement; on success reason
// keeps what the caller had in it.
bool Fail(std::string& reason, const std::string& why)
{
    reason = why;
    return false;
}

} // namespace

bool CheckLevel(const quarn::CXmlNode& level, bool restored, std::string& reason)
{
    if (!level.IsValid())
        return Fail(reason, "no Level element");
    const quarn::CXmlNode field = level.SelectFirstNode("Field");
    if (!field.IsValid())
        return Fail(reason, "no Field element");
    // A missing width or height reads as 0 and is refused as too small.
    const int width = field.GetAttrAsInt("width", 0);
    const int height = field.GetAttrAsInt("height", 0);
    if (width < k_min_side || height < k_min_side || width > k_max_side || height > k_max_side)
        return Fail(reason, quarn::core::make_str("a field of %d x %d (3 to 32 a side)", width, height));
    // Written as a negated "greater than", so a NaN size is refused as well as zero and negative
    // ones. Without the common data the check is skipped.
    if (data::game::common.avail()
        && !(data::game::common->_cell_width > 0.0f && data::game::common->_cell_height > 0.0f))
        return Fail(reason, "a cell size of 0");

    const quarn::CXmlNode settings = level.SelectFirstNode("Settings");
    const int kinds = settings.GetAttrAsInt("allow_ball_types", 4);
    if (kinds < 1 || kinds > k_max_chip_kinds)
        return Fail(reason, quarn::core::make_str("allow_ball_types %d (1 to 32)", kinds));
    std::vector<std::string> used;
    quarn::parsers::tokenize(used, settings.GetAttrAsString("use_ball_types", ""), " \t,");
    // Only a restored board must name its kinds; a fresh level may leave the list empty.
    if (restored && used.empty())
        return Fail(reason, "a saved board without chip kinds in play");

    // Tiles are kept in document order, so index k is the tile of layer k in every cell.
    std::vector<int> puzzle_tiles;
    const quarn::CXmlNodeList puzzles = level.SelectFirstNode("Puzzles").SelectNodes("Puzzle");
    for (std::size_t i = 0; i < puzzles.GetLength(); ++i)
        puzzle_tiles.push_back(puzzles[i].GetAttrAsInt("tile", 0));

    const quarn::CXmlNodeList cells = field.SelectNodes("Cell");
    for (std::size_t i = 0; i < cells.GetLength(); ++i) {
        const quarn::CXmlNode cell = cells[i];
        const int x = cell.GetAttrAsInt("x", 0);
        const int y = cell.GetAttrAsInt("y", 0);
        const quarn::CXmlNode tile = cell.SelectFirstNode("Tile");
        const quarn::CXmlNode ball = cell.SelectFirstNode("Ball");
        const int layers = tile.GetAttrAsInt("puzzle_count", 0);
        const int freezes = ball.GetAttrAsInt("freeze", 0);
        const int locks = ball.GetAttrAsInt("lock", 0);
        auto where = [x, y](const char* what, int value) {
            return quarn::core::make_str("cell (%d, %d): %s %d", x, y, what, value);
        };
        if (layers < 0 || layers > static_cast<int>(CCell::k_max_puzzles))
            return Fail(reason, where("puzzle_count", layers));
        if (freezes < 0 || freezes > k_max_freezes)
            return Fail(reason, where("freeze", freezes));
        if (locks < 0 || locks > k_max_locks)
            return Fail(reason, where("lock", locks));
        const int base = tile.GetAttrAsInt("type", 0);
        // Only layers the cell has are compared. With tiles 5 and 7, a floor of type 7 passes at
        // puzzle_count 1 but fails at 2, reported as layer 2.
        for (int k = 0; k < layers && k < static_cast<int>(puzzle_tiles.size()); ++k) {
            if (puzzle_tiles[static_cast<std::size_t>(k)] == base)
                return Fail(reason, where("a puzzle layer of the floor's own tile, layer", k + 1));
        }
    }
    return true;
}
