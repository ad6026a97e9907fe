/*
 * Holds one player's progress in the adventure, tourney, blitz and extras modes: counters, levels,
 * the city, trophies, and the backgrounds and music by level. Each mode has its own arrays, and
 * SetGameMode points _cur_resources and _cur_resource_avails at those of the active one, which the
 * resource methods then work on. A level runs through StartLevel, CompleteLevel and FinishLevel,
 * whose state checks keep a result from counting twice. StoreAdventureState and RestartAdventure
 * are a pair, a snapshot and its return. Depots, records and events are tested for before use,
 * with a default or no action when they are absent.
 */
#include "velmora/model/user/user.h"

#include "quarn/core/assert.h"
#include "quarn/core/random.h"
#include "quarn/core/strings.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/game_value.h"
#include "quarn/systems/observers.h"
#include "quarn/systems/values.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_values.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr int k_changed_range = 2; // the change-mask bit of a new minimum or maximum
constexpr int k_event_trophy = 101;
constexpr int k_event_lives = 102;
constexpr int k_event_adventure_start = 103;
constexpr int k_default_total_levels = 100;

void UserError(const std::string& message)
{
    QUARN_FAIL(quarn::core::assert_error, message);
}

// Callers add in long long and narrow here, so INT_MAX plus 1 stays INT_MAX instead of
// overflowing, which is undefined for int.
int Saturate(long long value)
{
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void Broadcast(int id)
{
    if (quarn::engine::observers.available())
        quarn::engine::observers->Broadcast(id);
}

void Broadcast(int id, const quarn::core::param& value)
{
    if (quarn::engine::observers.available())
        quarn::engine::observers->Broadcast(id, value);
}

std::uint32_t EpochsCount()
{
    return data::shop::epochs.avail() ? data::shop::epochs->GetEpochsCount() : 0;
}

// Without the depot the shared empty description stands in, so callers can read its fields without
// a test.
const CEpochsDepot::EpochDesc& Epoch(std::uint32_t index)
{
    return data::shop::epochs.avail() ? data::shop::epochs->GetEpoch(index) : CEpochsDepot::EmptyEpochDesc;
}

// A city's progress: every entry counts its upgrade level plus one, bought or not.
unsigned long long Progress(const CUser::CityState& city)
{
    // Two entries at upgrades 0 and 2 give 1 + 3 = 4. The cast comes before the addition so that
    // the largest upgrade value cannot wrap to 0.
    unsigned long long progress = 0;
    for (const auto& [id, state] : city.constructions)
        progress += static_cast<unsigned long long>(state.upgrade) + 1;
    return progress;
}

// Each construction of _game_complete must be in the city, bought and still at upgrade 0; a single
// one at upgrade 1 makes the answer false. An empty city is refused at the start.
bool MayBuildExtras(const CUser::CityState& city)
{
    if (city.constructions.empty() || !data::shop::epochs.avail())
        return false;
    for (const CEpochsDepot::ConstructionDesc& desc : data::shop::epochs->_game_complete.constructions) {
        const auto found = city.constructions.find(desc.id);
        if (found == city.constructions.end() || !found->second.bought || found->second.upgrade != 0)
            return false;
    }
    return true;
}

} // namespace

// Indexed by resource type, in step with the updaters table in CreateGameValues. An empty name
// marks a type without a game value, which SetResourceRange and GetResourceGameValue recognise by
// its first character.
const char* const CUser::_s_resource_value_names[k_resource_count]
    = { "", "GV_RESOURCE_1", "GV_RESOURCE_2", "GV_RESOURCE_3", "GV_RESOURCE_4", "GV_LIVES", "", "", "", "",
          "GV_BNS_HAMMER", "GV_BNS_BOMB", "GV_BNS_FIREBALL", "GV_BNS_TIME", "GV_BNS_LIGHTNING",
          "GV_BNS_SUPERBOMB", "GV_BNS_MIXER", "GV_BNS_STAR", "" };
// What the current pointers refer to in GM_NONE, shared by all users. The methods that write
// through those pointers refuse GM_NONE first, so a reader finds zeros and false here.
int CUser::_s_undef_resources[k_resource_count] = {};
bool CUser::_s_undef_resource_avails[k_resource_count] = {};

CUser::CUser()
{
    _session_timer.start();
    Init();
}

// The ranges have to be filled in before CreateGameValues, which passes their bounds on to the
// game values.
void CUser::Init()
{
    _uuid = boost::uuids::uuid {};
    // k_none means not available yet. It has to compare above real levels, because std::min later
    // replaces it with the first level at which the resource appears.
    std::fill(std::begin(_was_resource_avail_levels), std::end(_was_resource_avail_levels), k_none);
    for (ResourceType type : { RT_MONEY, RT_SCORE, RT_LIVES })
        _was_resource_avail_levels[type] = 1;

    // Types that get no wider range below stay at 0..0, so ClampToRange holds their counters at
    // zero.
    for (ResourceType type = 0; type < k_resource_count; ++type)
        _resource_ranges[type] = { 0, 0 };
    for (ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD })
        _resource_ranges[type] = { 0, 9999999 };
    _resource_ranges[RT_SCORE] = { 0, 99999999 };
    _resource_ranges[RT_LIVES] = { 0, 999 };
    // The upper bound is also the full charge: IsBonusReady compares a counter with it, and the
    // blitz methods fill bonuses up to it.
    for (ResourceType type = RT_BONUS_FIRST; type <= RT_LAST_CHANCE; ++type)
        _resource_ranges[type] = { 0, 200 };
    CreateGameValues();
}

void CUser::CreateGameValues()
{
    if (!quarn::engine::values.available())
        return;
    quarn::IValues& values = *quarn::engine::values.get();
    using quarn::core::param;
    const int total_levels
        = data::game::common.avail() ? data::game::common->_total_levels : k_default_total_levels;
    values.Create("GV_LEVEL", &GvUserLevelUpdater, param(0), param(0), param(total_levels));

    // One slot per resource type, in the same order as the names; a null slot is skipped below. A
    // new type needs its place in both tables.
    const quarn::CGameValue::updater updaters[k_resource_count] = { nullptr, &GvUserResourceMoneyUpdater,
        &GvUserResourceStuffUpdater, &GvUserResourceFoodUpdater, &GvUserScoreUpdater, &GvUserLifesUpdater,
        nullptr, nullptr, nullptr, nullptr, &GvUserBonusHammerUpdater, &GvUserBonusBombUpdater,
        &GvUserBonusFireBallUpdater, &GvUserBonusTimeUpdater, &GvUserBonusLightningUpdater,
        IsVlm1() ? &GvUserBonusPlusUpdater : &GvUserBonusSuperBombUpdater, &GvUserBonusMixerUpdater,
        &GvUserBonusStarUpdater, nullptr };
    for (ResourceType type = 0; type < k_resource_count; ++type) {
        if (!updaters[type])
            continue;
        const ResourceRange& range = _resource_ranges[type];
        values.Create(
            _s_resource_value_names[type], updaters[type], param(0), param(range.min), param(range.max));
    }
}

