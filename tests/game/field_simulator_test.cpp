#include "casual_player.h"
#include "fake_particles.h"
#include "field_simulator.h"
#include "quarn/core/random.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_common.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace quarn::test {
namespace {

// Every shipped level, played by the simulator from a fixed seed in its own mode.
class FieldSimulation : public ::testing::Test {
protected:
    FieldSimulation() { CGameField::_s_min_moves_at_start = _rig.shipped_min_moves_at_start; }
    ~FieldSimulation() override { core::random_seed(0); }

    bool LoadShipped(int mode, std::uint32_t level)
    {
        data::user->SetGameMode(mode, mode == GM_BLITZ ? BD_NORMAL : BD_NONE);
        const std::string name = data::game::common->GetLevelFileName(level, mode);
        _rig.document = std::make_unique<CXmlFile>(name.c_str(), CXmlFile::file_name);
        return _rig.LoadDocument();
    }

    // Plays the loaded level of the mode to its end as the simulator's player
    // (thinking think seconds a move), on the clock a player of that mode gets,
    // stretched by the factor.
    FieldSimulator::Outcome PlayToEnd(
        FieldSimulator& simulator, int mode, float stretch = 1.0f, float think = CarefulPlayer::k_think)
    {
        float clock = data::game::level->_play_time;
        float most = clock;
        if (mode == GM_BLITZ) {
            clock = data::game::blitz->GetStartTime(BD_NORMAL);
            most = data::game::blitz->GetMaxTime(BD_NORMAL);
        }
        simulator.Begin();
        return simulator.PlayToEnd(think, clock * stretch, std::max(most, clock * stretch), 0.05f);
    }

    // Calls play(mode, level) for every shipped level.
    template <typename Play> void ForEveryLevel(Play play)
    {
        const CGameCommonDepot& common = *data::game::common;
        for (int mode = GM_ADVENTURE; mode < k_game_mode_count; ++mode) {
            for (auto level = static_cast<std::uint32_t>(common._start_level[mode]);
                 level <= static_cast<std::uint32_t>(common._finish_level[mode]); ++level) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
                play(mode, level);
            }
        }
    }

    FieldRig _rig;
    CGameField& _field = *_rig.field;
};

TEST_F(FieldSimulation, EveryShippedLevelPlaysWithoutBreakingTheBoardsRules)
{
    const CGameCommonDepot& common = *data::game::common;
    FieldSimulator simulator(_rig);
    std::uint32_t total_moves = 0;
    std::uint32_t completed = 0;
    for (int mode = GM_ADVENTURE; mode < k_game_mode_count; ++mode) {
        for (auto level = static_cast<std::uint32_t>(common._start_level[mode]);
             level <= static_cast<std::uint32_t>(common._finish_level[mode]); ++level) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            core::random_seed(static_cast<int>(level));
            ASSERT_TRUE(LoadShipped(mode, level));
            EXPECT_GT(_field.GetAvailableMovesCount(), 0u) << "a move at the start";
            EXPECT_GT(_field.Statistics().n_puzzles, 0u) << "a goal to play for";
            simulator.Begin();
            const std::uint32_t moves = simulator.Play(40, 6000, 0.04f);
            total_moves += moves;
            completed += _field.GetResult() == CGameField::k_result_completed ? 1 : 0;
            EXPECT_GT(moves, 0u);
            for (const std::string& error : simulator.errors())
                ADD_FAILURE() << error;
            if (!simulator.errors().empty())
                return;
        }
    }
    EXPECT_GE(total_moves, 2000u);
    std::printf("simulated %u moves; %u levels completed\n", total_moves, completed);
}

TEST_F(FieldSimulation, EveryShippedLevelPlaysWithBonusesAtRandom)
{
    FakeParticles particles;
    const CGameCommonDepot& common = *data::game::common;
    FieldSimulator simulator(_rig);
    simulator.UseBonuses(3);
    for (int mode = GM_ADVENTURE; mode < k_game_mode_count; ++mode) {
        for (auto level = static_cast<std::uint32_t>(common._start_level[mode]);
             level <= static_cast<std::uint32_t>(common._finish_level[mode]); ++level) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            core::random_seed(static_cast<int>(level) + 1000);
            ASSERT_TRUE(LoadShipped(mode, level));
            simulator.Begin();
            simulator.Play(12, 6000, 0.04f);
            for (const std::string& error : simulator.errors())
                ADD_FAILURE() << error;
            if (!simulator.errors().empty())
                return;
        }
    }
    EXPECT_GT(simulator.BonusesUsed(), 50u);
}

