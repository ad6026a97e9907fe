// The casual player's eye on the real game, headless: what it reads of each
// settled board from the drawn frame against the board itself, on levels with
// goal layers, locks, ice, bomb, puzzle and multi chips. A reader that
// mistakes the pictures, the grid or the screen's rows, or that takes a cell
// it cannot make out for a chip, fails here.
#include "board_eye.h"
#include "board_sight.h"
#include "careful_player.h"
#include "game_stepper.h"
#include "quarn/core/random.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/board/gamefield/tiles_field.h"
#include "velmora/model/depots/chip_desc.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/game/game_scene.h"

#include <GLES/gl.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace {

using quarn::test::BoardEye;
using quarn::test::BoardSight;
using quarn::test::CarefulPlayer;

struct EyeCase {
    std::uint32_t level;
    const char* holds;
};

// Levels whose boards hold each thing the eye must make out.
constexpr EyeCase k_eye_cases[] = {
    { 5, "goal layers two deep" },
    { 12, "locks two deep" },
    { 16, "ice two layers thick" },
    { 21, "puzzle and bomb chips" },
    { 39, "locks, ice, puzzle, multi and bomb chips" },
};

// Settled boards looked at a level, a move between two.
constexpr int k_looks = 3;
// Of the cells in play, the share the eye must read as they stand.
constexpr float k_cells_read = 0.95f;

class BoardEyeReading : public quarn::test::GameStepper, public ::testing::WithParamInterface<EyeCase> {
protected:
    void SetUp() override
    {
        GameStepper::SetUp();
        // The rules' hints over the first boards are closed as they come.
        on_frame = [this] {
            if (auto* board = dynamic_cast<CGameScene*>(game->GetCurrentScene().get());
                board && board->GetState() == gss_hint && board->GetHintDialog())
                board->GetHintDialog()->SetResult(2);
        };
    }

    // A cell a word, a row a line: the chip type (- for none), then the goal
    // layers, ice and locks where there are any.
    static std::string Picture(const BoardSight& sight)
    {
        std::string out;
        for (std::uint32_t cell = 0; cell < sight.Cells(); ++cell) {
            if (cell % static_cast<std::uint32_t>(sight.width) == 0)
                out += "\n";
            std::string word = sight.chips[cell] == k_none ? "-" : std::to_string(sight.chips[cell]);
            if (sight.goals[cell] > 0)
                word += "g" + std::to_string(sight.goals[cell]);
            if (sight.ice[cell] > 0)
                word += "i" + std::to_string(sight.ice[cell]);
            if (sight.locks[cell] > 0)
                word += "l" + std::to_string(sight.locks[cell]);
            out += word + std::string(word.size() < 7 ? 7 - word.size() : 1, ' ');
        }
        return out;
    }

    // Straight to the level: the eye is under test, not the way there.
    bool StartLevel(std::uint32_t level)
    {
        if (!StartToMenu())
            return false;
        data::user->StartAdventure();
        data::user->_adv_level = level;
        return PlayFromMenu("ID_PLAY") && data::user->GetLevel(GM_ADVENTURE, BD_NONE) == level;
    }

    struct Tally {
        int cells = 0;
        int chips = 0;
        int goals = 0;
        int ice = 0;
        int locks = 0;
        int special = 0; // cells with a lock, ice, or a puzzle, multi or bomb chip on the board
        int special_seen = 0; // of them, read so
    };
    void Count(const BoardSight& seen, const BoardSight& board, Tally& tally) const
    {
        const CChipsField& chips = GameScene()->GetField()->Chips();
        for (std::uint32_t cell = 0; cell < board.Cells(); ++cell) {
            if (!chips.IsActive(cell))
                continue;
            ++tally.cells;
            tally.chips += seen.Playing(cell) == board.Playing(cell) ? 1 : 0;
            tally.goals += seen.goals[cell] == board.goals[cell] ? 1 : 0;
            tally.ice += seen.ice[cell] == board.ice[cell] ? 1 : 0;
            tally.locks += seen.locks[cell] == board.locks[cell] ? 1 : 0;
            const bool special = board.ice[cell] > 0 || board.locks[cell] > 0
                || CarefulPlayer::KindOf(board.chips[cell]) != CK_BALL;
            if (special) {
                ++tally.special;
                tally.special_seen += seen.Playing(cell) == board.Playing(cell)
                        && seen.ice[cell] == board.ice[cell] && seen.locks[cell] == board.locks[cell]
                    ? 1
                    : 0;
            }
        }
    }
};

