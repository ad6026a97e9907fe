#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "velmora/model/depots/chip_desc.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/trophy_data.h"
#include "velmora/model/user/user_event_state_data.h"

#include <boost/uuid/uuid.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class LevelPlayStatistics;

namespace quarn {
class CGameValue;
}

// The player: the whole progress of the current profile. For each game mode
// (adventure, tourney, blitz with three difficulties, extras) its flags, its
// level, its level in progress and its nineteen counters with their
// availability; the current mode, whose counters everybody is served; the
// counters' ranges; the city, the epochs, the level media and the trophies.
// Counters are published as named values ("GV_RESOURCE_1"...) and every gain
// is reported to the rules.
//
// Mode and difficulty arguments of 0 mean the current ones. A resource type
// past 18, a bonus index past 8 and a difficulty past 3 are logged and answered
// with nothing (0, false, -1, no change).
class CUser {
public:
    struct ResourceRange {
        int min = 0;
        int max = 0;
    };
    // One difficulty's blitz run.
    struct BlitzData {
        bool was_help_shown = false;
        PlayingLevelState playing_level_state = PLS_NONE;
        std::uint32_t start_level = k_none; // where the run (re)starts; -1 no run
        std::uint32_t level = k_none;
        std::uint32_t n_wins = 0;
        std::string shown_cup;
        float time_rate = 1.0f;
        int resources[k_resource_count] = {};
        bool resource_avails[k_resource_count] = {};
        int restart_resources[k_resource_count] = {}; // what a restart goes back to
        std::uint32_t save_point = k_none; // best cup position reached
        int save_score = 0; // the score at the save point
    };
    struct MediaHistory {
        std::uint32_t level = 0; // the first level it applies to
        std::uint32_t background = 0;
        std::string music;
    };
    struct ConstructionState {
        bool has_plan = false;
        bool bought = false;
        std::uint32_t upgrade = 0;
    };
    struct CityState {
        std::map<std::string, ConstructionState> constructions;
    };
    enum CityType : int { CT_CURRENT = 0, CT_BEST = 1 };

    CUser();
    CUser(const CUser&) = delete;
    CUser& operator=(const CUser&) = delete;

    // Clears the identity, sets the first-available levels and the default
    // ranges, and creates the named values.
    void Init();

    // Ranges. Setting one clamps every mode's counters of the type into it.
    void SetResourceRange(ResourceType type, int min, int max);
    void GetResourceRange(ResourceType type, int& min, int& max) const;
    quarn::CGameValue* GetResourceGameValue(ResourceType type) const;
    // Clamps every mode's counters into their ranges (after loading a profile).
    void ClampResources();

    // The current mode and its counters.
    void SetGameMode(int mode, int difficulty);
    int GetGameMode() const { return _game_mode; }
    int GetResource(ResourceType type) const;
    void IncreaseResource(ResourceType type, int amount);
    void IncreasePrizeResource(ResourceType type, int amount);
    void ClearBonus(std::uint32_t index);
    bool IsBonusReady(std::uint32_t index) const;
    void SetResourceAvailable(ResourceType type);
    bool IsResourceAvailable(ResourceType type) const;
    bool WasResourceAvailable(ResourceType type, std::uint32_t level) const;
    int GetResourceViewState(ResourceType type) const;
    void SetResourceViewState(ResourceType type, int state);

    // A mode's level and level in progress.
    int GetScore(int mode, int difficulty) const;
    std::uint32_t GetLevel(int mode, int difficulty) const;
    void SetLevel(std::uint32_t level, int mode, int difficulty);
    void StartLevel(int mode, int difficulty);
    bool HasPlayingLevel(int mode, int difficulty) const;
    // Won (CompleteLevel) and not yet finished.
    bool HasCompletedLevel(int mode, int difficulty) const;
    void FinishLevel(int mode, int difficulty);
    void CompleteLevel(LevelPlayStatistics& statistics, int mode, int difficulty);
    void IncreaseLevel(int mode, int difficulty);

    // The modes' life cycles.
    void StartAdventure();
    void FinishAdventure();
    void CompleteAdventure();
    void RestartAdventure();
    void StoreAdventureState();
    void SetTourneyBonus(ResourceType type);
    void StartTourney(std::uint32_t level);
    void SetBlitzDifficulty(int difficulty);
    void StartBlitz(bool from_save_point, int difficulty);
    void RestartBlitz(int difficulty);
    void FinishBlitz(int difficulty);
    std::string GetBlitzShownCupId(int difficulty) const;
    void SetBlitzShownCupId(const std::string& id, int difficulty);
    void StartExtras();
    void FinishExtras();
    void CompleteExtras();
    void OnAppActivated();

    // City and epochs.
    bool IsConstructionPlanReseached(const std::string& id) const;
    void MarkConstructionPlanReseached(const std::string& id);
    bool IsConstructionBought(const std::string& id) const;
    void MarkConstructionBought(const std::string& id);
    int GetConstructionBoughtCount() const;
    void SetConstructionUpgrade(const std::string& id, std::uint32_t upgrade);
    bool MayBuildExtrasInCity() const;
    bool MayBuildExtrasInBestCity() const;
    bool IsBestConstructionBought(const std::string& id) const;
    void SetBestConstructionUpgrade(const std::string& id, std::uint32_t upgrade);
    void AdvanceEpoch();
    bool IsBuiltAllEpochs() const;
    bool IsCityCompleted() const;

    // The background and music of each level.
    void SetBackgroundAndMusic(std::uint32_t level, std::uint32_t background, const std::string& music);
    std::uint32_t GetBackground(int mode) const;
    std::string GetMusic(int mode) const;
    void RenewBackgroundAndMusic();

