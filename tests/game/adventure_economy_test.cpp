#include "adventure_table.h"
#include "field_simulator.h"
#include "quarn/core/random.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/user_event_depot.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

// The adventure's economy on the board alone, in a minute rather than the
// whole game's half hour: the careful player plays every adventure level in
// turn with the player's real purse, chips, prizes and rules, buys extra time
// when the clock runs out and it can pay, loses a life when it cannot, and
// between levels researches every plan it may and buys every construction it
// can pay for, as the shop lets it. The whole game's run through the real
// scenes (scripts/play-adventure.sh) proves the same; this one is quick enough
// to try prices on.
class AdventureEconomy : public ::testing::Test {
protected:
    AdventureEconomy()
    {
        CGameField::_s_min_moves_at_start = _rig.shipped_min_moves_at_start;
        InitUserEventsStage();
        data::shop::CreateEpochsData("settings/scenes/shop/epochs.xml");
    }
    ~AdventureEconomy() override { core::random_seed(0); }

    // Plays the level until it is won; false when the lives run out first.
    bool PlayLevel(std::uint32_t level, int seed, AdventureTableRow& row)
    {
        CUser& user = *data::user;
        const CGameAdventureDepot& adventure = *data::game::adventure;
        for (row.tries = 1;; ++row.tries) {
            core::random_seed(seed * 1000 + static_cast<int>(level) * 10 + row.tries);
            user.SetLevel(level, GM_ADVENTURE, BD_NONE);
            user.StartLevel(GM_ADVENTURE, BD_NONE);
            const std::string name = data::game::common->GetLevelFileName(level, GM_ADVENTURE);
            _rig.document = std::make_unique<CXmlFile>(name.c_str(), CXmlFile::file_name);
            if (!_rig.LoadDocument())
                return false;
            row.allowed = data::game::level->_play_time;
            data::user_events->ProcessStartLevel(_rig.field->Statistics());
            // Played to its end without a clock: the finish time tells what the
            // level's own time and the extra time bought would have given.
            _simulator.Begin();
            const FieldSimulator::Outcome outcome = _simulator.PlayToEnd(_think, 3600.0f, 3600.0f, 0.05f);
            for (const std::string& error : _simulator.errors())
                ADD_FAILURE() << error;
            float allowed = row.allowed;
            row.extra_time = 0;
            while (outcome.won && outcome.time > allowed) {
                // The game asks for the resource the player holds most of.
                ResourceType most = RT_MONEY;
                for (const ResourceType type : { RT_STUFF, RT_FOOD }) {
                    if (user.GetResource(type) > user.GetResource(most))
                        most = type;
                }
                const int price
                    = adventure.GetExtraTimePrice(level, static_cast<std::uint32_t>(row.extra_time) + 1);
                if (user.GetResource(most) < price)
                    break;
                user.IncreaseResource(most, -price);
                allowed += adventure._extra_time;
                ++row.extra_time;
            }
            if (outcome.won && outcome.time <= allowed) {
                LevelPlayStatistics& statistics = _rig.field->Statistics();
                statistics.time = outcome.time;
                statistics.time_left = allowed - outcome.time;
                user.CompleteLevel(statistics, GM_ADVENTURE, BD_NONE);
                user.FinishLevel(GM_ADVENTURE, BD_NONE);
                row.used = outcome.time;
                return true;
            }
            user.FinishLevel(GM_ADVENTURE, BD_NONE);
            if (user.GetResource(RT_LIVES) < 2)
                return false;
            user.IncreaseResource(RT_LIVES, -1);
        }
    }

