#pragma once

#include "velmora/model/depots/blitz_difficulty_desc.h"
#include "velmora/model/depots/blitz_full_time_score_desc.h"
#include "velmora/model/depots/game_data_score.h"

#include <cstdint>
#include <string>
#include <vector>

// The rules of blitz: each difficulty's clock and time rates, the cups (which
// are also the save points a run may restart from) and the full-time award.
// Difficulty 0 as an argument is the player's current one.
class CGameBlitzDepot : public CGameScoreDepot {
public:
    struct CupDesc {
        std::string id;
        int n_wins = 0; // wins needed
        int ready_bonuses = 0; // bonuses charged when a run starts from this cup
        int start_level = 0; // level a run from this cup starts at
    };

    explicit CGameBlitzDepot(const quarn::CXmlNode& node);

    // A field of the difficulty; 0 above difficulty 3 (the slow coefficient 1).
    float GetStartTime(int difficulty) const;
    float GetMaxTime(int difficulty) const;
    float GetMatchTime(int difficulty) const;
    float GetKillTime(int difficulty) const;
    float GetBombChipKillTime(int difficulty) const;
    float GetUseBonusTime(int difficulty) const;
    float GetSlowTime(int difficulty) const;
    float GetSlowTimeCoeff(int difficulty) const;
    // The rate at the blitz level, straight between the knots 1, 20, 50, 100,
    // 200 and 300 and flat past 300; 1 above difficulty 3.
    float GetTimeRate(std::uint32_t level, int difficulty) const;

    // The id of the last cup (file order) needing at most wins; empty for none and for -1.
    std::string GetCupId(std::uint32_t wins) const;
    // The 1-based position of the last cup with the id; 0 for an empty or absent id.
    std::uint32_t GetCupOrder(const std::string& id) const;
    // Some cup needs exactly wins.
    bool IsWinWithCup(std::uint32_t wins) const;
    // The position of the last cup needing at most wins; -1 for none.
    std::uint32_t GetSavePoint(std::uint32_t wins) const;
    // That cup's ready bonuses; 0 past the cups (so also for -1).
    int GetReadyBonusesBySavePoint(std::uint32_t position) const;
    // That cup's start level; 1 past the cups.
    int GetStartLevelBySavePoint(std::uint32_t position) const;
    const BlitzFullTimeScoreDesc& GetFullTimeScoreDesc() const { return _full_time_achieve; }

    BlitzDifficultyDesc _difficulties[4]; // by BlitzDifficulty; slot 0 is never filled
    std::vector<CupDesc> _cups;
    BlitzFullTimeScoreDesc _full_time_achieve;

private:
    // The difficulty's record, 0 meaning the current one; null above 3.
    const BlitzDifficultyDesc* Difficulty(int difficulty) const;
    // A field of the difficulty's record, or the default without one.
    float Field(int difficulty, float BlitzDifficultyDesc::*field, float def) const;
};
