/*
 * Checks the playing field of a level: converting between cell numbers, grid positions and screen
 * points, and reading its settings, puzzles and chip list. The fixture creates the common data and
 * the chips first, because the field takes its cell size from the one and looks up its chip types
 * in the other. Load then replaces the global level with one built from XML strings. Cells are
 * numbered row by row from 0, and k_none stands for a place outside the field.
 */
#include "game_rig.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/game_types.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

class LevelData : public ::testing::Test {
protected:
    LevelData()
    {
        data::game::CreateCommonData(GameRig::Node(R"(<Common cell_w="36" cell_h="36"/>)", "Common"));
        rig.files.AddFile("balls.xml", R"(<Balls><Ball type="1"/><Ball type="2"/><Ball type="3"/>
            <BonusBall type="21"><ResCredit type="10" amount="1"/></BonusBall></Balls>)");
        data::game::CreateChipsData("balls.xml");
    }

    // The earlier level is destroyed first, so a test may load repeatedly, but a reference from a
    // previous call is dead afterwards. The two strings are simply joined inside the Level
    // element, which is why puzzles can be passed along with the field.
    const CLevelDepot& Load(const std::string& field, const std::string& settings = "")
    {
        data::game::DestroyLevelData();
        data::game::CreateLevelData(GameRig::Node("<Level>" + field + settings + "</Level>", "Level"));
        return *data::game::level;
    }

    GameRig rig;
};

TEST_F(LevelData, CellsAndPositionsOfAnEightByNineField)
{
    const CLevelDepot& level = Load(R"(<Field width="8" height="9" pos_x="100" pos_y="50"/>)");
    EXPECT_EQ(level._cell_count, 72u);
    // A cell is y * width + x, here 8 * 8 + 7 = 71, the last of 72.
    EXPECT_EQ(level.PosToCell(7, 8), 71u);
    // Column 8 has to be refused by itself: the formula alone would give 8, a real cell at the
    // start of the second row.
    EXPECT_EQ(level.PosToCell(8, 0), k_none);
    EXPECT_EQ(level.PosToCell(-1, 0), k_none);
    EXPECT_EQ(level.CellToPos(71).x, 7);
    EXPECT_EQ(level.CellToPos(71).y, 8);
    EXPECT_FLOAT_EQ(level.CellToScrCenter(0).x, 118.0f);
    EXPECT_FLOAT_EQ(level.CellToScrCenter(0).y, 68.0f);
    // Cell 9 is column 1 of row 1, so its corner lies at 100 + 36 and 50 + 36.
    EXPECT_FLOAT_EQ(level.CellToScrLeftTop(9).x, 136.0f);
    EXPECT_FLOAT_EQ(level.CellToScrLeftTop(9).y, 86.0f);
    // The target is a pair of points, the middle of the cell's top edge and the middle of its
    // bottom edge, 36 further down.
    const HintTarget hint = level.CellToScrHintTarget(0);
    EXPECT_FLOAT_EQ(hint.first.x, 118.0f);
    EXPECT_FLOAT_EQ(hint.first.y, 50.0f);
    EXPECT_FLOAT_EQ(hint.second.x, 118.0f);
    EXPECT_FLOAT_EQ(hint.second.y, 86.0f);

    // Past the last cell the out-forms keep their outputs, the point forms give (0, 0).
    int x = -5;
    int y = -5;
    EXPECT_FALSE(level.CellToPos(72, x, y));
    EXPECT_EQ(x, -5);
    float sx = -5.0f;
    float sy = -5.0f;
    EXPECT_FALSE(level.CellToScrCenter(72, sx, sy));
    EXPECT_FLOAT_EQ(sx, -5.0f);
    EXPECT_FLOAT_EQ(level.CellToScrCenter(72).x, 0.0f);
    EXPECT_FLOAT_EQ(level.CellToScrHintTarget(72).second.y, 0.0f);
}

TEST_F(LevelData, ScreenToCellForSeveralShapes)
{
    // The left and top borders belong to the field, the right and bottom ones do not: 100 + 8 * 36
    // = 388 is already outside. A point just left of it, 99.9, must not slip in either, although
    // -0.1 / 36 cut to a whole number would be column 0. In the last row (70 + 20) / 36 and (80 -
    // 5.5) / 36 both round down to 2, giving 2 * 10 + 2 = 22.
    const struct {
        const char* field;
        float sx;
        float sy;
        std::uint32_t cell;
    } cases[] = {
        { R"(<Field width="8" height="9" pos_x="100" pos_y="50"/>)", 100.0f, 50.0f, 0 },
        { R"(<Field width="8" height="9" pos_x="100" pos_y="50"/>)", 387.9f, 50.0f, 7 },
        { R"(<Field width="8" height="9" pos_x="100" pos_y="50"/>)", 388.0f, 50.0f, k_none },
        { R"(<Field width="8" height="9" pos_x="100" pos_y="50"/>)", 99.9f, 50.0f, k_none },
        { R"(<Field width="8" height="9" pos_x="100" pos_y="50"/>)", 100.0f, 373.9f, 64 },
        { R"(<Field width="8" height="9" pos_x="100" pos_y="50"/>)", 100.0f, 374.0f, k_none },
        { R"(<Field width="3" height="12" pos_x="0" pos_y="0"/>)", 107.9f, 431.9f, 35 },
        { R"(<Field width="3" height="12" pos_x="0" pos_y="0"/>)", 108.0f, 10.0f, k_none },
        { R"(<Field width="10" height="3" pos_x="-20" pos_y="5.5"/>)", -20.0f, 5.5f, 0 },
        { R"(<Field width="10" height="3" pos_x="-20" pos_y="5.5"/>)", 70.0f, 80.0f, 22 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " at " << c.sx << ", " << c.sy);
        const CLevelDepot& level = Load(c.field);
        const std::uint32_t cell = level.ScrToCell(c.sx, c.sy);
        EXPECT_EQ(cell, c.cell);
        if (cell != k_none) {
            // The cell's rectangle holds the point.
            const quarn::core::point2<float> corner = level.CellToScrLeftTop(cell);
            EXPECT_LE(corner.x, c.sx);
            EXPECT_LT(c.sx, corner.x + 36.0f);
            EXPECT_LE(corner.y, c.sy);
            EXPECT_LT(c.sy, corner.y + 36.0f);
        }
    }
}

