// A level left mid-play by closing the program comes back in the next process
// as it was: the board, its statistics and its clock.
#include "child_process.h"
#include "game_stepper.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "temp_dir.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using quarn::test::GameStepper;
using quarn::test::RunInChild;
using quarn::test::TempDir;
using quarn::test::WaitForChild;

// One process of the game on a save folder shared between processes.
class Process : public GameStepper {
public:
    explicit Process(const std::string& folder)
        : GameStepper(folder)
    {
    }
    void TestBody() override { }

    // From the menu into the adventure, the first tutorial hints closed as they come.
    bool Play()
    {
        on_frame = [this] {
            CGameScene* scene = GameScene();
            if (scene && scene->GetState() == gss_hint && scene->GetHintDialog())
                scene->GetHintDialog()->SetResult(2);
        };
        return PlayFromMenu("ID_PLAY");
    }
    CGameField& Field() { return *GameScene()->GetField(); }
    // The board, its statistics and the clock, as text to compare.
    std::string Level()
    {
        std::string board;
        LevelPlayStatistics statistics;
        Field().SaveLevel(board, statistics);
        const CPlayTimer& timer = GameScene()->_cur_level->play_timer;
        std::ostringstream out;
        out << board << "\nmatches " << statistics.n_matches << " time " << statistics.time << " left "
            << statistics.time_left << "\ntimer " << timer._time_max << " " << timer._time_left << " "
            << timer._play_time << "\n";
        return out.str();
    }
};

TEST(GameSceneSave, ALevelLeftMidPlayComesBackInTheNextProcessAsItWas)
{
    TempDir dir;
    const std::string folder = dir.path();
    const pid_t saver = RunInChild([&folder] {
        Process run(folder);
        run.SetUp();
        if (!run.StartToMenu() || !data::profiles->AddUser("Ann", false)
            || !data::profiles->SetCurUser("Ann"))
            return false;
        // A move, then play on until the board stands still with the clock run.
        // A board short of the moves a level starts with is recoloured as it
        // loads, so moves go on until the board offers enough.
        if (!run.Play())
            return false;
        for (int played = 0;
             played == 0 || run.Field().GetAvailableMovesCount() < CGameField::_s_min_moves_at_start;
             ++played) {
            std::uint32_t a = 0;
            std::uint32_t b = 0;
            if (played == 20
                || !run.RunUntil([&] { return run.Field().IsFieldStable() && run.Field().AreMovesEnabled(); })
                || !run.Field().GetFirstAvailableMove(a, b))
                return false;
            const std::uint32_t matches = run.Field().Statistics().n_matches;
            for (const std::uint32_t cell : { a, b }) {
                const auto at = data::game::level->CellToScrCenter(cell);
                run.Click(static_cast<int>(at.x), static_cast<int>(at.y));
            }
            if (!run.RunUntil([&] {
                    return run.Field().Statistics().n_matches > matches && run.Field().IsFieldStable();
                }))
                return false;
        }
        std::ofstream(folder + "/before.txt") << run.Level();
        // Closing the window: the run's end saves every file.
        run.game->PostRun();
        run.game.reset();
        run.TearDown();
        return true;
    });
    ASSERT_EQ(WaitForChild(saver), 0);

    const pid_t loader = RunInChild([&folder] {
        Process run(folder);
        run.SetUp();
        if (!run.StartToMenu() || data::profiles->GetCurUser() != "Ann")
            return false;
        if (!data::user->HasPlayingLevel(GM_ADVENTURE, BD_NONE) || !run.Play())
            return false;
        std::ofstream(folder + "/after.txt") << run.Level();
        run.TearDown();
        return true;
    });
    ASSERT_EQ(WaitForChild(loader), 0);

    const std::string before = dir.read("before.txt");
    ASSERT_NE(before.find("matches "), std::string::npos);
    EXPECT_EQ(before.find("matches 0 "), std::string::npos) << "the first process played a move";
    EXPECT_EQ(dir.read("after.txt"), before);
}

} // namespace