TEST_P(BoardEyeReading, ReadsEachSettledBoardAsItStands)
{
    const EyeCase& c = GetParam();
    SCOPED_TRACE("level " + std::to_string(c.level) + ": " + c.holds);
    ASSERT_TRUE(StartLevel(c.level));

    BoardEye eye;
    BoardSight seen;
    BoardSight board;
    Tally tally;
    for (int look = 0; look < k_looks; ++look) {
        ASSERT_TRUE(Idle());
        eye.Look([this] { DrawWhole(); }, seen);
        CarefulPlayer::Look(*GameScene()->GetField(), board);
        ASSERT_EQ(seen.Cells(), board.Cells());
        Count(seen, board, tally);
        if (look + 1 == k_looks)
            break;
        ASSERT_TRUE(ClickAMove());
    }
    const std::string boards = "\nread:" + Picture(seen) + "\nthe board:" + Picture(board);
    std::printf(
        "level %u: read %d of %d cells' chips, %d goal layers, %d ice, %d locks; %d of %d special cells\n",
        c.level, tally.chips, tally.cells, tally.goals, tally.ice, tally.locks, tally.special_seen,
        tally.special);
    const auto share = [&](int n) { return static_cast<float>(n) / static_cast<float>(tally.cells); };
    EXPECT_GE(share(tally.chips), k_cells_read) << tally.chips << " of " << tally.cells << " chips" << boards;
    EXPECT_GE(share(tally.goals), k_cells_read)
        << tally.goals << " of " << tally.cells << " goal layers" << boards;
    EXPECT_GE(share(tally.ice), k_cells_read) << tally.ice << " of " << tally.cells << " ice" << boards;
    EXPECT_GE(share(tally.locks), k_cells_read) << tally.locks << " of " << tally.cells << " locks" << boards;
    if (c.level != 5) {
        EXPECT_GT(tally.special, 0) << "the level shows none of what it is here for";
        EXPECT_GE(static_cast<float>(tally.special_seen), k_cells_read * static_cast<float>(tally.special))
            << tally.special_seen << " of " << tally.special << " locked, iced or special cells" << boards;
    }
}

// A player who sees no move waits for the game's hint and swaps the two
// chips it glows between: the eye finds that glow on the picture, with the
// pointer left on the board by the last move, each time the hint shows.
class BoardEyeHint : public BoardEyeReading {
protected:
    void SetUp() override
    {
        // The boards, the hints' cells and the light waves' periods are dealt
        // alike every run, and no sound's end sets the frames: when a move,
        // the wave and the hint fall is a fact of the seed, not of the machine.
        silent = true;
        BoardEyeReading::SetUp();
        quarn::core::random_seed(k_seed);
    }
    static constexpr int k_seed = 6701;

    // Waits for the hint over the board the eye kept and looks at it a few
    // frames apart, as the player watches, until it sees the glow.
    void WatchForTheHint(BoardEye& eye, const BoardEye::Grid& grid, int hint)
    {
        const CGameField& field = *GameScene()->GetField();
        ASSERT_TRUE(RunUntil([&] { return field.Hint().IsActive(); }, 20 * 60)) << "no hint came";
        bool found = false;
        for (int look = 0; look < 8 && !found && field.Hint().IsActive(); ++look) {
            for (int frame = 0; frame < 15; ++frame)
                ASSERT_TRUE(Frame());
            DrawWhole();
            std::uint32_t first = k_none;
            std::uint32_t second = k_none;
            if (!eye.SeeHint(grid, first, second))
                continue;
            EXPECT_EQ(first, field.Hint().GetFirstCell());
            EXPECT_EQ(second, field.Hint().GetSecondCell());
            found = true;
        }
        EXPECT_TRUE(found) << "hint " << hint << " between cells " << field.Hint().GetFirstCell() << " and "
                           << field.Hint().GetSecondCell() << " not seen";
    }