bool CUser::CheckType(ResourceType type, const char* operation)
{
    if (type < k_resource_count)
        return true;
    UserError(quarn::core::make_str("User: %s of resource type %u, which does not exist", operation, type));
    return false;
}

// The long long parameter lets callers pass a sum that no int could hold. The result fits an int
// because both bounds are ints.
int CUser::ClampToRange(ResourceType type, long long value) const
{
    const ResourceRange& range = _resource_ranges[type];
    return static_cast<int>(std::clamp<long long>(value, range.min, range.max));
}

void CUser::ClampArray(int* resources) const
{
    for (ResourceType type = 0; type < k_resource_count; ++type)
        resources[type] = ClampToRange(type, resources[type]);
}

// Runs over the counters of each mode, active or not, and over the blitz restart copies, which
// RestartBlitz puts back without clamping them again.
void CUser::ClampResources()
{
    ClampArray(_adv_resources);
    ClampArray(_trn_resources);
    ClampArray(_ext_resources);
    for (int d = BD_EASY; d <= BD_HARD; ++d) {
        ClampArray(_blz_data[d].resources);
        ClampArray(_blz_data[d].restart_resources);
    }
}

void CUser::SetResourceRange(ResourceType type, int min, int max)
{
    if (!CheckType(type, "SetResourceRange"))
        return;
    // std::clamp is undefined when its lower bound is above the upper one, so an empty range must
    // not get into _resource_ranges.
    if (min > max) {
        UserError(quarn::core::make_str("User: resource %u range %d..%d is empty; kept", type, min, max));
        return;
    }
    _resource_ranges[type] = { min, max };
    // The game value holds its own copy of the bounds. It has to be updated with the range, and
    // marked as changed, or it would go on with the old limits.
    if (quarn::engine::values.available() && _s_resource_value_names[type][0] != '\0') {
        if (quarn::CGameValue* value = quarn::engine::values->Find(_s_resource_value_names[type])) {
            value->_param1 = quarn::core::param(min);
            value->_param2 = quarn::core::param(max);
            value->_changed |= k_changed_range;
        }
    }
    // A narrower range takes effect at once: going from 0..200 to 0..100 turns a counter of 150
    // into 100.
    ClampResources();
}

void CUser::GetResourceRange(ResourceType type, int& min, int& max) const
{
    if (!CheckType(type, "GetResourceRange")) {
        min = 0;
        max = 0;
        return;
    }
    min = _resource_ranges[type].min;
    max = _resource_ranges[type].max;
}

quarn::CGameValue* CUser::GetResourceGameValue(ResourceType type) const
{
    if (type >= k_resource_count || _s_resource_value_names[type][0] == '\0'
        || !quarn::engine::values.available())
        return nullptr;
    return quarn::engine::values->Find(_s_resource_value_names[type]);
}

// GM_NONE as an argument stands for the current mode. With no current mode, or a number that is no
// mode, the result is -1, which falls to the default case of the switches that use it.
int CUser::ModeOf(int mode) const
{
    if (mode == GM_NONE)
        mode = _game_mode;
    return mode >= GM_ADVENTURE && mode < k_game_mode_count ? mode : -1;
}

CUser::BlitzData* CUser::BlitzOf(int difficulty)
{
    // Casting const away is allowed here because this overload runs on a non-const object; the
    // lookup itself is written once, below.
    return const_cast<BlitzData*>(static_cast<const CUser*>(this)->BlitzOf(difficulty));
}

const CUser::BlitzData* CUser::BlitzOf(int difficulty) const
{
    // BD_NONE stands for the chosen difficulty. If none is chosen yet the result is null without
    // an error, while a number outside easy to hard is also reported.
    if (difficulty == BD_NONE)
        difficulty = _blz_difficulty;
    if (difficulty >= BD_EASY && difficulty <= BD_HARD)
        return &_blz_data[difficulty];
    if (difficulty != BD_NONE)
        UserError(quarn::core::make_str("User: blitz difficulty %d does not exist", difficulty));
    return nullptr;
}

// Gives pointers into this object, so one lookup serves both reading and writing of a mode's level
// and state. Both are null when mode or difficulty cannot be resolved, and callers test them
// before use.
CUser::ModeProgress CUser::ProgressOf(int mode, int difficulty)
{
    switch (ModeOf(mode)) {
    case GM_ADVENTURE:
        return { &_adv_playing_level_state, &_adv_level };
    case GM_TOURNEY:
        return { &_trn_playing_level_state, &_trn_level };
    case GM_BLITZ: {
        BlitzData* run = BlitzOf(difficulty);
        return run ? ModeProgress { &run->playing_level_state, &run->level } : ModeProgress {};
    }
    case GM_EXTRAS:
        return { &_ext_playing_level_state, &_ext_level };
    default:
        return {};
    }
}

// The fallback of 100 levels keeps the divisor in CompleteLevel and the limits elsewhere usable
// without the depot.
std::uint32_t CUser::AdventureLevelsCount() const
{
    return data::game::common.avail() ? data::game::common->GetLevelsCount(GM_ADVENTURE)
                                      : static_cast<std::uint32_t>(k_default_total_levels);
}

void CUser::SetGameMode(int mode, int difficulty)
{
    // The same mode returns before the difficulty is looked at. A change of difficulty within
    // blitz therefore goes through SetBlitzDifficulty, which moves the current pointers itself.
    if (mode == _game_mode)
        return;
    if (mode < GM_NONE || mode >= k_game_mode_count) {
        UserError(quarn::core::make_str("User: game mode %d does not exist", mode));
        return;
    }
    _game_mode = mode;
    switch (mode) {
    case GM_NONE:
        // Leaving the modes points at the shared empty arrays, so the counters of the mode just
        // left can no longer be reached through the current pointers.
        _cur_resources = _s_undef_resources;
        _cur_resource_avails = _s_undef_resource_avails;
        break;
    case GM_ADVENTURE:
        _cur_resources = _adv_resources;
        _cur_resource_avails = _adv_resource_avails;
        break;
    case GM_TOURNEY:
        _cur_resources = _trn_resources;
        _cur_resource_avails = _trn_resource_avails;
        break;
    case GM_EXTRAS:
        _cur_resources = _ext_resources;
        _cur_resource_avails = _ext_resource_avails;
        break;
    case GM_BLITZ:
        if (difficulty != BD_NONE) {
            if (difficulty > BD_HARD || difficulty < BD_NONE) {
                UserError(quarn::core::make_str("User: blitz difficulty %d does not exist", difficulty));
                break;
            }
            _blz_difficulty = difficulty;
        }
        // Without a difficulty yet the arrays stay as they were.
        if (_blz_difficulty >= BD_EASY && _blz_difficulty <= BD_HARD) {
            // The pointers go straight into the run of this difficulty, so what IncreaseResource
            // changes is at once what CompleteLevel and FinishBlitz read.
            _cur_resources = _blz_data[_blz_difficulty].resources;
            _cur_resource_avails = _blz_data[_blz_difficulty].resource_avails;
        }
        break;
    }
}

