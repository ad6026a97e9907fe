#include "adventure_table.h"
#include "casual_player.h"
#include "field_simulator.h"
#include "quarn/core/random.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/user_event_depot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

// The adventure's economy on the board alone, in a minute rather than the
// whole game's hour: a simulated player (the careful or the casual one) plays
// every adventure level in turn with the player's real purse, chips, prizes
// and rules, buys extra time when the clock runs out, it can pay and it wants
// to, loses a life when it does not, and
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
            // Played on the level's clock: when it runs out the player is
            // offered extra time, as the game offers it, and plays on if it buys
            // it; what the board brought until then is kept either way.
            _simulator.Begin();
            _simulator.PlayAs(*_player);
            _simulator.StartClock(row.allowed, 3600.0f);
            row.extra_time = 0;
            CGameField& field = *_rig.field;
            FieldSimulator::Outcome outcome = _simulator.PlayOn(_think, 0.05f);
            while (field.GetResult() == CGameField::k_result_failed) {
                // The game asks for the resource the player holds most of.
                ResourceType most = RT_MONEY;
                for (const ResourceType type : { RT_STUFF, RT_FOOD }) {
                    if (user.GetResource(type) > user.GetResource(most))
                        most = type;
                }
                const int price
                    = adventure.GetExtraTimePrice(level, static_cast<std::uint32_t>(row.extra_time) + 1);
                if (user.GetResource(most) < price || !_player->BuysExtraTime())
                    break;
                user.IncreaseResource(most, -price);
                field.Statistics().time_left += adventure._extra_time;
                field.ClearResult();
                field.ReviveLevel();
                ++row.extra_time;
                outcome = _simulator.PlayOn(_think, 0.05f);
            }
            for (const std::string& error : _simulator.errors())
                ADD_FAILURE() << error;
            if (outcome.won) {
                LevelPlayStatistics& statistics = field.Statistics();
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

    // What one run through the adventure came to.
    struct Run {
        std::string failure; // empty when every epoch was built
        int levels = 0; // levels won
        int first_tries = 0; // of them won on the first play
        std::uint32_t first_purchase = 0; // the level after which the first construction came
        std::uint32_t all_built = 0; // the level after which the last one came (0: never)
        int fewest_lives = 0; // on leaving a shop
    };

    // The whole adventure on one seed; its table printed when out is given.
    Run PlayThrough(int seed, std::FILE* out)
    {
        CUser& user = *data::user;
        user._adv_is_started = false;
        user.StartAdventure();
        user.SetGameMode(GM_ADVENTURE, BD_NONE);
        const std::uint32_t levels = data::game::common->GetLevelsCount(GM_ADVENTURE);
        Run run;
        run.fewest_lives = user.GetResource(RT_LIVES);
        int waited = 0;
        if (out)
            AdventureTable::PrintHeader(out);
        for (std::uint32_t level = 1; level <= levels; ++level) {
            AdventureTableRow row;
            row.level = level;
            if (!PlayLevel(level, seed, row)) {
                run.failure = "level " + std::to_string(level) + " was lost with the last life";
                return run;
            }
            ++run.levels;
            run.first_tries += row.tries == 1 ? 1 : 0;
            for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
                row.held[type - RT_MONEY] = user.GetResource(type);
            if (!user.IsBuiltAllEpochs()) {
                Shop(row);
                if (!row.bought.empty() && run.first_purchase == 0)
                    run.first_purchase = level;
                if (user.IsBuiltAllEpochs())
                    run.all_built = level;
            }
            waited = row.bought.empty() ? waited + 1 : 0;
            row.waited = waited;
            row.next = AdventureTable::NextPrice(user, *data::shop::epochs);
            row.lives = user.GetResource(RT_LIVES);
            run.fewest_lives = std::min(run.fewest_lives, row.lives);
            row.epoch = user._i_epoch;
            if (out)
                AdventureTable::Print(out, row);
            if (waited > k_most_levels_without_purchase && !user.IsBuiltAllEpochs()) {
                run.failure = "nothing bought for " + std::to_string(waited) + " levels after level "
                    + std::to_string(level);
                return run;
            }
        }
        if (!user.IsBuiltAllEpochs())
            run.failure = "the adventure ended in epoch " + std::to_string(user._i_epoch + 1);
        return run;
    }

    // A player who buys nothing for longer than this gives up.
    static constexpr int k_most_levels_without_purchase = 4;

    CarefulPlayer _careful;
    CasualPlayer _casual;
    BoardPlayer* _player = &_careful;
    // Seconds the player looks at a settled board before moving: its own,
    // unless another pace is tried.
    float _think = CarefulPlayer::k_think;

    FieldRig _rig;
    FieldSimulator _simulator { _rig };
};

// The adventure played through on QUARN_ECONOMY_SEEDS seeds (3 by default,
// from QUARN_SEED on, 1 unless set, so that a seed's failure can be replayed),
// a table a seed, by the player QUARN_ECONOMY_PLAYER names (casual or careful,
// the careful one by default), at its own pace or one of QUARN_ECONOMY_THINK
// seconds a move. The economy's content is tuned with it: each player's run
// is held to what the economy promises it.
TEST_F(AdventureEconomy, DISABLED_PlayThrough)
{
    const char* const text = std::getenv("QUARN_ECONOMY_SEEDS");
    const int seeds = text ? std::max(1, std::atoi(text)) : 3;
    const char* const first_text = std::getenv("QUARN_SEED");
    const int first = first_text ? std::clamp(std::atoi(first_text), 1, 1000000) : 1;
    const char* const name = std::getenv("QUARN_ECONOMY_PLAYER");
    const bool casual = name && std::strcmp(name, "casual") == 0;
    if (casual)
        _player = &_casual;
    _think = _player->Think();
    if (const char* const think = std::getenv("QUARN_ECONOMY_THINK"))
        _think = std::max(0.5f, static_cast<float>(std::atof(think)));
    std::printf("the %s player, %.1f s a move\n", casual ? "casual" : "careful", static_cast<double>(_think));
    for (int seed = first; seed < first + seeds; ++seed) {
        std::printf("seed %d\n", seed);
        const Run run = PlayThrough(seed, stdout);
        std::printf("seed %d: %s; %d of %d levels won on the first play; first purchase after level %u, "
                    "the last after level %u; lives at least %d\n",
            seed, run.failure.empty() ? "every epoch built" : run.failure.c_str(), run.first_tries,
            run.levels, run.first_purchase, run.all_built, run.fewest_lives);
        std::fflush(stdout);
        SCOPED_TRACE("seed " + std::to_string(seed));
        EXPECT_EQ(run.failure, "");
        EXPECT_LE(run.first_purchase, 2u) << "the first construction within two levels";
        if (casual) {
            EXPECT_LE(run.all_built, 38u) << "every construction by level 38";
            EXPECT_GE(run.first_tries * 5, run.levels * 4) << "four levels in five won on the first play";
        } else {
            EXPECT_GE(run.all_built, 26u) << "the careful player still meets a challenge";
        }
    }
}

} // namespace
} // namespace quarn::test