    // The shop between levels: every plan researched once the player holds
    // its access, every construction bought once it is paid for, epoch after
    // epoch while the purse lasts. What was bought goes into the row.
    void Shop(AdventureTableRow& row)
    {
        CUser& user = *data::user;
        const CEpochsDepot& epochs = *data::shop::epochs;
        for (bool acted = true; acted && !user.IsBuiltAllEpochs();) {
            acted = false;
            for (std::uint32_t i = 0; i < epochs.GetConstructionsCount() && !user.IsBuiltAllEpochs(); ++i) {
                const std::string id = epochs.GetConstructionId(i);
                if (user.IsConstructionBought(id))
                    continue;
                if (!user.IsConstructionPlanReseached(id) && epochs.IsPlanAvail(i)) {
                    user.MarkConstructionPlanReseached(id);
                    data::user_events->ProcessSolvePlan(id);
                }
                if (!user.IsConstructionPlanReseached(id) || !epochs.IsConstructionAvail(i))
                    continue;
                int price[k_resource_count] = {};
                for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
                    price[type] = epochs.GetConstructionResAmount(i, type);
                user.MarkConstructionBought(id);
                for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
                    user.IncreaseResource(type, -price[type]);
                row.bought += (row.bought.empty() ? "" : ",") + id;
                acted = true;
                if (IsEpochFinished()) {
                    data::user_events->ProcessFinishEpisode();
                    user.AdvanceEpoch();
                    break;
                }
            }
        }
    }

    static bool IsEpochFinished()
    {
        const CEpochsDepot& epochs = *data::shop::epochs;
        for (std::uint32_t i = 0; i < epochs.GetConstructionsCount(); ++i) {
            if (!data::user->IsConstructionBought(epochs.GetConstructionId(i)))
                return false;
        }
        return true;
    }

    // The whole adventure on one seed; its table printed when out is given.
    // The failure, or empty when every epoch was built.
    std::string PlayThrough(int seed, std::FILE* out)
    {
        CUser& user = *data::user;
        user._adv_is_started = false;
        user.StartAdventure();
        user.SetGameMode(GM_ADVENTURE, BD_NONE);
        const std::uint32_t levels = data::game::common->GetLevelsCount(GM_ADVENTURE);
        int waited = 0;
        if (out)
            AdventureTable::PrintHeader(out);
        for (std::uint32_t level = 1; level <= levels; ++level) {
            AdventureTableRow row;
            row.level = level;
            if (!PlayLevel(level, seed, row))
                return "level " + std::to_string(level) + " was lost with the last life";
            for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
                row.held[type - RT_MONEY] = user.GetResource(type);
            if (!user.IsBuiltAllEpochs())
                Shop(row);
            waited = row.bought.empty() ? waited + 1 : 0;
            row.waited = waited;
            row.next = AdventureTable::NextPrice(user, *data::shop::epochs);
            row.lives = user.GetResource(RT_LIVES);
            row.epoch = user._i_epoch;
            if (out)
                AdventureTable::Print(out, row);
            if (waited > k_most_levels_without_purchase && !user.IsBuiltAllEpochs())
                return "nothing bought for " + std::to_string(waited) + " levels after level "
                    + std::to_string(level);
        }
        return user.IsBuiltAllEpochs() ? ""
                                       : "the adventure ended in epoch " + std::to_string(user._i_epoch + 1);
    }

    // Seconds the player looks at a settled board before moving: the careful
    // player's, as the levels' times were measured with, unless a slower
    // player is tried.
    float _think = 2.5f;
    // A player who buys nothing for longer than this gives up.
    static constexpr int k_most_levels_without_purchase = 4;

    FieldRig _rig;
    FieldSimulator _simulator { _rig };
};

// The adventure played through on QUARN_ECONOMY_SEEDS seeds (3 by default),
// a table a seed, by a player who thinks QUARN_ECONOMY_THINK seconds a move
// (2.5 by default): the economy's content is tuned with it.
TEST_F(AdventureEconomy, DISABLED_PlayThrough)
{
    const char* const text = std::getenv("QUARN_ECONOMY_SEEDS");
    const int seeds = text ? std::max(1, std::atoi(text)) : 3;
    if (const char* const think = std::getenv("QUARN_ECONOMY_THINK"))
        _think = std::max(0.5f, static_cast<float>(std::atof(think)));
    for (int seed = 1; seed <= seeds; ++seed) {
        std::printf("seed %d\n", seed);
        const std::string failure = PlayThrough(seed, stdout);
        std::printf("seed %d: %s\n", seed, failure.empty() ? "every epoch built" : failure.c_str());
        EXPECT_EQ(failure, "") << "seed " << seed;
    }
}

} // namespace
} // namespace quarn::test
