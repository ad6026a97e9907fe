#pragma once

#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profile_serializer.h"
#include "velmora/model/user/user_profiles.h"

// Stage 20's saved-data steps: the profiles store bound to the game object
// (the image of a fresh player taken now, after every table and scene exists),
// the current profile loaded, then the hiscores, which name the current player.
template <class Game> void InitCurrentProfileStage(Game& game)
{
    if (data::profiles.avail()) {
        data::profiles->Init(game);
        data::profiles->LoadCurUser();
    }
    InitHiscoresStage();
}