    // A move made a while before the next light wave sets off, then the board
    // kept, standing still, at the moment the wave lights most neighbouring
    // tiles: by the time the hint glows those tiles are dark again. A move
    // whose chips still fall when the wave sets off waits for the wave after.
    void KeepAsAWaveCrosses(BoardEye& eye, BoardSight& seen, BoardEye::Grid& grid)
    {
        const CGameField& field = *GameScene()->GetField();
        // Short enough that the hint, which waits longer after a move, comes
        // after the wave; long enough for most moves' chips to fall first.
        constexpr std::uint32_t k_move_before_the_wave_ms = 4000;
        constexpr int k_most_waves = 6;
        for (int wave = 0; wave < k_most_waves; ++wave) {
            ASSERT_TRUE(RunUntil([&] { return field.Tiles().IsWaveRunning(); }, 30 * 60))
                << "no light wave came";
            ASSERT_TRUE(RunUntil([&] { return !field.Tiles().IsWaveRunning(); }, 10 * 60));
            // The next wave's wait has begun with this frame.
            const std::uint32_t sets_off = clock_ms + field.Tiles().GetWavePeriod();
            while (clock_ms + k_move_before_the_wave_ms < sets_off)
                ASSERT_TRUE(Frame());
            ASSERT_TRUE(ClickAMove());
            ASSERT_TRUE(Idle());
            if (clock_ms >= sets_off || field.Tiles().IsWaveRunning())
                continue;
            int most = 0;
            bool hinted = false;
            const int frames = static_cast<int>((sets_off - clock_ms) / frame_ms) + 10 * 60;
            ASSERT_TRUE(RunUntil(
                [&] {
                    const int pairs = LitPairs();
                    if (pairs > most) {
                        most = pairs;
                        hinted = field.Hint().IsActive();
                        grid = eye.Look([this] { DrawWhole(); }, seen);
                        eye.KeepStill();
                    }
                    return most > 0 && !field.Tiles().IsWaveRunning();
                },
                frames))
                << "the wave lit no two neighbouring tiles";
            ASSERT_FALSE(hinted) << "the hint came before the wave";
            return;
        }
        FAIL() << "the chips of every move still fell as the wave set off";
    }

    // Neighbouring tiles both lit by the light wave, by pairs.
    int LitPairs() const
    {
        const CTilesField& tiles = GameScene()->GetField()->Tiles();
        const int columns = data::game::level->_field_width;
        const auto lit = [&](std::uint32_t cell) {
            return cell < tiles.GetCellCount() && tiles.GetState(cell) == FOS_LIGHTWAVE;
        };
        int pairs = 0;
        for (std::uint32_t cell = 0; cell < tiles.GetCellCount(); ++cell) {
            if (!lit(cell))
                continue;
            const bool last_column = static_cast<int>(cell) % columns == columns - 1;
            pairs += (!last_column && lit(cell + 1) ? 1 : 0)
                + (lit(cell + static_cast<std::uint32_t>(columns)) ? 1 : 0);
        }
        return pairs;
    }
};

TEST_P(BoardEyeHint, SeesTheGamesMoveHint)
{
    const EyeCase& c = GetParam();
    SCOPED_TRACE("level " + std::to_string(c.level) + ": " + c.holds);
    ASSERT_TRUE(StartLevel(c.level));
    BoardEye eye;
    BoardSight seen;
    constexpr int k_hints = 3;
    for (int hint = 0; hint < k_hints; ++hint) {
        ASSERT_TRUE(ClickAMove());
        ASSERT_TRUE(Idle());
        const BoardEye::Grid grid = eye.Look([this] { DrawWhole(); }, seen);
        eye.KeepStill();
        WatchForTheHint(eye, grid, hint);
    }
}

// The tiles' light wave crosses the board every so often. Kept as it lit
// most neighbouring tiles, the board holds them lit, and they have gone dark
// by the time the hint glows: a change that holds still from look to look is
// the board as it now stands, not the glow.
TEST_P(BoardEyeHint, SeesItPastALightWaveKeptWithTheBoard)
{
    const EyeCase& c = GetParam();
    SCOPED_TRACE("level " + std::to_string(c.level) + ": " + c.holds);
    ASSERT_TRUE(StartLevel(c.level));
    BoardEye eye;
    BoardSight seen;
    constexpr int k_hints = 2;
    for (int hint = 0; hint < k_hints; ++hint) {
        BoardEye::Grid grid;
        ASSERT_NO_FATAL_FAILURE(KeepAsAWaveCrosses(eye, seen, grid));
        WatchForTheHint(eye, grid, hint);
    }
}

// A cell whose picture fits none of the pictures the eye has learnt (a chip
// caught mid-effect, something over the board) is read as nothing: no chip,
// no goal layer, lock or ice. Taken for the nearest chip, it would offer the
// player moves through a chip that is not there.
class BoardEyeUnknownCell : public BoardEyeReading {
protected:
    struct Look {
        const char* name;
        std::uint8_t rgb[2][3]; // the colours of the rows, by turns, two pixels tall each
    };