int CUser::GetResource(ResourceType type) const
{
    return CheckType(type, "GetResource") ? _cur_resources[type] : 0;
}

void CUser::IncreaseResource(ResourceType type, int amount)
{
    if (_game_mode == GM_NONE || !HasCurrentArrays() || !CheckType(type, "IncreaseResource"))
        return;
    const int old_value = _cur_resources[type];
    // A negative amount lowers the counter, and the sum is made in long long before the range cuts
    // it.
    const int new_value = ClampToRange(type, static_cast<long long>(old_value) + amount);
    _cur_resources[type] = new_value;
    // The gain is what really went in, not what was asked: 195 plus 10 in a range of 0..200 gives
    // a gain of 5. Events hear only of a positive gain, in whatever mode.
    const int gain = Saturate(static_cast<long long>(new_value) - old_value);
    if (gain > 0 && data::user_events.avail())
        data::user_events->ProcessGainResource(type, gain);

    if (_game_mode != GM_ADVENTURE)
        return;
    if (type == RT_LIVES) {
        // A loss counts too, since gain is negative then, so the delta follows the net change of
        // lives since the adventure began.
        _adv_n_lives_delta = Saturate(static_cast<long long>(_adv_n_lives_delta) + gain);
        Broadcast(k_event_lives, quarn::core::param(gain));
    } else if (type == RT_SCORE && data::game::adventure.avail()) {
        // One life for every multiple of the score per life the score passes.
        const int per_life = data::game::adventure->_score_per_life;
        if (per_life != 0) {
            // With 1000 points per life, a step from 950 to 2100 gives 2 - 0 = 2 lives. Comparing
            // the quotients counts each multiple passed, even several in one step.
            const int lives = new_value / per_life - old_value / per_life;
            // The call to itself goes one level deep, because the branch for lives does not touch
            // the score.
            if (lives > 0)
                IncreaseResource(RT_LIVES, lives);
        }
    }
}

void CUser::IncreasePrizeResource(ResourceType type, int amount)
{
    // Prizes are kept outside the range here and only saturate. The range applies when FinishLevel
    // adds a level's winnings to the counters.
    if (CheckType(type, "IncreasePrizeResource"))
        _adv_prize_resources[type] = Saturate(static_cast<long long>(_adv_prize_resources[type]) + amount);
}

void CUser::ClearBonus(std::uint32_t index)
{
    if (index >= k_bonus_count) {
        UserError(quarn::core::make_str("User: bonus %u does not exist", index));
        return;
    }
    // Empties the charge down to the lower bound of its range, which SetResourceRange may have
    // moved away from zero.
    if (_game_mode != GM_NONE && HasCurrentArrays())
        _cur_resources[RT_BONUS_FIRST + index] = _resource_ranges[RT_BONUS_FIRST + index].min;
}

bool CUser::IsBonusReady(std::uint32_t index) const
{
    if (index >= k_bonus_count) {
        UserError(quarn::core::make_str("User: bonus %u does not exist", index));
        return false;
    }
    // Ready means a charge at the upper bound: with 0..200, 199 is not ready and 200 is.
    return _cur_resources[RT_BONUS_FIRST + index] >= _resource_ranges[RT_BONUS_FIRST + index].max;
}

void CUser::SetResourceAvailable(ResourceType type)
{
    if (_game_mode == GM_NONE || !HasCurrentArrays() || !CheckType(type, "SetResourceAvailable"))
        return;
    _cur_resource_avails[type] = true;
    // Keeps the earliest level. With 4 levels completed a first call records 5, and a later call
    // after 9 leaves it at 5. Blitz and extras read this record to decide which bonuses they
    // offer.
    _was_resource_avail_levels[type]
        = std::min(_was_resource_avail_levels[type], _adv_n_completed_levels + 1);
}

bool CUser::IsResourceAvailable(ResourceType type) const
{
    return CheckType(type, "IsResourceAvailable") && _cur_resource_avails[type];
}

bool CUser::WasResourceAvailable(ResourceType type, std::uint32_t level) const
{
    if (!CheckType(type, "WasResourceAvailable"))
        return false;
    // Asked with k_none, the question is whether the resource was available at any level at all.
    if (level == k_none)
        return _was_resource_avail_levels[type] != k_none;
    return _was_resource_avail_levels[type] <= level;
}

int CUser::GetResourceViewState(ResourceType type) const
{
    return CheckType(type, "GetResourceViewState") ? _resource_view_states[type] : 0;
}

void CUser::SetResourceViewState(ResourceType type, int state)
{
    if (CheckType(type, "SetResourceViewState"))
        _resource_view_states[type] = state;
}

// Takes the mode as given: GM_NONE returns 0 here, whereas GetLevel takes it for the current mode.
// BD_NONE still means the chosen blitz difficulty.
int CUser::GetScore(int mode, int difficulty) const
{
    switch (mode) {
    case GM_ADVENTURE:
        return _adv_resources[RT_SCORE];
    case GM_TOURNEY:
        return _trn_resources[RT_SCORE];
    case GM_BLITZ: {
        const BlitzData* run = BlitzOf(difficulty);
        return run ? run->resources[RT_SCORE] : 0;
    }
    case GM_EXTRAS:
        return _ext_resources[RT_SCORE];
    default:
        return 0;
    }
}

std::uint32_t CUser::GetLevel(int mode, int difficulty) const
{
    // ProgressOf is not const because others write through its pointers; this call only reads
    // through them, so the cast changes nothing.
    const std::uint32_t* level = const_cast<CUser*>(this)->ProgressOf(mode, difficulty).level;
    return level ? *level : k_none;
}

void CUser::SetLevel(std::uint32_t level, int mode, int difficulty)
{
    if (std::uint32_t* current = ProgressOf(mode, difficulty).level)
        *current = level;
}

// Sets the state whatever it was before. The level number is left alone and has to be set by
// SetLevel, IncreaseLevel or the start of the mode.
void CUser::StartLevel(int mode, int difficulty)
{
    if (PlayingLevelState* state = ProgressOf(mode, difficulty).state)
        *state = PLS_PLAYING;
}

// True from StartLevel until FinishLevel, thus for a completed level as well; HasCompletedLevel
// tells the two apart.
bool CUser::HasPlayingLevel(int mode, int difficulty) const
{
    const PlayingLevelState* state = const_cast<CUser*>(this)->ProgressOf(mode, difficulty).state;
    return state && *state != PLS_NONE;
}

bool CUser::HasCompletedLevel(int mode, int difficulty) const
{
    const PlayingLevelState* state = const_cast<CUser*>(this)->ProgressOf(mode, difficulty).state;
    return state && *state == PLS_COMPLETED;
}

