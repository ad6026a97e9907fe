#pragma once

#include "user/game_types.h"
#include "user/user_event_state_data.h"

#include <cstdint>
#include <string>
#include <vector>

class LevelPlayStatistics;
struct GameMoveStatistics;

// The rule-driven user events, as far as the player reports to them. This is a
// stand-in until the rules themselves are built: every hook is accepted and
// does nothing, and no rule pairs a trophy with a game-centre achievement.
class CUserEventDepot {
public:
    // The GainResource rules, for a gain above 0.
    void ProcessGainResource(ResourceType type, int gain);
    // The FinishLevel rules with the completed level's statistics.
    void ProcessFinishLevel(const LevelPlayStatistics& statistics);
    // The MakeMove rules with what one move on the board did.
    void MakeMove(const GameMoveStatistics& statistics);
    // The FieldStable rules with the statistics of the level, each time the board settles.
    void ProcessFieldStable(const LevelPlayStatistics& statistics);
    // The ShowMoveHint rules, when the board shows a move hint.
    void ShowMoveHint();
    void ProcessBuiltConstruction(const std::string& id);
    void ProcessUpgradeConstruction(const std::string& id, std::uint32_t upgrade);
    // The "game" events of the mode go back to their loaded state.
    void ResetGameMode(int mode);
    void CreateShapshot(int mode, std::vector<UserEventStateData>& out) const;
    void ApplyShapshot(const std::vector<UserEventStateData>& states);
    // Appends the game-centre achievements the rules pair with the trophy.
    void AppendGameCenterTrophies(const std::string& trophy_id, std::vector<std::string>& out) const;
};
