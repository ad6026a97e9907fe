#pragma once

// A level won at once, and a player set up for a win that leads somewhere:
// the city built, or a blitz run one win short of a cup.
#include "quarn/core/param.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/game/game_scene.h"

#include <cstdint>

namespace quarn::test {

// The level won as the debug key wins it (F9).
inline void WinByDebugKey(CGameScene& scene)
{
    scene.OnEvent(CGameScene::k_event_debug_key, core::param(0x43), {});
}

inline void BuildAllEpochs(CUser& user)
{
    user._i_epoch = data::shop::epochs->GetEpochsCount();
}

// The blitz run's wins one short of the first count that does (or does not) win a cup.
inline void OneWinShortOfCup(CUser& user, bool cup)
{
    std::uint32_t wins = 1;
    while (data::game::blitz->IsWinWithCup(wins) != cup)
        ++wins;
    user._blz_data[user._blz_difficulty].n_wins = wins - 1;
}

} // namespace quarn::test