// Ends a level that is playing or completed. Winnings are booked by CompleteLevel, so a level left
// without it adds none from there to the counters.
void CUser::FinishLevel(int mode, int difficulty)
{
    PlayingLevelState* state = ProgressOf(mode, difficulty).state;
    if (!state || *state == PLS_NONE)
        return;
    *state = PLS_NONE;
    if (ModeOf(mode) != GM_ADVENTURE)
        return;
    // What the level won joins the counters, within their ranges.
    for (ResourceType type = 0; type < k_resource_count; ++type) {
        _adv_resources[type] = ClampToRange(
            type, static_cast<long long>(_adv_resources[type]) + _adv_level_bonus_resources[type]);
        // Emptied once added, so the next level starts its winnings from zero.
        _adv_level_bonus_resources[type] = 0;
    }
}

// The state moves to completed before anything is counted, so a second call for the same level
// returns at the check above and cannot add a win or prize again. The level number stays;
// IncreaseLevel moves it.
void CUser::CompleteLevel(LevelPlayStatistics& statistics, int mode, int difficulty)
{
    PlayingLevelState* state = ProgressOf(mode, difficulty).state;
    if (!state || *state != PLS_PLAYING)
        return;
    *state = PLS_COMPLETED;
    const bool hiscores = data::hiscores.avail();

    switch (ModeOf(mode)) {
    case GM_ADVENTURE: {
        // The time bonus goes to the available resource the player has least of. The comparison is
        // strict, so a tie keeps the earlier type: money 50, stuff 30 and food 30 choose stuff.
        ResourceType bonus_type = RT_NONE;
        for (ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD }) {
            if (_adv_resource_avails[type]
                && (bonus_type == RT_NONE || _adv_resources[type] < _adv_resources[bonus_type]))
                bonus_type = type;
        }
        statistics.bonus_res_type = static_cast<int>(bonus_type);

        const float level_multiplier
            = data::game::adventure.avail() ? data::game::adventure->_level_multiplier : 1.0f;
        const float time_multiplier
            = data::game::adventure.avail() ? data::game::adventure->_time_multiplier : 1.0f;
        // At level 50 of 100 with a level multiplier of 1, 30 left on the clock and a time
        // multiplier of 2, this is (1 + 0.5) * 30 * 2 = 90. A level count of 0 gives no finite
        // number, which the next step turns into a bonus of 0.
        const float raw = (1.0f
                              + level_multiplier * static_cast<float>(_adv_level)
                                  / static_cast<float>(AdventureLevelsCount()))
            * statistics.time_left * time_multiplier;
        // Content multipliers must not push the bonus past what an int holds.
        const int amount = std::isfinite(raw) ? Saturate(static_cast<long long>(std::clamp<double>(
                               raw, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX))))
                                              : 0;
        statistics.bonus_res_amount = amount;

        // Prizes go both into the winnings that FinishLevel will add and into the statistics. The
        // time bonus is added to the winnings alone, as the statistics carry it in
        // bonus_res_amount.
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type) {
            _adv_level_bonus_resources[type] = Saturate(
                static_cast<long long>(_adv_level_bonus_resources[type]) + _adv_prize_resources[type]);
            statistics.resources[type]
                = Saturate(static_cast<long long>(statistics.resources[type]) + _adv_prize_resources[type]);
        }
        _adv_level_bonus_resources[bonus_type]
            = Saturate(static_cast<long long>(_adv_level_bonus_resources[bonus_type]) + amount);
        _adv_n_completed_levels = _adv_level;
        // A completed adventure level opens the same level for the tourney; std::max keeps a
        // replay of an early level from closing later ones.
        _trn_max_avail_level = std::max(_trn_max_avail_level, _adv_level);
        if (hiscores)
            data::hiscores->SetAdventureRecord(_adv_level, statistics.time);
        break;
    }
    case GM_TOURNEY:
        if (hiscores)
            data::hiscores->AddTourneyRecord(_trn_level, std::floor(statistics.time));
        break;
    case GM_BLITZ: {
        BlitzData* run = BlitzOf(difficulty);
        // A blitz level counts as won only with time left. Written as a negated comparison, the
        // test also turns away a time that is not a number.
        if (!run || !(statistics.time_left > 0.0f))
            break;
        ++run->n_wins;
        const std::uint32_t point
            = data::game::blitz.avail() ? data::game::blitz->GetSavePoint(run->n_wins) : k_none;
        // A higher save point replaces the old one together with its score, even if that score is
        // lower. Reaching the same point again keeps the better score: 900 after 1200 leaves 1200.
        if (point != k_none) {
            if (run->save_point == k_none || run->save_point < point) {
                run->save_point = point;
                run->save_score = run->resources[RT_SCORE];
            } else if (run->save_point == point) {
                run->save_score = std::max(run->save_score, run->resources[RT_SCORE]);
            }
        }
        // A restart replays the next level with the counters it starts with.
        std::copy(std::begin(run->resources), std::end(run->resources), std::begin(run->restart_resources));
        // After 4 wins a restart begins at level 5, and RestartBlitz gets the 4 wins back as
        // start_level - 1.
        run->start_level = run->n_wins + 1;
        break;
    }
    case GM_EXTRAS:
        // Extras levels have their own numbering, so the index is converted before it opens a
        // tourney level or sets an adventure record. Without the depot that does the conversion,
        // neither happens.
        if (data::game::common.avail()) {
            const std::uint32_t tourney
                = data::game::common->ConverLevelIndex(_ext_level, GM_EXTRAS, GM_TOURNEY);
            if (tourney != k_none)
                _trn_max_avail_level = std::max(_trn_max_avail_level, tourney);
            if (hiscores)
                data::hiscores->SetAdventureRecord(
                    data::game::common->ConverLevelIndex(_ext_level, GM_EXTRAS, GM_ADVENTURE),
                    statistics.time);
        }
        break;
    default:
        break;
    }
    // Sent after the switch, so that progress, winnings and statistics already hold the result
    // when the events are processed.
    if (data::user_events.avail())
        data::user_events->ProcessFinishLevel(statistics);
}

