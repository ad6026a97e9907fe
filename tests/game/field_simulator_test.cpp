#include "fake_particles.h"
#include "field_simulator.h"
#include "quarn/core/random.h"
#include "velmora/model/depots/game_data_common.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// Every shipped level, played by the simulator from a fixed seed in its own mode.
class FieldSimulation : public ::testing::Test {
protected:
    FieldSimulation() { CGameField::_s_min_moves_at_start = _rig.shipped_min_moves_at_start; }
    ~FieldSimulation() override { core::random_seed(0); }

    bool LoadShipped(int mode, std::uint32_t level)
    {
        data::user->SetGameMode(mode, 0);
        const std::string name = data::game::common->GetLevelFileName(level, mode);
        _rig.document = std::make_unique<CXmlFile>(name.c_str(), CXmlFile::file_name);
        return _rig.LoadDocument();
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

} // namespace
} // namespace quarn::test