TEST_F(FieldSimulation, TheEmptyLevelLoadsAsAFieldOfHoles)
{
    _rig.document = std::make_unique<CXmlFile>("level_empty.xml", CXmlFile::file_name);
    ASSERT_TRUE(_rig.LoadDocument());
    EXPECT_EQ(_field.GetAvailableMovesCount(), 0u);
    for (std::uint32_t cell = 0; cell < _field.Chips().GetCellCount(); ++cell)
        EXPECT_FALSE(_field.Chips().IsActive(cell));
}

TEST_F(FieldSimulation, EveryShippedLevelStartsWithAChipOnEveryCellThatPlays)
{
    ForEveryLevel([this](int mode, std::uint32_t level) {
        core::random_seed(static_cast<int>(level));
        ASSERT_TRUE(LoadShipped(mode, level));
        const CChipsField& chips = _field.Chips();
        // At once, and once the untouched board has stood a while.
        for (const int frames : { 0, 200 }) {
            for (int frame = 0; frame < frames; ++frame)
                _rig.Frame();
            EXPECT_EQ(_field.Statistics().resources[RT_SCORE], 0) << "a line stood ready at the start\n"
                                                                  << ::testing::PrintToString(_rig.Picture());
            for (std::uint32_t cell = 0; cell < chips.GetCellCount(); ++cell) {
                const CChipPlace& place = chips.GetPlace(cell);
                // Iced places hold a frozen chip; a disabled place waits for the ice above it.
                if (place.IsActive() && (place.IsEnabled() || place.GetFreezes() > 0)) {
                    EXPECT_TRUE(place.HasChip())
                        << "an empty cell after " << frames << " frames: " << cell << "\n"
                        << ::testing::PrintToString(_rig.Picture());
                }
            }
        }
    });
}

// Each level is won by the careful player on one of a few fixed seeds, within
// twice its time: a level no one can finish fails here, while the hard levels'
// own times (which about half the plays beat) leave the test steady.
// scripts/calibrate-levels.sh plays many more seeds against the real times.
TEST_F(FieldSimulation, EveryShippedLevelCanBeWonByACarefulPlayer)
{
    FieldSimulator simulator(_rig);
    ForEveryLevel([&](int mode, std::uint32_t level) {
        bool won = false;
        for (int seed = 1; seed <= 3 && !won; ++seed) {
            core::random_seed(static_cast<int>(level) * 100 + seed);
            ASSERT_TRUE(LoadShipped(mode, level));
            won = PlayToEnd(simulator, mode, 2.0f).won;
            for (const std::string& error : simulator.errors())
                ADD_FAILURE() << error;
            if (!simulator.errors().empty())
                return;
        }
        EXPECT_TRUE(won) << "no seed wins the level";
    });
}

// The casual player, shown a board exactly as it stands, finds there the very
// moves the game's match finder offers (swaps and bomb clicks), on every
// shipped level at the start and after a few moves: whatever it misses in
// play comes from what it saw, not from its own rules of a line.
TEST_F(FieldSimulation, ACasualPlayerFindsTheGamesMovesOnABoardSeenAsItStands)
{
    FieldSimulator simulator(_rig);
    BoardSight sight;
    std::vector<BoardPlayer::Choice> seen;
    std::vector<BoardPlayer::Choice> offered;
    const auto same = [](const BoardPlayer::Choice& a, const BoardPlayer::Choice& b) {
        return a.first == b.first && a.second == b.second;
    };
    ForEveryLevel([&](int mode, std::uint32_t level) {
        core::random_seed(static_cast<int>(level) + 2000);
        ASSERT_TRUE(LoadShipped(mode, level));
        simulator.Begin();
        for (int round = 0; round < 3; ++round) {
            for (int frame = 0; frame < 600 && !(_field.IsFieldStable() && _field.AreMovesEnabled()); ++frame)
                _rig.Frame();
            CarefulPlayer::Look(_field, sight);
            CasualPlayer::SeenMoves(sight, seen);
            CarefulPlayer::Moves(_field, offered);
            for (const BoardPlayer::Choice& move : offered) {
                EXPECT_TRUE(
                    std::any_of(seen.begin(), seen.end(), [&](const auto& m) { return same(m, move); }))
                    << "missed " << move.first << "-" << move.second << " in round " << round << "\n"
                    << ::testing::PrintToString(_rig.Picture());
            }
            for (const BoardPlayer::Choice& move : seen) {
                EXPECT_TRUE(
                    std::any_of(offered.begin(), offered.end(), [&](const auto& m) { return same(m, move); }))
                    << "no such move " << move.first << "-" << move.second << " in round " << round << "\n"
                    << ::testing::PrintToString(_rig.Picture());
            }
            if (::testing::Test::HasFailure())
                return;
            simulator.Play(4, 2000, 0.04f);
        }
    });
}