void CUser::IncreaseLevel(int mode, int difficulty)
{
    // Levels to skip are used up by one call. From adventure level 7 with a skip of 3 the level
    // becomes 8, then 11, held at the level count. The plain step by one has no such limit.
    const int skip = _debug_levels_to_skip;
    switch (ModeOf(mode)) {
    case GM_ADVENTURE:
        ++_adv_level;
        if (skip >= 1) {
            _adv_level = std::min(_adv_level + static_cast<std::uint32_t>(skip), AdventureLevelsCount());
            _debug_levels_to_skip = 0;
        }
        break;
    case GM_TOURNEY:
        // The tourney level does not move here; a pending skip is dropped so that it cannot take
        // effect later in another mode.
        if (skip > 0)
            _debug_levels_to_skip = 0;
        break;
    case GM_BLITZ: {
        BlitzData* run = BlitzOf(difficulty);
        if (!run)
            break;
        ++run->level;
        if (skip > 0) {
            // Blitz has no last level to stop at, so the skip is added without a limit.
            run->level += static_cast<std::uint32_t>(skip);
            _debug_levels_to_skip = 0;
        }
        run->time_rate
            = data::game::blitz.avail() ? data::game::blitz->GetTimeRate(run->level, difficulty) : 1.0f;
        // Availability is worked out again for the new level: a bonus first available at adventure
        // level 12 joins the run when the run reaches level 12.
        for (ResourceType type = RT_BONUS_FIRST; type <= RT_LAST_CHANCE; ++type)
            run->resource_avails[type] = _was_resource_avail_levels[type] <= run->level;
        // The last chance is filled up again at each new level, whether or not it was used.
        run->resources[RT_LAST_CHANCE] = _resource_ranges[RT_LAST_CHANCE].max;
        break;
    }
    case GM_EXTRAS:
        ++_ext_level;
        if (skip >= 1) {
            const std::uint32_t count = data::game::common.avail()
                ? data::game::common->GetLevelsCount(GM_EXTRAS)
                : k_default_total_levels;
            _ext_level = std::min(_ext_level + static_cast<std::uint32_t>(skip), count);
            _debug_levels_to_skip = 0;
        }
        break;
    default:
        break;
    }
}

void CUser::StartAdventure()
{
    // A started adventure is left as it is. FinishAdventure or CompleteAdventure must end it
    // before a new one can reset the counters.
    if (_adv_is_started)
        return;
    _was_intro_shown = false;
    _was_adv_first_epoch_opened = false;
    _was_menu_trophy_button_shown = false;
    _adv_playing_level_state = PLS_NONE;
    _adv_level = 1;

    std::fill(std::begin(_adv_resources), std::end(_adv_resources), 0);
    std::fill(std::begin(_adv_resource_avails), std::end(_adv_resource_avails), false);
    std::fill(std::begin(_adv_prize_resources), std::end(_adv_prize_resources), 0);
    std::fill(std::begin(_adv_level_bonus_resources), std::end(_adv_level_bonus_resources), 0);
    const int start_lives = data::game::common.avail() ? data::game::common->_start_lives : 3;
    _adv_resources[RT_LIVES] = ClampToRange(RT_LIVES, start_lives);
    for (ResourceType type : { RT_MONEY, RT_SCORE, RT_LIVES })
        _adv_resource_avails[type] = true;

    _adv_n_completed_levels = 0;
    _adv_n_lives_delta = 0;
    _i_epoch = 0;
    _city.constructions.clear();

    if (data::game::chips.avail()) {
        // The reset comes before the loop, which reads from the chips which of them are dealt from
        // the start.
        data::game::chips->ResetToDefault();
        // A chip dealt from the start credits a resource the panels show, as a
        // bought construction's chip does: the hammer's charge has its button.
        for (const std::vector<ChipDescEx>* chips :
            { &data::game::chips->_chips, &data::game::chips->_bonus_chips }) {
            for (const ChipDescEx& chip : *chips) {
                const auto credited = static_cast<ResourceType>(chip.credit.type);
                if (!chip.adv_is_avail || credited == RT_NONE || credited >= k_resource_count)
                    continue;
                _adv_resource_avails[credited] = true;
                // No level is completed at this point, so a resource credited by a starting chip
                // is recorded as available from level 1.
                _was_resource_avail_levels[credited]
                    = std::min(_was_resource_avail_levels[credited], _adv_n_completed_levels + 1);
            }
        }
    }
    if (data::user_events.avail())
        data::user_events->ResetGameMode(GM_ADVENTURE);

    _trophies.clear();
    Broadcast(k_event_adventure_start);

    // The snapshot is taken after counters, city, chips, events and trophies have been reset, so a
    // restart within the first epoch returns to a fresh adventure and not to the previous one.
    StoreAdventureState();
    // With the media level at 0, SetBackgroundAndMusic replaces the entry for level 1 with the
    // first epoch's look, while entries for later levels stay in the history.
    _media_level = 0;
    const CEpochsDepot::EpochDesc& first = Epoch(0);
    SetBackgroundAndMusic(1, static_cast<std::uint32_t>(first.background), first.music);

    _adv_cur_scene = AS_GAME;
    _adv_is_started = true;
    _adv_is_finished = false;
    _adv_is_completed = false;
}

// Copies what RestartAdventure puts back, so a field added to one belongs in the other too.
// StartAdventure calls it for the first epoch and AdvanceEpoch for each one after.
void CUser::StoreAdventureState()
{
    // The level to return to is the one after the last completed: 12 completed gives 13. After the
    // last of 100 it stays at 100.
    _adv_start_epoch_level = static_cast<int>(std::min(AdventureLevelsCount(), _adv_n_completed_levels + 1));
    _adv_start_epoch_finished_levels = static_cast<int>(_adv_n_completed_levels);
    _adv_start_epoch_lives_delta = _adv_n_lives_delta;
    std::copy(std::begin(_adv_resources), std::end(_adv_resources), std::begin(_adv_start_epoch_resources));
    std::copy(std::begin(_adv_resource_avails), std::end(_adv_resource_avails),
        std::begin(_adv_start_epoch_resource_avails));
    std::copy(std::begin(_adv_prize_resources), std::end(_adv_prize_resources),
        std::begin(_adv_start_epoch_prize_resources));
    _adv_start_epoch_city = _city;
    if (data::game::chips.avail())
        data::game::chips->CreateSnapshot(_adv_start_epoch_chips);
    _adv_start_epoch_trophies = _trophies;
    if (data::user_events.avail())
        data::user_events->CreateShapshot(GM_ADVENTURE, _adv_start_epoch_user_events);
    _adv_start_epoch_media_level = _media_level;
}

// Returns to the state saved by StoreAdventureState, which must have run before; otherwise there
// is nothing meaningful to copy back.
void CUser::RestartAdventure()
{
    _adv_level = static_cast<std::uint32_t>(_adv_start_epoch_level);
    _adv_n_completed_levels = static_cast<std::uint32_t>(_adv_start_epoch_finished_levels);
    _adv_n_lives_delta = _adv_start_epoch_lives_delta;
    std::copy(std::begin(_adv_start_epoch_resources), std::end(_adv_start_epoch_resources),
        std::begin(_adv_resources));
    std::copy(std::begin(_adv_start_epoch_resource_avails), std::end(_adv_start_epoch_resource_avails),
        std::begin(_adv_resource_avails));
    std::copy(std::begin(_adv_start_epoch_prize_resources), std::end(_adv_start_epoch_prize_resources),
        std::begin(_adv_prize_resources));
    const int start_lives = data::game::common.avail() ? data::game::common->_start_lives : 3;
    // Must follow the copy of the counters, which it overrides for one type: a restart begins with
    // the full starting lives, not with those left when the snapshot was taken.
    _adv_resources[RT_LIVES] = ClampToRange(RT_LIVES, start_lives);
    _city = _adv_start_epoch_city;
    if (data::game::chips.avail())
        data::game::chips->ApplySnapshot(_adv_start_epoch_chips);
    _trophies = _adv_start_epoch_trophies;
    Broadcast(k_event_adventure_start);
    if (data::user_events.avail())
        data::user_events->ApplyShapshot(_adv_start_epoch_user_events);
    // With the older media level back, the next SetBackgroundAndMusic drops the entries between it
    // and the new level and decides their look again.
    _media_level = _adv_start_epoch_media_level;
    _adv_cur_scene = AS_GAME;
    _adv_is_started = true;
    _adv_is_finished = false;
}