    // Trophies.
    void AcquireTrophy(const std::string& id, const TrophyData& data);
    bool HasTrophy(const std::string& id) const;
    void AcquireGameCenterTrophy(const std::string& id, const TrophyData& data);
    void SendGameCenterTrophies();

    // The engine value names by ResourceType; empty where a slot has none.
    static const char* const _s_resource_value_names[k_resource_count];
    // With no current mode every counter reads 0 and nothing is available; nothing writes them.
    static int _s_undef_resources[k_resource_count];
    static bool _s_undef_resource_avails[k_resource_count];

    boost::uuids::uuid _uuid {};
    bool _was_intro_shown = false;
    bool _was_menu_trophy_button_shown = false;
    bool _was_menu_tourney_button_shown = false;
    bool _was_menu_blitz_button_shown = false;
    bool _adv_is_enabled = true;
    bool _adv_is_started = false;
    bool _adv_is_finished = false;
    bool _adv_is_completed = false;
    bool _adv_was_finished = false;
    bool _adv_was_completed = false;
    PlayingLevelState _adv_playing_level_state = PLS_NONE;
    std::uint32_t _adv_level = 1;
    int _adv_resources[k_resource_count] = {};
    bool _adv_resource_avails[k_resource_count] = {};
    int _adv_prize_resources[k_resource_count] = {}; // paid with every completed level
    int _adv_level_bonus_resources[k_resource_count] = {}; // won by the level in progress
    std::uint32_t _adv_n_completed_levels = 0;
    AdventureScene _adv_cur_scene = AS_NONE;
    int _adv_n_lives_delta = 0;
    bool _was_adv_first_epoch_opened = false;
    bool _trn_is_enabled = false;
    std::uint32_t _trn_max_avail_level = 0;
    PlayingLevelState _trn_playing_level_state = PLS_NONE;
    std::uint32_t _trn_level = k_none;
    float _trn_best_time = -1.0f;
    int _trn_resources[k_resource_count] = {};
    bool _trn_resource_avails[k_resource_count] = {};
    ResourceType _trn_bonus = RT_NONE;
    bool _blz_is_enabled = false;
    int _blz_difficulty = BD_NONE;
    BlitzData _blz_data[k_blitz_difficulty_count]; // by difficulty; slot 0 unused
    bool _ext_is_enabled = false;
    bool _ext_is_started = false;
    bool _ext_is_finished = false;
    bool _ext_is_completed = false;
    bool _ext_was_finished = false;
    bool _ext_was_completed = false;
    PlayingLevelState _ext_playing_level_state = PLS_NONE;
    std::uint32_t _ext_level = k_none;
    int _ext_resources[k_resource_count] = {};
    bool _ext_resource_avails[k_resource_count] = {};
    AdventureScene _ext_cur_scene = AS_GAME;
    std::uint32_t _was_resource_avail_levels[k_resource_count] = {}; // -1 never

    std::map<std::string, TrophyData> _trophies;
    std::string _trophies_send_login;
    std::string _trophies_send_password;
    std::vector<std::string> _game_center_trophies;
    CityState _city;
    std::uint32_t _i_epoch = 0;
    CityState _best_city;
    std::vector<MediaHistory> _media_history; // sorted by level
    std::uint32_t _media_level = 0;
    int _adv_start_epoch_level = 1;
    int _adv_start_epoch_finished_levels = 0;
    int _adv_start_epoch_lives_delta = 0;
    int _adv_start_epoch_resources[k_resource_count] = {};
    int _adv_start_epoch_prize_resources[k_resource_count] = {};
    bool _adv_start_epoch_resource_avails[k_resource_count] = {};
    CityState _adv_start_epoch_city;
    std::vector<ChipStateData> _adv_start_epoch_chips;
    std::map<std::string, TrophyData> _adv_start_epoch_trophies;
    std::vector<UserEventStateData> _adv_start_epoch_user_events;
    std::uint32_t _adv_start_epoch_media_level = 0;

    bool _facebook_first_logined = false;
    std::uint32_t _sessions_count = 0;
    std::uint32_t _more_games_clicked_count = 0;
    int _game_mode = GM_NONE;
    int* _cur_resources = _s_undef_resources;
    bool* _cur_resource_avails = _s_undef_resource_avails;
    int _resource_view_states[k_resource_count] = {};
    ResourceRange _resource_ranges[k_resource_count];
    quarn::core::elapse_timer<quarn::app_time> _session_timer;
    int _debug_levels_to_skip = 0; // extra levels the next advance adds (debug keys)

    // The adventure's levels by the game's settings.
    std::uint32_t AdventureLevelsCount() const;

private:
    // The current arrays are a mode's own (not the statics of no mode).
    bool HasCurrentArrays() const { return _cur_resources != _s_undef_resources; }
    // The mode an argument names (0: the current one); -1 when it names none.
    int ModeOf(int mode) const;
    // The blitz run of a difficulty (0: the current one); null for none.
    BlitzData* BlitzOf(int difficulty);
    const BlitzData* BlitzOf(int difficulty) const;
    // A mode's level in progress and current level; both null for no mode.
    struct ModeProgress {
        PlayingLevelState* state = nullptr;
        std::uint32_t* level = nullptr;
    };
    ModeProgress ProgressOf(int mode, int difficulty);
    // The type is a counter slot; logged when it is not.
    static bool CheckType(ResourceType type, const char* operation);
    int ClampToRange(ResourceType type, long long value) const;
    void ClampArray(int* resources) const;
    void UpdateBestCity();
    // The media entry of the mode's current level; null with an empty history.
    const MediaHistory* MediaOf(int mode) const;
    void CreateGameValues();
};