// The calibration behind the level designs' times: every level on
// QUARN_CALIBRATION_SEEDS seeds (20 by default), or the levels of
// QUARN_CALIBRATION_LEVELS (N or N-M), played by the player
// QUARN_CALIBRATION_PLAYER names (casual or careful, the careful one by
// default) at its own pace. Outside blitz the clock does not change
// how a level plays, so each is played to its end without one and the finish
// times tell the win rate of any time: one line a level with the win rate in its
// own time, the median moves and seconds of the won plays, and the seconds in
// which half, four in five, nine in ten and nineteen in twenty plays finish.
TEST_F(FieldSimulation, DISABLED_Calibration)
{
    const char* const text = std::getenv("QUARN_CALIBRATION_SEEDS");
    const int seeds = text ? std::max(1, std::atoi(text)) : 20;
    const char* const only = std::getenv("QUARN_CALIBRATION_LEVELS");
    const int first = only ? std::atoi(only) : 0;
    const char* const dash = only ? std::strchr(only, '-') : nullptr;
    const int last = dash ? std::atoi(dash + 1) : first;
    const char* const name = std::getenv("QUARN_CALIBRATION_PLAYER");
    CasualPlayer casual;
    FieldSimulator simulator(_rig);
    float think = CarefulPlayer::k_think;
    if (name && std::strcmp(name, "casual") == 0) {
        simulator.PlayAs(casual);
        think = casual.Think();
    }
    std::printf("level mode       won moves  time clock   p50   p80   p90   p95\n");
    ForEveryLevel([&](int mode, std::uint32_t level) {
        if (first > 0 && (static_cast<int>(level) < first || static_cast<int>(level) > last))
            return;
        std::vector<float> moves;
        std::vector<float> times;
        std::vector<float> finishes;
        float clock = 0.0f;
        for (int seed = 1; seed <= seeds; ++seed) {
            core::random_seed(static_cast<int>(level) * 100 + seed + 1000000);
            ASSERT_TRUE(LoadShipped(mode, level));
            clock = data::game::level->_play_time;
            simulator.Begin();
            const FieldSimulator::Outcome outcome = mode == GM_BLITZ
                ? PlayToEnd(simulator, mode, 1.0f, think)
                : simulator.PlayToEnd(think, 3600.0f, 3600.0f, 0.05f);
            finishes.push_back(outcome.won ? outcome.time : 1e9f);
            if (outcome.won && (mode == GM_BLITZ || outcome.time <= clock)) {
                moves.push_back(static_cast<float>(outcome.moves));
                times.push_back(outcome.time);
            }
        }
        auto at = [](std::vector<float>& values, int percent) {
            if (values.empty())
                return 0.0;
            std::sort(values.begin(), values.end());
            const std::size_t index
                = std::min(values.size() - 1, values.size() * static_cast<std::size_t>(percent) / 100);
            return static_cast<double>(values[index]);
        };
        // A finish past the hour shows as -1: no time would give that share.
        auto finish = [&finishes, &at](int percent) {
            const double seconds = at(finishes, percent);
            return seconds > 3600.0 ? -1.0 : seconds;
        };
        const char* const names[] = { "", "adventure", "tourney", "blitz", "extras" };
        const auto won = static_cast<int>(times.size());
        std::printf("%5u %-9s %4d%% %5.0f %5.0f %5.0f %5.0f %5.0f %5.0f %5.0f\n", level, names[mode],
            won * 100 / seeds, at(moves, 50), at(times, 50), static_cast<double>(clock), finish(50),
            finish(80), finish(90), finish(95));
        std::fflush(stdout);
    });
}

} // namespace
} // namespace quarn::test