// The _is_ flags describe the latest adventure and are reset by the next start, while
// _adv_was_finished stays set across starts. A call without a started adventure changes nothing.
void CUser::FinishAdventure()
{
    if (!_adv_is_started)
        return;
    _adv_is_started = false;
    _adv_is_finished = true;
    _adv_is_completed = false;
    _adv_was_finished = true;
}

void CUser::CompleteAdventure()
{
    if (!_adv_is_started)
        return;
    // The city is compared while it is still this adventure's; the next StartAdventure clears it.
    UpdateBestCity();
    _adv_is_started = false;
    _adv_is_finished = true;
    _adv_is_completed = true;
    _adv_was_finished = true;
    _adv_was_completed = true;
}

void CUser::SetTourneyBonus(ResourceType type)
{
    if (CheckType(type, "SetTourneyBonus"))
        _trn_bonus = type;
}

void CUser::StartTourney(std::uint32_t level)
{
    // A given level is taken over. k_none repeats the previous one, or begins with 1 when there
    // was none.
    if (level != k_none)
        _trn_level = level;
    else if (_trn_level == k_none)
        _trn_level = 1;
    // Score and its availability carry over from one tourney to the next. Everything else is
    // emptied, and of those types only the one set by SetTourneyBonus is available.
    for (ResourceType type = 0; type < k_resource_count; ++type) {
        if (type == RT_SCORE)
            continue;
        _trn_resources[type] = 0;
        _trn_resource_avails[type] = type == _trn_bonus;
    }
}

void CUser::SetBlitzDifficulty(int difficulty)
{
    // BD_NONE means easy here, unlike in BlitzOf, where it means the difficulty already chosen.
    if (difficulty == BD_NONE)
        difficulty = BD_EASY;
    if (difficulty < BD_EASY || difficulty > BD_HARD) {
        UserError(quarn::core::make_str("User: blitz difficulty %d does not exist", difficulty));
        return;
    }
    _blz_difficulty = difficulty;
    // While blitz is being played the current pointers must follow, or the resource methods would
    // go on changing the run of the former difficulty.
    if (_game_mode == GM_BLITZ) {
        _cur_resources = _blz_data[difficulty].resources;
        _cur_resource_avails = _blz_data[difficulty].resource_avails;
    }
}

void CUser::StartBlitz(bool from_save_point, int difficulty)
{
    if (difficulty != BD_NONE) {
        if (difficulty < BD_EASY || difficulty > BD_HARD) {
            UserError(quarn::core::make_str("User: blitz difficulty %d does not exist", difficulty));
            return;
        }
        SetBlitzDifficulty(difficulty);
    }
    // Looked up after the difficulty was set, so BD_NONE finds the run just chosen. It is null if
    // no difficulty was ever set.
    BlitzData* run = BlitzOf(BD_NONE);
    if (!run) {
        UserError("User: a blitz run starts without a difficulty");
        return;
    }
    const CGameBlitzDepot* blitz = data::game::blitz.avail() ? data::game::blitz.get() : nullptr;
    // k_none asks the depot for the start of a fresh run. The same value is used further down for
    // the ready bonuses.
    const std::uint32_t point = from_save_point ? run->save_point : k_none;
    run->start_level = static_cast<std::uint32_t>(blitz ? blitz->GetStartLevelBySavePoint(point) : 1);
    run->level = run->start_level;
    // Keeps the wins one behind the level, as if the skipped levels had been won: a start at level
    // 11 counts 10 wins, and the next win is the eleventh for GetSavePoint.
    run->n_wins = run->start_level - 1;
    run->time_rate = blitz ? blitz->GetTimeRate(run->level, BD_NONE) : 1.0f;

    std::fill(std::begin(run->resources), std::end(run->resources), 0);
    std::fill(std::begin(run->resource_avails), std::end(run->resource_avails), false);
    for (ResourceType type = RT_BONUS_FIRST; type <= RT_LAST_CHANCE; ++type)
        run->resource_avails[type] = _was_resource_avail_levels[type] <= run->level;
    run->resource_avails[RT_SCORE] = true;
    run->resources[RT_SCORE] = from_save_point ? ClampToRange(RT_SCORE, run->save_score) : 0;

    // Gives out that many full bonuses in type order, passing over the unavailable ones without
    // using up the number. With 2 ready and the first and third types available, those two are
    // filled.
    int ready = blitz ? blitz->GetReadyBonusesBySavePoint(point) : 0;
    for (ResourceType type = RT_BONUS_FIRST; type <= RT_LAST_CHANCE && ready > 0; ++type) {
        if (!run->resource_avails[type])
            continue;
        run->resources[type] = _resource_ranges[type].max;
        --ready;
    }
    // Comes after the loop because the last chance is available and full in each run, whatever the
    // adventure has opened or the number of ready bonuses.
    run->resource_avails[RT_LAST_CHANCE] = true;
    run->resources[RT_LAST_CHANCE] = _resource_ranges[RT_LAST_CHANCE].max;
    // Copied last, so that a restart before the first win finds the counters exactly as the run
    // began.
    std::copy(std::begin(run->resources), std::end(run->resources), std::begin(run->restart_resources));
}

void CUser::RestartBlitz(int)
{
    BlitzData* run = BlitzOf(BD_NONE);
    // FinishBlitz sets start_level to k_none, so a finished run cannot be restarted, only started
    // anew.
    if (!run || run->start_level == k_none) {
        UserError("User: no blitz run to restart");
        return;
    }
    // CompleteLevel moves start_level on with each win, so this goes back to the level after the
    // last win and not to the beginning of the run.
    run->level = run->start_level;
    run->n_wins = run->start_level - 1;
    run->time_rate = data::game::blitz.avail() ? data::game::blitz->GetTimeRate(run->level, BD_NONE) : 1.0f;
    std::fill(std::begin(run->resource_avails), std::end(run->resource_avails), false);
    run->resource_avails[RT_SCORE] = true;
    for (ResourceType type = RT_BONUS_FIRST; type <= RT_LAST_CHANCE; ++type)
        run->resource_avails[type] = _was_resource_avail_levels[type] <= run->level;
    // Brings back the counters saved with start_level, the score among them; points made since the
    // last win are lost.
    std::copy(
        std::begin(run->restart_resources), std::end(run->restart_resources), std::begin(run->resources));
    run->resources[RT_LAST_CHANCE] = _resource_ranges[RT_LAST_CHANCE].max;
}