TEST_F(LevelData, MovingTheFieldMovesItsCells)
{
    // Load returns a const reference, while MoveBy shifts the field's origin, hence the cast.
    CLevelDepot& level = const_cast<CLevelDepot&>(Load(R"(<Field width="4" height="4"/>)"));
    level.MoveBy({ 10.0f, -4.0f });
    // Cell 5 in a field 4 wide is column 1 of row 1, so from an origin of 0 it moves to 36 + 10
    // and 36 - 4.
    EXPECT_FLOAT_EQ(level.CellToScrLeftTop(5).x, 46.0f);
    EXPECT_FLOAT_EQ(level.CellToScrLeftTop(5).y, 32.0f);
    EXPECT_EQ(level.ScrToCell(10.0f, -4.0f), 0u);
}

TEST_F(LevelData, SettingsPuzzlesAndChipList)
{
    const CLevelDepot& defaults = Load(R"(<Field width="3" height="3"/>)");
    EXPECT_EQ(defaults._allow_ball_types, 4);
    EXPECT_EQ(defaults._allow_bonus_types, 1);
    EXPECT_TRUE(defaults._puzzles.empty());
    EXPECT_TRUE(defaults.used_chip_types.empty());

    // The chip list mixes commas and runs of spaces as separators, and decimal with hexadecimal
    // numbers; 0x15 is 21, the bonus chip of the fixture.
    const CLevelDepot& level = Load(R"(<Field width="5" height="6"/><Puzzles><Puzzle tile="10" angle="90"/>
        <Puzzle tile="11"/></Puzzles>)",
        R"(<Settings play_time="120" allow_ball_types="5" use_ball_types="1, 2,3  0x15"
            puzzle_ball_probability="0.25" puzzle_ball_power="2"/>)");
    EXPECT_FLOAT_EQ(level._play_time, 120.0f);
    EXPECT_EQ(level._allow_ball_types, 5);
    EXPECT_FLOAT_EQ(level._puzzle_ball_probability, 0.25f);
    EXPECT_EQ(level._puzzle_ball_power, 2);
    ASSERT_EQ(level._puzzles.size(), 2u);
    EXPECT_EQ(level._puzzles[0].tile, 10);
    EXPECT_FLOAT_EQ(level._puzzles[0].angle, 90.0f);
    // Index 3 is read below, so a shorter list has to end the test here.
    ASSERT_EQ(level.used_chip_types.size(), 4u);
    EXPECT_EQ(level.used_chip_types[3].type, 21u) << "0x15 is hexadecimal";
    EXPECT_EQ(level.used_chip_types[3].kind, CK_BONUS_BALL);
    EXPECT_EQ(CLevelDepot::_s_puzzle_zero_tile.tile, -1);
}

TEST_F(LevelData, BrokenLevelsAreLoggedNotFatal)
{
    GameRig::asserts().clear();
    const CLevelDepot& unknown
        = Load(R"(<Field width="3" height="3"/>)", R"(<Settings use_ball_types="1 77"/>)");
    EXPECT_EQ(unknown.used_chip_types.size(), 1u) << "an unknown chip type is left out";
    EXPECT_TRUE(GameRig::Asserted("chip type 77"));

    // A width of 2, a height of 0 and no Field element: each fails the minimum of 3 by 3.
    const char* const small_fields[]
        = { R"(<Field width="2" height="9"/>)", R"(<Field width="9" height="0"/>)", "" };
    for (const char* field : small_fields) {
        SCOPED_TRACE(field);
        GameRig::asserts().clear();
        const CLevelDepot& level = Load(field);
        EXPECT_FALSE(level.IsValid());
        EXPECT_TRUE(GameRig::Asserted("_field_width >= 3 && _field_height >= 3"));
        // The broken level stays loaded, so its lookups must still answer, with k_none even for
        // the first cell.
        EXPECT_EQ(level.ScrToCell(0.0f, 0.0f), k_none);
        EXPECT_EQ(level.PosToCell(0, 0), k_none);
    }
}

TEST_F(LevelData, ChoosingTheChipsOfAFreshLevel)
{
    // The level lists just chip 1 but allows three types, and the selection brings the list up to
    // three. One bonus type is allowed by default, yet its place goes to a plain chip here. The
    // fixture creates no user, so there is no mode to choose by.
    CLevelDepot& level = const_cast<CLevelDepot&>(
        Load(R"(<Field width="3" height="3"/>)", R"(<Settings allow_ball_types="3" use_ball_types="1"/>)"));
    level.SelectUsedChipTypes();
    // With no mode every plain chip is eligible and no bonus chip.
    EXPECT_EQ(level.used_chip_types.size(), 3u);
}

} // namespace
} // namespace quarn::test
