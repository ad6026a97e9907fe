#pragma once

#include "velmora/model/depots/game_data_score.h"
#include "velmora/model/user/user_time.h"

#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The rules of the tourney: its levels with their medal times, keyed by the id
// of the level's button in the tourney menu, and the rivals whose results fill
// a new tourney chart.
class CGameTourneyDepot : public CGameScoreDepot {
public:
    struct TourneyLevelDesc {
        int level = 0; // the level's position in the tourney range
        float gold_time = 0.0f; // seconds; less is better
        float silver_time = 0.0f;
        float bronze_time = 0.0f;
    };
    // A rival and the medals it holds across the tourney.
    struct BotResult {
        boost::uuids::uuid uuid {}; // nil after loading
        std::string player; // a locale key
        int gold = 0;
        int silver = 0;
        int bronze = 0;
    };

    explicit CGameTourneyDepot(const quarn::CXmlNode& node);

    // The level of the button; -1 for an unknown id.
    int GetLevelIndex(const std::string& button_id) const;
    bool IsTourneyLevel(int level) const;
    // 0 gold, 1 silver, 2 bronze, 3 none for the whole seconds of time on the level.
    int GetMedal(int level, float time) const;
    // Charts of rival results per tourney level, each starting with one named rival.
    void CreateTourneyFakeRecords(std::map<std::uint32_t, std::vector<UserTime>>& charts);

    std::map<std::string, TourneyLevelDesc> _levels; // by button id
    std::vector<BotResult> _bots;
    std::uint32_t _results_per_level = 10;

private:
    // The play time of the tourney level's file.
    static float ReadLevelPlayTime(int level);
};