void CUser::FinishBlitz(int difficulty)
{
    // Resolved once, so that FinishLevel, the run and the record all work with the actual
    // difficulty.
    const int resolved = difficulty == BD_NONE ? _blz_difficulty : difficulty;
    BlitzData* run = BlitzOf(resolved);
    if (!run || run->start_level == k_none)
        return;
    FinishLevel(GM_BLITZ, resolved);
    // A run without a win leaves no record. The wins and score have to be read before the lines
    // below clear the run.
    if (run->n_wins != 0 && data::hiscores.avail())
        data::hiscores->AddBlitzRecord(resolved, run->n_wins, run->resources[RT_SCORE]);
    // Ends the run but leaves save_point and save_score, from which StartBlitz can take up a later
    // one.
    run->start_level = k_none;
    run->level = k_none;
    run->n_wins = 0;
}

std::string CUser::GetBlitzShownCupId(int difficulty) const
{
    const BlitzData* run = BlitzOf(difficulty);
    return run ? run->shown_cup : std::string();
}

void CUser::SetBlitzShownCupId(const std::string& id, int difficulty)
{
    if (BlitzData* run = BlitzOf(difficulty))
        run->shown_cup = id;
}

void CUser::StartExtras()
{
    if (_ext_is_started)
        return;
    _ext_playing_level_state = PLS_NONE;
    _ext_level = 1;
    std::fill(std::begin(_ext_resources), std::end(_ext_resources), 0);
    std::fill(std::begin(_ext_resource_avails), std::end(_ext_resource_avails), false);
    // A bonus is offered if the adventure opened it at a level within its count: first available
    // at 40 of 100 passes, while k_none does not.
    const std::uint32_t adventure_levels = AdventureLevelsCount();
    for (ResourceType type = RT_BONUS_FIRST; type <= RT_LAST_CHANCE; ++type)
        _ext_resource_avails[type] = _was_resource_avail_levels[type] <= adventure_levels;
    // A new extras game starts its own lives; the adventure's stay as they are.
    const int start_lives = data::game::common.avail() ? data::game::common->_start_lives : 3;
    _ext_resources[RT_LIVES] = ClampToRange(RT_LIVES, start_lives);
    // Relies on the types from money to lives being consecutive, as they are in the names table.
    for (ResourceType type = RT_MONEY; type <= RT_LIVES; ++type)
        _ext_resource_avails[type] = true;
    _ext_cur_scene = AS_GAME;
    _ext_is_started = true;
    _ext_is_finished = false;
    _ext_is_completed = false;
}

void CUser::FinishExtras()
{
    if (!_ext_is_started)
        return;
    _ext_is_started = false;
    _ext_is_finished = true;
    _ext_was_finished = true;
}

void CUser::CompleteExtras()
{
    if (!_ext_is_started)
        return;
    // The extras can end while the adventure's city still lacks epochs, so the best city is
    // updated only when all of them are built.
    if (IsBuiltAllEpochs())
        UpdateBestCity();
    _ext_is_started = false;
    _ext_is_finished = true;
    _ext_is_completed = true;
    _ext_was_finished = true;
    _ext_was_completed = true;
}

void CUser::OnAppActivated()
{
    _session_timer.restart();
    ++_sessions_count;
}

// In the Vlm1 variant plans play no part, so each construction counts as researched, even one the
// city has no entry for.
bool CUser::IsConstructionPlanReseached(const std::string& id) const
{
    if (IsVlm1())
        return true;
    const auto found = _city.constructions.find(id);
    return found != _city.constructions.end() && found->second.has_plan;
}

void CUser::MarkConstructionPlanReseached(const std::string& id)
{
    // An id that is new to the city gets an entry here. It is not bought yet, but Progress already
    // counts it as one.
    _city.constructions[id].has_plan = true;
}

bool CUser::IsConstructionBought(const std::string& id) const
{
    const auto found = _city.constructions.find(id);
    return found != _city.constructions.end() && found->second.bought;
}

void CUser::MarkConstructionBought(const std::string& id)
{
    _city.constructions[id].bought = true;
    const CEpochsDepot::ConstructionDesc& desc = data::shop::epochs.avail()
        ? data::shop::epochs->GetConstructionDesc(id)
        : CEpochsDepot::EmptyConstructionDesc;
    // The new look begins with the next level, so the background and music of the present level
    // stay as they are.
    SetBackgroundAndMusic(_adv_level + 1, static_cast<std::uint32_t>(desc.background), desc.music);

    if (data::game::chips.avail()) {
        const auto chip_type = static_cast<std::uint32_t>(desc.ball_type);
        data::game::chips->SetAvailable(chip_type);
        const ChipDescEx* chip = data::game::chips->GetChipDescEx(chip_type);
        const auto credited = chip ? static_cast<ResourceType>(chip->credit.type) : k_resource_count;
        // The chip is tested first because without one the credited type is k_resource_count,
        // which CheckType would report as an error.
        if (chip && _game_mode != GM_NONE && HasCurrentArrays()
            && CheckType(credited, "MarkConstructionBought")) {
            _cur_resource_avails[credited] = true;
            // Records the earliest level in the same way as SetResourceAvailable, since the
            // resource opens through the construction's chip here.
            _was_resource_avail_levels[credited]
                = std::min(_was_resource_avail_levels[credited], _adv_n_completed_levels + 1);
        }
    }
    if (data::user_events.avail())
        data::user_events->ProcessBuiltConstruction(id);
}

int CUser::GetConstructionBoughtCount() const
{
    return static_cast<int>(std::count_if(_city.constructions.begin(), _city.constructions.end(),
        [](const auto& entry) { return entry.second.bought; }));
}

void CUser::SetConstructionUpgrade(const std::string& id, std::uint32_t upgrade)
{
    _city.constructions[id].upgrade = upgrade;
    if (data::user_events.avail())
        data::user_events->ProcessUpgradeConstruction(id, upgrade);
}

bool CUser::MayBuildExtrasInCity() const
{
    return MayBuildExtras(_city);
}

bool CUser::MayBuildExtrasInBestCity() const
{
    return MayBuildExtras(_best_city);
}

bool CUser::IsBestConstructionBought(const std::string& id) const
{
    const auto found = _best_city.constructions.find(id);
    return found != _best_city.constructions.end() && found->second.bought;
}

void CUser::SetBestConstructionUpgrade(const std::string& id, std::uint32_t upgrade)
{
    _best_city.constructions[id].upgrade = upgrade;
}

