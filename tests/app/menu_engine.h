#pragma once

// The real engine with the game data the menu's dialogs read: the rules, the
// profiles store and the player; with_charts adds the hiscores and a current
// player "Ann" whose charts start empty.
#include "app_engine.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

namespace quarn::test {

class MenuEngine : public AppEngine {
protected:
    explicit MenuEngine(bool with_charts = false)
        : _with_charts(with_charts)
    {
    }
    void SetUp() override
    {
        AppEngine::SetUp();
        InitGameSettingsStage();
        InitProfilesStage();
        InitPlayerStage();
        if (!_with_charts)
            return;
        InitHiscoresStage();
        ASSERT_TRUE(data::hiscores.avail());
        ASSERT_TRUE(data::profiles->AddUser("Ann", false));
        data::profiles->SetCurUser("Ann");
        data::hiscores->_tourney.clear();
        data::hiscores->_blitz.clear();
    }
    void TearDown() override
    {
        DestroyGameDataStages();
        AppEngine::TearDown();
    }

private:
    bool _with_charts;
};

} // namespace quarn::test