    // Paints the cell's square on the picture on the screen with the look.
    static void Paint(const BoardEye::Grid& grid, std::uint32_t cell, const Look& look)
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
        GLint box[4] = {};
        glGetIntegerv(GL_SCISSOR_BOX, box);
        GLfloat clear[4] = {};
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
        const float x = grid.left
            + grid.cell_width * static_cast<float>(cell % static_cast<std::uint32_t>(grid.columns));
        const float y = grid.top
            + grid.cell_height * static_cast<float>(cell / static_cast<std::uint32_t>(grid.columns));
        const int left = static_cast<int>(std::ceil(x));
        const int right = static_cast<int>(std::floor(x + grid.cell_width));
        const int top = static_cast<int>(std::ceil(y));
        const int bottom = static_cast<int>(std::floor(y + grid.cell_height));
        glEnable(GL_SCISSOR_TEST);
        for (int row = top; row < bottom; ++row) {
            const std::uint8_t* rgb = look.rgb[(row - top) / 2 % 2];
            glScissor(left, viewport[3] - 1 - row, right - left, 1);
            glClearColor(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glClearColor(clear[0], clear[1], clear[2], clear[3]);
        glScissor(box[0], box[1], box[2], box[3]);
        if (!scissor)
            glDisable(GL_SCISSOR_TEST);
    }
};

TEST_F(BoardEyeUnknownCell, IsReadAsNothingAndTheRestAsBefore)
{
    const Look looks[] = {
        { "a flat colour no picture has", { { 255, 0, 255 }, { 255, 0, 255 } } },
        { "stripes of black and white", { { 0, 0, 0 }, { 255, 255, 255 } } },
    };
    // Goal layers under chips: every layer of the cell has something to read.
    ASSERT_TRUE(StartLevel(k_eye_cases[0].level));
    ASSERT_TRUE(Idle());
    BoardEye eye;
    BoardSight before;
    const BoardEye::Grid grid = eye.Look([this] { DrawWhole(); }, before);
    BoardSight board;
    CarefulPlayer::Look(*GameScene()->GetField(), board);
    // The cell nearest the board's middle that holds a chip over a goal layer.
    std::uint32_t cell = k_none;
    float nearest = 1e9f;
    for (std::uint32_t c = 0; c < board.Cells(); ++c) {
        const float dx = static_cast<float>(c % static_cast<std::uint32_t>(grid.columns))
            - static_cast<float>(grid.columns - 1) / 2.0f;
        const float dy = static_cast<float>(c / static_cast<std::uint32_t>(grid.columns))
            - static_cast<float>(grid.rows - 1) / 2.0f;
        if (board.chips[c] != k_none && board.goals[c] > 0 && dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            cell = c;
        }
    }
    ASSERT_NE(cell, k_none) << "no chip over a goal layer";
    ASSERT_EQ(before.chips[cell], board.chips[cell]) << "the cell unpainted is read as it stands";
    ASSERT_EQ(before.goals[cell], board.goals[cell]);
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        DrawWhole();
        Paint(grid, cell, look);
        BoardSight seen;
        eye.Read(grid, seen);
        EXPECT_EQ(seen.chips[cell], k_none) << "read as chip " << seen.chips[cell];
        EXPECT_EQ(seen.goals[cell], 0u);
        EXPECT_EQ(seen.locks[cell], 0u);
        EXPECT_EQ(seen.ice[cell], 0u);
        int changed = 0;
        for (std::uint32_t c = 0; c < seen.Cells(); ++c) {
            if (c != cell)
                changed += seen.chips[c] != before.chips[c] || seen.goals[c] != before.goals[c]
                        || seen.locks[c] != before.locks[c] || seen.ice[c] != before.ice[c]
                    ? 1
                    : 0;
        }
        EXPECT_EQ(changed, 0) << "other cells read otherwise"
                              << "\nbefore:" << Picture(before) << "\nafter:" << Picture(seen);
    }
}

std::string LevelName(const ::testing::TestParamInfo<EyeCase>& param)
{
    return "Level" + std::to_string(param.param.level);
}

INSTANTIATE_TEST_SUITE_P(Levels, BoardEyeReading, ::testing::ValuesIn(k_eye_cases), LevelName);
// The glow over a busy board and a quiet one.
INSTANTIATE_TEST_SUITE_P(Levels, BoardEyeHint, ::testing::Values(k_eye_cases[0], k_eye_cases[4]), LevelName);

} // namespace