void CUser::UpdateBestCity()
{
    // The whole city replaces the best one; the two are not merged. An equal progress, 4 against
    // 4, keeps the older city.
    if (Progress(_best_city) < Progress(_city))
        _best_city = _city;
}

void CUser::AdvanceEpoch()
{
    const std::uint32_t count = EpochsCount();
    // Stops the index at the number of epochs, the value that IsBuiltAllEpochs tests for.
    if (_i_epoch >= count)
        return;
    // Saved as each epoch ends, so that RestartAdventure returns to the start of the next one
    // instead of the start of the game.
    StoreAdventureState();
    ++_i_epoch;
    // After the last epoch there is no further description to take a look from, so the background
    // and music go on unchanged.
    if (_i_epoch < count) {
        const CEpochsDepot::EpochDesc& epoch = Epoch(_i_epoch);
        SetBackgroundAndMusic(_adv_level + 1, static_cast<std::uint32_t>(epoch.background), epoch.music);
    }
}

bool CUser::IsBuiltAllEpochs() const
{
    // Without the epochs depot the count is 0, and the answer is then true.
    return _i_epoch >= EpochsCount();
}

bool CUser::IsCityCompleted() const
{
    return IsBuiltAllEpochs();
}

// Puts a look into the history from the given level on. The history must stay sorted by level, as
// the loops here and in MediaOf stop at the first higher one. With entries at 1, 5, 9 and 20 and a
// media level of 5, a new look for level 12 keeps 1 and 5, drops 9, adds 12 and keeps 20.
void CUser::SetBackgroundAndMusic(std::uint32_t level, std::uint32_t background, const std::string& music)
{
    if (_media_history.empty()) {
        _media_history.push_back({ level, background, music });
        _media_level = level;
        return;
    }
    std::vector<MediaHistory> fresh;
    std::size_t next = 0;
    while (next < _media_history.size() && _media_history[next].level <= _media_level)
        fresh.push_back(_media_history[next++]);
    while (next < _media_history.size() && _media_history[next].level <= level)
        ++next;

    if (fresh.empty()) {
        fresh.push_back({ level, background, music });
    } else {
        MediaHistory& last = fresh.back();
        // -1 and an empty music keep what the level before had.
        const std::uint32_t new_background = background == k_none ? last.background : background;
        const std::string& new_music = music.empty() ? last.music : music;
        // An unchanged look adds no entry, since the one before it already covers the level; the
        // media level at the end still moves on.
        if (new_background == last.background && new_music == last.music) {
        } else if (last.level == level) {
            last.background = new_background;
            last.music = new_music;
        } else if (last.level < level) {
            // new_music may refer to the string inside last. The braces copy it into a new entry
            // before push_back can move the vector's storage and leave both references dangling.
            fresh.push_back({ level, new_background, new_music });
        }
    }
    fresh.insert(
        fresh.end(), _media_history.begin() + static_cast<std::ptrdiff_t>(next), _media_history.end());
    _media_history = std::move(fresh);
    _media_level = level;
}

const CUser::MediaHistory* CUser::MediaOf(int mode) const
{
    if (_media_history.empty())
        return nullptr;
    // Held in a 64-bit type because the extras branch multiplies two level numbers.
    unsigned long long level = GetLevel(mode, BD_NONE);
    if (ModeOf(mode) == GM_EXTRAS && data::game::common.avail()) {
        // The extras walk the adventure's media at their own pace.
        const unsigned long long adventure = data::game::common->GetLevelsCount(GM_ADVENTURE);
        const unsigned long long extras = data::game::common->GetLevelsCount(GM_EXTRAS);
        const unsigned long long before = static_cast<std::uint32_t>(level - 1);
        // Scales the levels already passed: with 100 adventure and 30 extras levels, extras level
        // 16 gives 100 * 15 / 30 + 1 = 51. Level 1 gives 1, and the result stops at the last
        // adventure level.
        level = std::min(adventure, adventure * before / extras + 1);
    }
    // Finds the last entry at or below the level. Starting from the front means that a level
    // before the first entry gets that first look.
    const MediaHistory* entry = &_media_history.front();
    for (const MediaHistory& media : _media_history) {
        if (media.level > level)
            break;
        entry = &media;
    }
    return entry;
}

std::uint32_t CUser::GetBackground(int mode) const
{
    const MediaHistory* media = MediaOf(mode);
    return media ? media->background : 0;
}

std::string CUser::GetMusic(int mode) const
{
    const MediaHistory* media = MediaOf(mode);
    return media ? media->music : std::string();
}

void CUser::RenewBackgroundAndMusic()
{
    // Begins with the present look, so whichever of the two draws below changes nothing passes on
    // what is already shown.
    std::uint32_t background = GetBackground(GM_ADVENTURE);
    std::string music = GetMusic(GM_ADVENTURE);
    bool renewed = false;
    if (quarn::core::random_int(1, 4) == 1) {
        const std::uint32_t count = data::game::common.avail() ? data::game::common->_background_count : 0;
        // Without backgrounds there is nothing to draw from.
        if (count > 0) {
            background = static_cast<std::uint32_t>(quarn::core::random_int(0, static_cast<int>(count) - 1));
            renewed = true;
        }
    }
    // Music is drawn from the history and so is something this user has already been given. The
    // draw is separate from the one for the background, so either, both or neither may change.
    if (quarn::core::random_int(1, 4) == 1 && !_media_history.empty()) {
        music = _media_history[static_cast<std::size_t>(
                                   quarn::core::random_int(0, static_cast<int>(_media_history.size()) - 1))]
                    .music;
        renewed = true;
    }
    // A draw may hit the present look again; SetBackgroundAndMusic then adds no entry.
    if (renewed)
        SetBackgroundAndMusic(_adv_level, background, music);
}

void CUser::AcquireTrophy(const std::string& id, const TrophyData& data)
{
    // emplace leaves a trophy that is already held with its first data, but the event goes out for
    // the repeat as well.
    _trophies.emplace(id, data);
    Broadcast(k_event_trophy, quarn::core::param(id));
}

bool CUser::HasTrophy(const std::string& id) const
{
    return _trophies.count(id) != 0;
}

void CUser::AcquireGameCenterTrophy(const std::string& id, const TrophyData&)
{
    _game_center_trophies.push_back(id);
    SendGameCenterTrophies();
}

void CUser::SendGameCenterTrophies()
{
    // The list is built again from all trophies held, so each call submits the whole set and not
    // just the newest. An achievement that could not be submitted earlier is thus included the
    // next time.
    _game_center_trophies.clear();
    if (data::user_events.avail()) {
        for (const auto& [id, trophy] : _trophies)
            data::user_events->AppendGameCenterTrophies(id, _game_center_trophies);
    }
    // Tested after the list is built, so _game_center_trophies is up to date even where there is
    // no service to submit to.
    if (!quarn::os::ios.available())
        return;
    for (const std::string& achievement : _game_center_trophies)
        quarn::os::ios->SubmitAchievement(achievement.c_str());
}
