/*
 * Runs rules read from an XML settings file, where a rule pairs one If condition with a few Then
 * actions. The game reports what happened through the Process methods, which hand a category and a
 * matching test to Process; a test updates the rule's counter or time list and returns true once
 * the condition holds. Then marks the rule acquired and runs its actions, which grant resources or
 * trophies, unlock modes or other rules, or queue hints in numbered slots. _type_processable
 * records which categories have rules waiting. ResetGameMode puts rules back to an earlier state,
 * and the snapshot pair copies their progress out and in.
 */
#include "velmora/model/user/user_event_depot.h"

#include "quarn/core/param.h"
#include "quarn/kernel/log.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/systems/observers.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/depots/city_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/statistics/game_move_statistics.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/model/xml_readers.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>

namespace {

// QueueHint broadcasts this id with two parameters, the slot index and the scene name; the slot is
// what GetHintToShow, ClearHintToShow and RenounceHint take.
constexpr int k_event_hint_queued = 100;
// Has to equal the id attribute of an IF_PLAYER_CLICK_GAME_BUTTON rule exactly, or ClickGameButton
// does not count the click for it.
const char* const k_more_games_button = "ID_MORE_GAMES";

// Counters never wrap, however long a rule counts.
int Add(int counter, long long amount)
{
    // The sum is formed in long long before it is clamped, so INT_MAX plus 1 stays INT_MAX instead
    // of overflowing an int. A negative amount lowers the counter and stops at INT_MIN.
    return static_cast<int>(std::clamp<long long>(counter + amount, INT_MIN, INT_MAX));
}

// Compares in 64 bits because a direct comparison would convert a negative bound to a huge
// unsigned number. A bound of 0 or less passes for every count, so a rule without a length
// attribute accepts matches of any length.
bool AtLeast(std::uint32_t count, int bound)
{
    return static_cast<long long>(count) >= bound;
}

// Text that is missing or not recognised means adventure. "any" becomes GM_NONE, which
// ResetGameMode and CreateShapshot treat as belonging to whichever mode they are asked about.
int ModeOf(const std::string& text)
{
    if (text == "any")
        return GM_NONE;
    if (text == "tourney")
        return GM_TOURNEY;
    if (text == "blitz")
        return GM_BLITZ;
    return GM_ADVENTURE;
}

// Falls back to UEL_PROFILE for missing or unknown text. The choice decides what ResetGameMode
// does: game rules are restored whole, profile rules lose only unfinished progress, and the other
// two lifespans are left alone.
UserEventLifespan LifespanOf(const std::string& text)
{
    if (text == "session")
        return UEL_SESSION;
    if (text == "game")
        return UEL_GAME;
    if (text == "eternity")
        return UEL_ETERNITY;
    return UEL_PROFILE;
}

// Linear search by exact keyword. A miss gives 0, which callers cast to their enum and compare
// with IF_UNKNOWN or THEN_UNKNOWN, so those entries must keep the value 0.
template <class Row> int KeywordValue(const Row* rows, int count, const std::string& keyword)
{
    for (int i = 0; i < count; ++i) {
        if (keyword == rows[i].keyword)
            return static_cast<int>(rows[i].type);
    }
    return 0;
}

// The puzzle tiles still on the board: some cell holds a single layer.
struct Remaining {
    std::uint32_t cells;
    std::uint32_t layers;
};

// Takes what was broken from what the level has had. The fields are unsigned, so a broken count
// above its total would wrap to a huge remainder.
Remaining Puzzles(const LevelPlayStatistics& s)
{
    return { s.n_puzzle_cells - s.n_puzzle_cells_broke, s.n_puzzles - s.n_puzzles_broke };
}

Remaining Locks(const LevelPlayStatistics& s)
{
    return { s.n_locked_chips - s.n_locked_chips_broke, s.n_locks - s.n_locks_broke };
}

// Works from totals alone, given that a remaining cell holds one or two layers. If all 5 cells
// were double there would be 10 layers, so 7 layers prove that at least one cell is single, while
// exactly 10 gives false.
bool SingleLayer(const Remaining& r)
{
    return r.cells != 0 && r.layers < 2 * r.cells;
}

// The counterpart of SingleLayer: 5 cells with 5 layers are all single, and a sixth layer must lie
// on top of another. With 5 cells and 7 layers both tests are true, so a mixed board satisfies
// both kinds of rule.
bool DoubleLayer(const Remaining& r)
{
    return r.cells != 0 && r.layers > r.cells;
}

// Asks which chip types the level may use, not which chips lie on the board now. Without a loaded
// level the answer is false, and the 64-bit comparison keeps a negative id from matching through
// unsigned conversion.
bool LevelUsesChip(int type)
{
    if (!data::game::level.avail())
        return false;
    const std::vector<ChipDesc>& chips = data::game::level->used_chip_types;
    return std::any_of(chips.begin(), chips.end(),
        [type](const ChipDesc& chip) { return static_cast<long long>(chip.type) == type; });
}

// Counts afresh from the user on each call, so it needs no upkeep when a bonus is gained or spent.
// Without a user the result is 0.
std::uint32_t ReadyBonuses()
{
    std::uint32_t ready = 0;
    for (std::uint32_t i = 0; i < k_bonus_count; ++i) {
        if (data::user.avail() && data::user->IsBonusReady(i))
            ++ready;
    }
    return ready;
}

TrophyData Now()
{
    return { 0, static_cast<std::int32_t>(std::time(nullptr)) };
}

// The ids of a THEN_USER_EVENT_AVAILABLE action, split at spaces and commas.
std::vector<std::string> SplitIds(const std::string& text)
{
    std::vector<std::string> ids;
    std::string id;
    // The space added at the end closes the last id, which would otherwise never be stored. Empty
    // pieces are dropped, so "a, b" gives just "a" and "b" although two separators stand between
    // them.
    for (const char c : text + ' ') {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!id.empty())
                ids.push_back(id);
            id.clear();
        } else {
            id += c;
        }
    }
    return ids;
}

} // namespace

// clang-format off
const CUserEventDepot::IfLayout CUserEventDepot::_s_if_layout[k_user_event_if_count] = {
    { IF_UNKNOWN, "IF_UNKNOWN", { 0, 0, 0, 0 } },
    { IF_TEST, "IF_TEST", { 0, 0, 0, 0 } },
    { IF_PLAYER_MAKE_MATCH, "IF_PLAYER_MAKE_MATCH", { pt_make_move, 0, 0, 0 } },
    { IF_PLAYER_MAKE_COMBO, "IF_PLAYER_MAKE_COMBO", { pt_make_move, 0, 0, 0 } },
    { IF_PLAYER_MAKE_MATCH_SERIES, "IF_PLAYER_MAKE_MATCH_SERIES", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_MAKE_COMBO_SERIES, "IF_PLAYER_MAKE_COMBO_SERIES", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_MAKE_EFFECTIVE_MOVES_SERIES, "IF_PLAYER_MAKE_EFFECTIVE_MOVES_SERIES", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_MAKE_MATCH_IN_TIME, "IF_PLAYER_MAKE_MATCH_IN_TIME", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_MAKE_COMBO_IN_TIME, "IF_PLAYER_MAKE_COMBO_IN_TIME", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_MAKE_EFFECTIVE_MOVES_IN_TIME, "IF_PLAYER_MAKE_EFFECTIVE_MOVES_IN_TIME", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_MAKE_AUTOMATCH_CHAIN, "IF_PLAYER_MAKE_AUTOMATCH_CHAIN", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_MAKE_MATCH_IN_LEVEL, "IF_PLAYER_MAKE_MATCH_IN_LEVEL", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_MAKE_COMBO_IN_LEVEL, "IF_PLAYER_MAKE_COMBO_IN_LEVEL", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_GET_RESOURCE_IN_LEVEL, "IF_PLAYER_GET_RESOURCE_IN_LEVEL", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_GET_RESOURCE, "IF_PLAYER_GET_RESOURCE", { pt_gain_resource, 0, 0, 0 } },
    { IF_PLAYER_GET_SCORE_IN_LEVEL, "IF_PLAYER_GET_SCORE_IN_LEVEL", { pt_start_level, pt_make_move, 0, 0 } },
    { IF_PLAYER_GET_SCORE, "IF_PLAYER_GET_SCORE", { pt_gain_resource, 0, 0, 0 } },
    { IF_PLAYER_COMPLETE_LEVELS, "IF_PLAYER_COMPLETE_LEVELS", { pt_finish_level, 0, 0, 0 } },
    { IF_PLAYER_COMPLETE_LEVELS_IN_TIME, "IF_PLAYER_COMPLETE_LEVELS_IN_TIME", { pt_finish_level, 0, 0, 0 } },
    { IF_PLAYER_COMPLETE_EPISODES, "IF_PLAYER_COMPLETE_EPISODES", { pt_finish_episode, 0, 0, 0 } },
    { IF_PLAYER_COMPLETE_LEVELS_WITHOUT_LIFE_LOSS, "IF_PLAYER_COMPLETE_LEVELS_WITHOUT_LIFE_LOSS", { pt_finish_level, 0, 0, 0 } },
    { IF_PLAYER_COMPLETE_LEVELS_WITHOUT_BONUS_USE, "IF_PLAYER_COMPLETE_LEVELS_WITHOUT_BONUS_USE", { pt_finish_level, 0, 0, 0 } },
    { IF_PLAYER_COMPLETE_LEVELS_WITHOUT_TIME_ALERT, "IF_PLAYER_COMPLETE_LEVELS_WITHOUT_TIME_ALERT", { pt_finish_level, 0, 0, 0 } },
    { IF_PLAYER_GET_READY_BONUSES, "IF_PLAYER_GET_READY_BONUSES", { pt_bonus_ready, 0, 0, 0 } },
    { IF_PLAYER_SOLVE_PLAN, "IF_PLAYER_SOLVE_PLAN", { pt_solve_plan, 0, 0, 0 } },
    { IF_PLAYER_BUILT_CONSTRUCTION, "IF_PLAYER_BUILT_CONSTRUCTION", { pt_built_construction, 0, 0, 0 } },
    { IF_PLAYER_MAKE_BUILT_SERIE, "IF_PLAYER_MAKE_BUILT_SERIE", { pt_start_level, pt_built_construction, 0, 0 } },
    { IF_PLAYER_UPGRADE_CONSTRUCTION, "IF_PLAYER_UPGRADE_CONSTRUCTION", { pt_upgrade_construction, 0, 0, 0 } },
    { IF_PLAYER_SESSION_TIME, "IF_PLAYER_SESSION_TIME", { pt_time_pass, 0, 0, 0 } },
    { IF_GAME_SHOW_MOVE_HINT, "IF_GAME_SHOW_MOVE_HINT", { pt_show_move_hint, 0, 0, 0 } },
    { IF_GAME_PUZZLE_TILE_APPEAR, "IF_GAME_PUZZLE_TILE_APPEAR", { pt_start_level, pt_field_stable, 0, 0 } },
    { IF_GAME_DOUBLE_PUZZLE_TILE_APPEAR, "IF_GAME_DOUBLE_PUZZLE_TILE_APPEAR", { pt_start_level, pt_field_stable, 0, 0 } },
    { IF_GAME_BALL_APPEAR, "IF_GAME_BALL_APPEAR", { pt_start_level, pt_field_stable, 0, 0 } },
    { IF_GAME_PUZZLE_BALL_APPEAR, "IF_GAME_PUZZLE_BALL_APPEAR", { pt_field_stable, 0, 0, 0 } },
    { IF_GAME_MULTI_BALL_APPEAR, "IF_GAME_MULTI_BALL_APPEAR", { pt_field_stable, 0, 0, 0 } },
    { IF_GAME_BOMB_BALL_APPEAR, "IF_GAME_BOMB_BALL_APPEAR", { pt_field_stable, 0, 0, 0 } },
    { IF_GAME_LOCK_APPEAR, "IF_GAME_LOCK_APPEAR", { pt_start_level, 0, 0, 0 } },
    { IF_GAME_DOUBLE_LOCK_APPEAR, "IF_GAME_DOUBLE_LOCK_APPEAR", { pt_start_level, 0, 0, 0 } },
    { IF_GAME_FREEZE_APPEAR, "IF_GAME_FREEZE_APPEAR", { pt_start_level, 0, 0, 0 } },
    { IF_GAME_TIME_FALL_BELOW, "IF_GAME_TIME_FALL_BELOW", { pt_time_fall, 0, 0, 0 } },
    { IF_GAME_BONUS_READY, "IF_GAME_BONUS_READY", { pt_bonus_ready, 0, 0, 0 } },
    { IF_GAME_SHOP_ENTER, "IF_GAME_SHOP_ENTER", { pt_enter_shop, 0, 0, 0 } },
    { IF_GAME_CONSTRUCTION_PUZZLE_ENTER, "IF_GAME_CONSTRUCTION_PUZZLE_ENTER", { pt_enter_construction_puzzle, 0, 0, 0 } },
    { IF_PLAYER_CLICK_GAME_BUTTON, "IF_PLAYER_CLICK_GAME_BUTTON", { pt_click_game_button, 0, 0, 0 } },
};

// Searched by keyword only, so the order of the rows is free. The table of conditions above is
// also indexed by type, and there a row must stand at the position of its enum value.
const CUserEventDepot::ThenLayout CUserEventDepot::_s_then_layout[k_user_event_then_count] = {
    { THEN_UNKNOWN, "THEN_UNKNOWN" },
    { THEN_SHOW_HINT, "THEN_SHOW_HINT" },
    { THEN_SHOW_TUTORIAL, "THEN_SHOW_TUTORIAL" },
    { THEN_PLAYER_ADD_TROPHY, "THEN_PLAYER_ADD_TROPHY" },
    { THEN_PLAYER_ADD_GAME_CENTER_TROPHY, "THEN_PLAYER_ADD_GAME_CENTER_TROPHY" },
    { THEN_PLAYER_ADD_RESOURCE, "THEN_PLAYER_ADD_RESOURCE" },
    { THEN_PLAYER_ADD_RESOURCE_PER_LEVEL, "THEN_PLAYER_ADD_RESOURCE_PER_LEVEL" },
    { THEN_GAME_CHANGE_CHIP_WEIGHT, "THEN_GAME_CHANGE_CHIP_WEIGHT" },
    { THEN_CITY_UPGRADE_BUILDING, "THEN_CITY_UPGRADE_BUILDING" },
    { THEN_GAME_MODE_AVAILABLE, "THEN_GAME_MODE_AVAILABLE" },
    { THEN_USER_EVENT_AVAILABLE, "THEN_USER_EVENT_AVAILABLE" },
};
// clang-format on

const CUserEventDepot::HintLayout CUserEventDepot::_s_hint_layout[k_user_event_hint_count] = {
    { HINT_UNKNOWN, "HINT_UNKNOWN" },
    { HINT_INFO, "HINT_INFO" },
    { HINT_CITY, "HINT_CITY" },
    { HINT_GAMEMODE, "HINT_GAMEMODE" },
    { HINT_ARROW, "HINT_ARROW" },
};

// Gives the empty hint a real condition to point to, so a reader of if_data needs no null check.
const UserEventIfData CUserEventDepot::_s_empty_if_data { IF_UNKNOWN, -1, "", 0, 0, 0 };
// Stands for "nothing to show": GetHintToShow returns it for an empty or out-of-range slot, and
// SkipTutorial puts copies of it over tutorials still queued. Readers recognise it by the kind
// UEHK_EMPTY.
const UserEventHintData CUserEventDepot::_s_empty_hint_data { UEHK_EMPTY, HINT_UNKNOWN, -1, {}, 0.0f,
    &CUserEventDepot::_s_empty_if_data, "", -1 };
const char* const CUserEventDepot::_s_file_name = "settings/user_events.xml";

// Applies the two action types that change the running level's setup. It does nothing for other
// types, or when the depot it needs is not there, and it leaves the rule itself untouched, hence
// const.
void UserEventData::AddThenData(const UserEventThenData& action) const
{
    if (action.type == THEN_GAME_CHANGE_CHIP_WEIGHT && data::game::chips.avail())
        data::game::chips->SetAmount(static_cast<std::uint32_t>(action.int_id), action.amount);
    else if (action.type == THEN_PLAYER_ADD_RESOURCE_PER_LEVEL && data::user.avail())
        data::user->IncreasePrizeResource(static_cast<ResourceType>(action.int_id), action.amount);
}

CUserEventDepot::CUserEventDepot()
{
    LoadDefaultData();
}

// Empties every container before reading, so a repeated call replaces the rules instead of adding
// to them. Rules get their index in document order, and that index links _events, _default_events,
// _event_index and _type_events.
void CUserEventDepot::LoadDefaultData()
{
    _default_events.clear();
    _events.clear();
    _event_index.clear();
    // Queued hints point at if_data inside _events, so they must not outlive the rules cleared
    // above.
    _hints.clear();
    for (int type = 0; type < k_type_count; ++type) {
        _type_events[type].clear();
        _type_processable[type] = false;
    }
    const std::string file = AddPostfix(_s_file_name);
    const quarn::CXmlFile document(file.c_str(), quarn::CXmlFile::file_name);
    const quarn::CXmlNodeList events = document.SelectNodes("//UserEvents/UserEvent");
    for (std::size_t i = 0; i < events.GetLength(); ++i)
        ReadEvent(events[i]);
}

// Turns one UserEvent node into a rule and files it under the categories of its condition. Missing
// attributes take the defaults given here. A rule whose condition type is unknown is dropped
// whole, before it takes an index.
void CUserEventDepot::ReadEvent(const quarn::CXmlNode& node)
{
    UserEventData event;
    event.id = node.GetAttrAsString("id", "");
    event.mode = ModeOf(node.GetAttrAsString("mode", ""));
    event.lifespan = LifespanOf(node.GetAttrAsString("lifespan", ""));
    event.from_level = static_cast<std::uint32_t>(node.GetAttrAsInt("from_level", 0));
    event.to_level = static_cast<std::uint32_t>(node.GetAttrAsInt("to_level", 0));
    event.is_available = node.GetAttrAsBool("available_by_default", false);

    const quarn::CXmlNode condition = node.SelectFirstNode("If");
    UserEventIfData& if_data = event.if_data;
    if_data.type = static_cast<UserEventIfType>(
        KeywordValue(_s_if_layout, k_user_event_if_count, condition.GetAttrAsString("type", "")));
    if (if_data.type == IF_UNKNOWN)
        return;
    if_data.amount = condition.GetAttrAsInt("amount", 0);
    if_data.int_id = condition.GetAttrAsInt("id", 0);
    if_data.str_id = condition.GetAttrAsString("id", "");
    // The inner read is the fallback: length wins when it is present, then min_length, then 0.
    if_data.length = condition.GetAttrAsInt("length", condition.GetAttrAsInt("min_length", 0));
    if_data.time = condition.GetAttrAsInt("time", 0);

    const quarn::CXmlNodeList actions = node.SelectNodes("Then");
    // The rule has a fixed number of action slots, so further Then nodes are ignored rather than
    // written past the array.
    const std::size_t count = std::min<std::size_t>(actions.GetLength(), k_user_event_then_slots);
    for (std::size_t k = 0; k < count; ++k) {
        const quarn::CXmlNode action = actions[k];
        UserEventThenData& then = event.then_data[k];
        then.type = static_cast<UserEventThenType>(
            KeywordValue(_s_then_layout, k_user_event_then_count, action.GetAttrAsString("type", "")));
        // The slot is left at its defaults apart from the type, and the loop in Then passes over
        // it. Later actions keep their own slot numbers, which hints and snapshots refer to.
        if (then.type == THEN_UNKNOWN)
            continue;
        then.amount = action.GetAttrAsInt("amount", 0);
        then.percent = action.GetAttrAsInt("percent", 0);
        then.str_id = action.GetAttrAsString("id", "");
        switch (then.type) {
        case THEN_SHOW_HINT:
        case THEN_SHOW_TUTORIAL:
            // For hints the id is a keyword such as HINT_CITY, translated here into the dialog
            // type that QueueHint later reads from int_id. An unknown keyword gives 0.
            then.int_id = KeywordValue(_s_hint_layout, k_user_event_hint_count, then.str_id);
            then.page = action.GetAttrAsInt("page", 0);
            then.scene = action.GetAttrAsString("scene", "");
            then.delay = action.GetAttrAsFloat("delay", 0.0f);
            then.offset = action.GetAttrAsVectorFloat("offset", quarn::core::vector2f());
            break;
        case THEN_PLAYER_ADD_RESOURCE:
        case THEN_PLAYER_ADD_RESOURCE_PER_LEVEL:
        case THEN_GAME_CHANGE_CHIP_WEIGHT:
            // These actions read the same id attribute a second time as a number: a resource type
            // for the two resource actions, a chip type for the weight.
            then.int_id = action.GetAttrAsInt("id", 0);
            break;
        case THEN_CITY_UPGRADE_BUILDING:
            then.upgrade = static_cast<std::uint32_t>(action.GetAttrAsInt("upgrade", 0));
            break;
        case THEN_USER_EVENT_AVAILABLE:
            // Defaults to true, so an action that names only ids unlocks those rules; locking them
            // needs available set to false.
            then.available = action.GetAttrAsBool("available", true);
            break;
        default:
            break;
        }
    }

    // Taken before the push, so it is the position the new rule is about to get. Both lists are
    // pushed together because ResetGameMode copies _default_events[i] over _events[i].
    const auto index = static_cast<std::uint32_t>(_events.size());
    _events.push_back(event);
    _default_events.push_back(event);
    // emplace keeps the first entry when an id occurs twice. The later rule is still stored and
    // listed under its categories, but FindEvent leads to the earlier one.
    _event_index.emplace(event.id, index);
    // A 0 marks an unused column. A rule may be listed twice: IF_PLAYER_MAKE_MATCH_SERIES goes
    // under pt_start_level, where its counter is cleared, and under pt_make_move, where it counts.
    for (const int category : _s_if_layout[if_data.type].categories) {
        if (category != 0) {
            _type_events[category].push_back(index);
            // Set here even for a rule that is not available yet; ResetEventsProcessablity later
            // narrows the flags to rules that are available and not acquired.
            _type_processable[category] = true;
        }
    }
}

void CUserEventDepot::ProcessStartLevel(const LevelPlayStatistics& statistics)
{
    Process(pt_start_level, &CUserEventDepot::StartLevel, statistics);
}

void CUserEventDepot::ProcessShowMoveHint()
{
    Process(pt_show_move_hint, &CUserEventDepot::ShowMoveHint);
}

void CUserEventDepot::ProcessMakeMove(const GameMoveStatistics& move)
{
    Process(pt_make_move, &CUserEventDepot::MakeMove, move);
}

void CUserEventDepot::ProcessGainResource(ResourceType type, int gain)
{
    Process(pt_gain_resource, &CUserEventDepot::GainResource, type, gain);
}

void CUserEventDepot::ProcessFieldStable(const LevelPlayStatistics& statistics)
{
    Process(pt_field_stable, &CUserEventDepot::FieldStable, statistics);
}

void CUserEventDepot::ProcessTimeFall(const LevelPlayStatistics& statistics)
{
    Process(pt_time_fall, &CUserEventDepot::TimeFall, statistics);
}

void CUserEventDepot::ProcessBonusReady(ResourceType type)
{
    Process(pt_bonus_ready, &CUserEventDepot::BonusReady, type);
}

void CUserEventDepot::ProcessFinishLevel(const LevelPlayStatistics& statistics)
{
    // The tests may take back lost lives for the events after them, in this run only.
    if (!IsProcessable(pt_finish_level))
        return;
    // FinishLevel takes its statistics by non-const reference, so the copy keeps the caller's
    // figures unchanged. The check above spares that copy when no rule waits for the end of a
    // level.
    LevelPlayStatistics copy = statistics;
    Process(pt_finish_level, &CUserEventDepot::FinishLevel, copy);
}

void CUserEventDepot::ProcessEnterShop()
{
    Process(pt_enter_shop, &CUserEventDepot::EnterShop);
}

void CUserEventDepot::ProcessEnterConstructionPuzzle()
{
    Process(pt_enter_construction_puzzle, &CUserEventDepot::EnterConstructionPuzzle);
}

void CUserEventDepot::ProcessSolvePlan(const std::string& id)
{
    Process(pt_solve_plan, &CUserEventDepot::SolvePlan, id);
}

void CUserEventDepot::ProcessBuiltConstruction(const std::string& id)
{
    Process(pt_built_construction, &CUserEventDepot::BuiltConstruction, id);
}

void CUserEventDepot::ProcessUpgradeConstruction(const std::string& id, std::uint32_t upgrade)
{
    Process(pt_upgrade_construction, &CUserEventDepot::UpgradeConstruction, id, upgrade);
}

void CUserEventDepot::ProcessFinishEpisode()
{
    Process(pt_finish_episode, &CUserEventDepot::FinishEpisode);
}

void CUserEventDepot::ProcessTimePass()
{
    Process(pt_time_pass, &CUserEventDepot::TimePass);
}

void CUserEventDepot::ProcessClickGameButton()
{
    Process(pt_click_game_button, &CUserEventDepot::ClickGameButton);
}

// Does two jobs. Rules that count within one level have their progress cleared and return false,
// since nothing has been achieved yet; rules about what appears on the board are tested against
// the opening position. A new per-level condition needs a case here and pt_start_level in its
// table row, or its count carries over from the level before.
bool CUserEventDepot::StartLevel(UserEventData& event, const LevelPlayStatistics& statistics)
{
    switch (event.if_data.type) {
    case IF_PLAYER_MAKE_MATCH_SERIES:
    case IF_PLAYER_MAKE_COMBO_SERIES:
    case IF_PLAYER_MAKE_EFFECTIVE_MOVES_SERIES:
    case IF_PLAYER_MAKE_AUTOMATCH_CHAIN:
    case IF_PLAYER_MAKE_MATCH_IN_LEVEL:
    case IF_PLAYER_MAKE_COMBO_IN_LEVEL:
    case IF_PLAYER_GET_RESOURCE_IN_LEVEL:
    case IF_PLAYER_GET_SCORE_IN_LEVEL:
    case IF_PLAYER_MAKE_BUILT_SERIE:
        event.if_counter = 0;
        return false;
    case IF_PLAYER_MAKE_MATCH_IN_TIME:
    case IF_PLAYER_MAKE_COMBO_IN_TIME:
    case IF_PLAYER_MAKE_EFFECTIVE_MOVES_IN_TIME:
        // Stamps from an earlier level must go: one later than the new level's time would give a
        // negative age, which CountInTime accepts as inside the window.
        event.if_times.clear();
        return false;
    case IF_GAME_PUZZLE_TILE_APPEAR:
    case IF_GAME_DOUBLE_PUZZLE_TILE_APPEAR:
    case IF_GAME_BALL_APPEAR:
        // Uses the same test as a settled field, so a feature present from the start is noticed
        // before the first move.
        return FieldStable(event, statistics);
    case IF_GAME_LOCK_APPEAR:
        return SingleLayer(Locks(statistics));
    case IF_GAME_DOUBLE_LOCK_APPEAR:
        return DoubleLayer(Locks(statistics));
    case IF_GAME_FREEZE_APPEAR:
        return statistics.n_freezes != statistics.n_freezes_broke;
    default:
        return false;
    }
}

// With an amount of 3 the first two hints only count and the third returns true. The counter is
// not cleared here, so the test would stay true on later calls.
bool CUserEventDepot::ShowMoveHint(UserEventData& event)
{
    if (event.if_data.type != IF_GAME_SHOW_MOVE_HINT)
        return false;
    event.if_counter = Add(event.if_counter, 1);
    return event.if_counter >= event.if_data.amount;
}

// Keeps a sliding window of hit times. With a window of 10 and stored times 3 and 8, a hit at 14
// drops 3, whose age is 11, and keeps 8 and 14, so the count is 2. Times must arrive in rising
// order, because everything before the first stamp young enough is erased. The new stamp has age
// 0, so the list does not end up empty for a window of 0 or more.
bool CUserEventDepot::CountInTime(UserEventData& event, float time)
{
    std::vector<float>& times = event.if_times;
    times.push_back(time);
    const auto window = static_cast<float>(event.if_data.time);
    const auto kept = std::find_if(times.begin(), times.end(), [&](float t) { return time - t <= window; });
    times.erase(times.begin(), kept);
    return AtLeast(static_cast<std::uint32_t>(times.size()), event.if_data.amount);
}

// Tests one move against the rule. Conditions that need no memory are answered from the move
// itself, series and level totals use if_counter, and timed ones use if_times; StartLevel clears
// both kinds of progress.
bool CUserEventDepot::MakeMove(UserEventData& event, const GameMoveStatistics& move)
{
    const UserEventIfData& condition = event.if_data;
    // Separates moves of kind MK_KILL from others such as cascades. Most cases below count only
    // these, while the automatch chain and the resource and score totals do not ask for it.
    const bool player = move.move_kind == GameMoveStatistics::MK_KILL;
    const bool long_match = AtLeast(move.longest_match, condition.length);
    const bool big_combo = AtLeast(move.combos, condition.length);
    const bool effective = move.puzzles_broken != 0;
    switch (condition.type) {
    case IF_PLAYER_MAKE_MATCH:
        return player && long_match;
    case IF_PLAYER_MAKE_COMBO:
        return player && big_combo;
    case IF_PLAYER_MAKE_MATCH_SERIES:
    case IF_PLAYER_MAKE_COMBO_SERIES:
    case IF_PLAYER_MAKE_EFFECTIVE_MOVES_SERIES: {
        const bool hit = condition.type == IF_PLAYER_MAKE_MATCH_SERIES ? long_match
            : condition.type == IF_PLAYER_MAKE_COMBO_SERIES            ? big_combo
                                                                       : effective;
        // A miss ends the series, but only one of kind MK_KILL; a cascade in between leaves the
        // count as it was. With an amount of 3, hit, hit, miss, hit leaves the counter at 1, so
        // two more hits are needed.
        if (player)
            event.if_counter = hit ? Add(event.if_counter, 1) : 0;
        return event.if_counter >= condition.amount;
    }
    case IF_PLAYER_MAKE_MATCH_IN_TIME:
        // The order matters: CountInTime stores a stamp whenever it is called, so it must be
        // reached only for a move that qualifies.
        return player && long_match && CountInTime(event, move.time);
    case IF_PLAYER_MAKE_COMBO_IN_TIME:
        return player && big_combo && CountInTime(event, move.time);
    case IF_PLAYER_MAKE_EFFECTIVE_MOVES_IN_TIME:
        return player && effective && CountInTime(event, move.time);
    case IF_PLAYER_MAKE_AUTOMATCH_CHAIN:
        return move.move_kind == GameMoveStatistics::MK_CASCADE
            && AtLeast(move.cascade_index, condition.amount);
    case IF_PLAYER_MAKE_MATCH_IN_LEVEL:
        // The check on matches is needed because long_match is true for every move when length is
        // 0; without it a move that matched nothing would count.
        if (player && move.matches != 0 && long_match)
            event.if_counter = Add(event.if_counter, 1);
        return event.if_counter >= condition.amount;
    case IF_PLAYER_MAKE_COMBO_IN_LEVEL:
        if (player && move.combos != 0 && big_combo)
            event.if_counter = Add(event.if_counter, 1);
        return event.if_counter >= condition.amount;
    case IF_PLAYER_GET_RESOURCE_IN_LEVEL:
        // int_id comes from the settings file and is used as an array index, so it is checked
        // first. With an id out of range the counter simply stays where it is.
        if (condition.int_id >= 0 && condition.int_id < static_cast<int>(k_resource_count))
            event.if_counter = Add(event.if_counter, move.resources[condition.int_id]);
        return event.if_counter >= condition.amount;
    case IF_PLAYER_GET_SCORE_IN_LEVEL:
        // There is no check of the move kind, so points from cascades count towards the level
        // total as well.
        event.if_counter = Add(event.if_counter, move.resources[RT_SCORE]);
        return event.if_counter >= condition.amount;
    default:
        return false;
    }
}

// Adds up gains as they are reported, without regard to levels: StartLevel does not clear these
// two conditions, unlike their IN_LEVEL relatives in MakeMove. A negative gain would lower the
// total.
bool CUserEventDepot::GainResource(UserEventData& event, ResourceType type, int gain)
{
    const UserEventIfData& condition = event.if_data;
    if (condition.type == IF_PLAYER_GET_RESOURCE) {
        if (static_cast<long long>(type) == condition.int_id)
            event.if_counter = Add(event.if_counter, gain);
    } else if (condition.type == IF_PLAYER_GET_SCORE) {
        if (type == RT_SCORE)
            event.if_counter = Add(event.if_counter, gain);
    } else {
        return false;
    }
    return event.if_counter >= condition.amount;
}

// Reads the present state and keeps no counter, so the same board gives the same answer each time.
// StartLevel also calls it for three of these conditions.
bool CUserEventDepot::FieldStable(UserEventData& event, const LevelPlayStatistics& statistics)
{
    switch (event.if_data.type) {
    case IF_GAME_PUZZLE_TILE_APPEAR:
        return SingleLayer(Puzzles(statistics));
    case IF_GAME_DOUBLE_PUZZLE_TILE_APPEAR:
        return DoubleLayer(Puzzles(statistics));
    case IF_GAME_BALL_APPEAR:
        return LevelUsesChip(event.if_data.int_id);
    case IF_GAME_PUZZLE_BALL_APPEAR:
        return statistics.had_puzzle_chip;
    case IF_GAME_BOMB_BALL_APPEAR:
        return statistics.had_bomb_chip;
    default:
        return false;
    }
}

// The limit is strict: with a time of 30, exactly 30 seconds left is not yet below it.
bool CUserEventDepot::TimeFall(UserEventData& event, const LevelPlayStatistics& statistics)
{
    return event.if_data.type == IF_GAME_TIME_FALL_BELOW
        && statistics.time_left < static_cast<float>(event.if_data.time);
}

// The first condition ignores the reported type and recounts all bonuses that are ready; the
// second cares only about the one just reported.
bool CUserEventDepot::BonusReady(UserEventData& event, ResourceType type)
{
    if (event.if_data.type == IF_PLAYER_GET_READY_BONUSES)
        return AtLeast(ReadyBonuses(), event.if_data.amount);
    return event.if_data.type == IF_GAME_BONUS_READY && static_cast<long long>(type) == event.if_data.int_id;
}

// Counts finished levels, for most conditions as an unbroken run. The amount is compared once at
// the end, so each case only has to leave the counter right.
bool CUserEventDepot::FinishLevel(UserEventData& event, LevelPlayStatistics& statistics)
{
    int& counter = event.if_counter;
    switch (event.if_data.type) {
    case IF_PLAYER_COMPLETE_LEVELS:
        counter = Add(counter, 1);
        break;
    case IF_PLAYER_COMPLETE_LEVELS_IN_TIME:
        // A level exactly on the limit still counts. With a time of 60, levels finished in 50, 60
        // and 61 seconds take the counter to 1, 2 and back to 0.
        counter = statistics.time <= static_cast<float>(event.if_data.time) ? Add(counter, 1) : 0;
        break;
    case IF_PLAYER_COMPLETE_LEVELS_WITHOUT_LIFE_LOSS:
        if (statistics.n_lives_loss == 0) {
            counter = Add(counter, 1);
        } else {
            counter = 1;
            statistics.StatisticateLoseLives(-statistics.n_lives_loss);
        }
        if (quarn::kernel::log.available())
            quarn::kernel::log->Info(
                "IF_PLAYER_COMPLETE_LEVELS_WITHOUT_LIFE_LOSS. Lost lives - %d, if counter - "
                "%d, amount counter - %d",
                statistics.n_lives_loss, counter, event.if_data.amount);
        break;
    case IF_PLAYER_COMPLETE_LEVELS_WITHOUT_BONUS_USE:
        // A level in which no bonus was gained and none is ready gave the player nothing to hold
        // back, so it ends the run instead of extending it.
        if (statistics.bonus_gains.empty() && ReadyBonuses() == 0)
            counter = 0;
        else
            counter = statistics.bonus_uses.empty() ? Add(counter, 1) : 0;
        break;
    case IF_PLAYER_COMPLETE_LEVELS_WITHOUT_TIME_ALERT:
        counter = statistics.was_time_alert ? 0 : Add(counter, 1);
        break;
    default:
        return false;
    }
    return counter >= event.if_data.amount;
}

bool CUserEventDepot::EnterShop(UserEventData& event)
{
    return event.if_data.type == IF_GAME_SHOP_ENTER;
}

bool CUserEventDepot::EnterConstructionPuzzle(UserEventData&)
{
    return false;
}

bool CUserEventDepot::SolvePlan(UserEventData& event, const std::string&)
{
    if (event.if_data.type != IF_PLAYER_SOLVE_PLAN)
        return false;
    event.if_counter = Add(event.if_counter, 1);
    return event.if_counter >= event.if_data.amount;
}

// One condition waits for a particular building and fires on its id at once; the other counts
// buildings of any id, starting from 0 at each level start.
bool CUserEventDepot::BuiltConstruction(UserEventData& event, const std::string& id)
{
    if (event.if_data.type == IF_PLAYER_BUILT_CONSTRUCTION)
        return id == event.if_data.str_id;
    if (event.if_data.type != IF_PLAYER_MAKE_BUILT_SERIE)
        return false;
    event.if_counter = Add(event.if_counter, 1);
    return event.if_counter >= event.if_data.amount;
}

// Neither the building nor the upgrade reached matters here; each reported upgrade adds 1, even if
// it concerns the same building again.
bool CUserEventDepot::UpgradeConstruction(UserEventData& event, const std::string&, std::uint32_t)
{
    if (event.if_data.type != IF_PLAYER_UPGRADE_CONSTRUCTION)
        return false;
    event.if_counter = Add(event.if_counter, 1);
    return event.if_counter >= event.if_data.amount;
}

bool CUserEventDepot::FinishEpisode(UserEventData& event)
{
    if (event.if_data.type != IF_PLAYER_COMPLETE_EPISODES)
        return false;
    event.if_counter = Add(event.if_counter, 1);
    return event.if_counter >= event.if_data.amount;
}

bool CUserEventDepot::TimePass(UserEventData& event)
{
    if (event.if_data.type != IF_PLAYER_SESSION_TIME || !data::user.avail())
        return false;
    // The timer value is scaled to seconds, while amount is in minutes: an amount of 5 is met when
    // the timer reads 300000. Multiplying by 60.0 keeps the product out of int range limits.
    const double seconds = data::user->_session_timer.time() * 0.001;
    return seconds >= event.if_data.amount * 60.0;
}

// Unlike the other counting tests, it asks for equality, so the condition holds at the click that
// reaches the amount and not at later ones.
bool CUserEventDepot::ClickGameButton(UserEventData& event)
{
    if (event.if_data.type != IF_PLAYER_CLICK_GAME_BUTTON)
        return false;
    if (event.if_data.str_id == k_more_games_button && data::user.avail()) {
        // The lasting count belongs to the user, and if_counter is only a copy of it, so clearing
        // the rule's progress does not restart the count. The min keeps a very large unsigned
        // count from turning negative.
        std::uint32_t& clicks = data::user->_more_games_clicked_count;
        ++clicks;
        event.if_counter = static_cast<int>(std::min<std::uint32_t>(clicks, INT_MAX));
        if (event.if_counter == event.if_data.amount && quarn::os::ios.available())
            quarn::os::ios->AnalyticsLogEvent("MoreGamesReward");
    }
    // Comes after the count has been raised, so the saved profile includes this click.
    if (data::profiles.avail())
        data::profiles->SaveCurUser();
    return event.if_counter == event.if_data.amount;
}

// Fires a rule: marks it acquired, then runs its active actions in slot order. It does not test
// the condition, which is what lets CheatStartEvent call it directly.
void CUserEventDepot::Then(UserEventData& event)
{
    event.is_acquired = true;
    for (int k = 0; k < k_user_event_then_slots; ++k) {
        UserEventThenData& action = event.then_data[k];
        if (action.type == THEN_UNKNOWN || !action.is_active)
            continue;
        // Cleared before the action runs, because a queued hint is broadcast at once and an
        // observer may call RenounceHint, which sets the flag again. Clearing it afterwards would
        // undo that.
        action.is_active = false;
        RunAction(event, k);
    }
}

// Carries out one action. Without a user the actions that need one do nothing, yet Then has
// already switched them off, so they are not tried again later.
void CUserEventDepot::RunAction(UserEventData& event, int index)
{
    const UserEventThenData& action = event.then_data[index];
    CUser* user = data::user.get();
    switch (action.type) {
    case THEN_SHOW_HINT:
        QueueHint(event, index, UEHK_HINT);
        break;
    case THEN_SHOW_TUTORIAL:
        QueueHint(event, index, UEHK_TUTORIAL);
        break;
    case THEN_PLAYER_ADD_TROPHY:
        if (user)
            user->AcquireTrophy(action.str_id, Now());
        break;
    case THEN_PLAYER_ADD_GAME_CENTER_TROPHY:
        if (user)
            user->AcquireGameCenterTrophy(action.str_id, Now());
        break;
    case THEN_PLAYER_ADD_RESOURCE:
        if (user)
            user->IncreaseResource(static_cast<ResourceType>(action.int_id), action.amount);
        break;
    case THEN_PLAYER_ADD_RESOURCE_PER_LEVEL:
    case THEN_GAME_CHANGE_CHIP_WEIGHT:
        event.AddThenData(action);
        break;
    case THEN_CITY_UPGRADE_BUILDING:
        // Only a building the user has bought can be upgraded. The user's record is changed first
        // and the city follows if it is loaded, so the upgrade is kept even with no city present.
        if (user && user->IsConstructionBought(action.str_id)) {
            user->SetConstructionUpgrade(action.str_id, action.upgrade);
            if (data::city.avail())
                data::city->UpgradeConstruction(action.str_id, action.upgrade, false);
        }
        break;
    case THEN_GAME_MODE_AVAILABLE:
        if (user && action.str_id == "tourney")
            user->_trn_is_enabled = true;
        else if (user && action.str_id == "blitz")
            user->_blz_is_enabled = true;
        break;
    case THEN_USER_EVENT_AVAILABLE:
        // Unlocking changes only whether the named rules can take part; their own conditions still
        // have to be met.
        for (const std::string& id : SplitIds(action.str_id))
            MakeAvailable(id, action.available);
        break;
    default:
        break;
    }
}

// Copies what a dialog needs from the action and remembers the rule's id and action slot, so that
// RenounceHint can find the way back to them.
void CUserEventDepot::QueueHint(const UserEventData& event, int then_index, int kind)
{
    const UserEventThenData& action = event.then_data[then_index];
    auto hint = std::make_shared<UserEventHintData>();
    hint->kind = kind;
    hint->dialog_type = static_cast<UserEventHintDialogType>(action.int_id);
    hint->page = action.page;
    hint->offset = action.offset;
    hint->delay = action.delay;
    // Points into _events instead of copying, so the hint is valid only while that list is neither
    // reloaded nor resized.
    hint->if_data = &event.if_data;
    hint->event_id = event.id;
    hint->then_index = then_index;

    // Reuses the first free slot and never moves the others, since a slot number already broadcast
    // must keep its meaning. With hints in slots 0 and 2, the new one takes slot 1; with no gap it
    // goes at the end.
    const auto empty = std::find(_hints.begin(), _hints.end(), nullptr);
    // Worked out before push_back, which may move the storage and leave the iterator unusable.
    const auto slot = static_cast<std::uint32_t>(empty - _hints.begin());
    if (empty == _hints.end())
        _hints.push_back(std::move(hint));
    else
        *empty = std::move(hint);
    // Sent last, so an observer that asks for the slot during the broadcast finds the hint already
    // there.
    if (quarn::engine::observers.available())
        quarn::engine::observers->Broadcast(k_event_hint_queued, quarn::core::param(static_cast<int>(slot)),
            quarn::core::param(action.scene));
}

// The pointer leads into _events and lasts until the rules are loaded again. An unknown id gives
// null, which callers have to check.
UserEventData* CUserEventDepot::FindEvent(const std::string& id)
{
    const auto found = _event_index.find(id);
    return found == _event_index.end() ? nullptr : &_events[found->second];
}

// Category 0 means "none" in the table of conditions, so it is refused along with anything outside
// the array.
bool CUserEventDepot::IsProcessable(int category) const
{
    return category > 0 && category < k_type_count && _type_processable[category];
}

// Can only raise flags, never lower them, because another rule may still need the category.
// Lowering is left to ResetEventsProcessablity, which starts from all false.
void CUserEventDepot::UpdateEventProcessability(const UserEventData& event)
{
    if (!event.is_available || event.is_acquired)
        return;
    const IfLayout& row = _s_if_layout[event.if_data.type];
    // IF_UNKNOWN and IF_TEST have 0 in the first column; the check keeps them from marking
    // category 0. The table fills two columns at most, so the last two need no look.
    if (event.if_data.type > IF_TEST)
        _type_processable[row.categories[0]] = true;
    if (row.categories[1] != 0)
        _type_processable[row.categories[1]] = true;
}

// An id without a rule is ignored, so a settings file may name one that is absent. Progress and
// the acquired mark stay as they are.
void CUserEventDepot::MakeAvailable(const std::string& id, bool available)
{
    if (UserEventData* event = FindEvent(id)) {
        event->is_available = available;
        UpdateEventProcessability(*event);
    }
}

void CUserEventDepot::CheatStartEvent(const std::string& id)
{
    UserEventData* event = FindEvent(id);
    if (!event || event->is_acquired)
        return;
    event->is_available = true;
    // Must come before Then, which marks the rule acquired; after that this call would return at
    // once.
    UpdateEventProcessability(*event);
    Then(*event);
}

// Treats rules by lifespan. Game rules of this mode or of "any" go back to their loaded defaults,
// including availability and spent actions. Profile rules must match the mode exactly and lose
// only their progress, and only if not yet acquired, so a reward once earned is not given again.
void CUserEventDepot::ResetGameMode(int mode)
{
    for (std::size_t i = 0; i < _events.size(); ++i) {
        UserEventData& event = _events[i];
        if (event.lifespan == UEL_GAME && (event.mode == mode || event.mode == GM_NONE)) {
            event = _default_events[i];
        } else if (event.lifespan == UEL_PROFILE && event.mode == mode && !event.is_acquired) {
            event.if_counter = 0;
            event.if_condition = false;
            event.if_times.clear();
        }
    }
    // Restored defaults may have changed which rules are available or acquired, so the flags are
    // rebuilt once the loop is done.
    ResetEventsProcessablity();
    // Queued hints are dropped whatever mode their rule belongs to. The slots themselves remain
    // and QueueHint fills them again.
    for (std::shared_ptr<UserEventHintData>& hint : _hints)
        hint.reset();
}

// Rebuilds the flags from nothing, which also lowers those whose rules are all locked or acquired.
void CUserEventDepot::ResetEventsProcessablity()
{
    std::fill(std::begin(_type_processable), std::end(_type_processable), false);
    for (const UserEventData& event : _events)
        UpdateEventProcessability(event);
}

// Collects the progress of the same game rules that ResetGameMode would restore, so a saved game
// can carry it. Only fields that change in play are copied; conditions and actions come from the
// settings file again.
void CUserEventDepot::CreateShapshot(int mode, std::vector<UserEventStateData>& out) const
{
    out.clear();
    for (const UserEventData& event : _events) {
        if (event.lifespan != UEL_GAME || (event.mode != mode && event.mode != GM_NONE))
            continue;
        UserEventStateData state;
        state.id = event.id;
        state.is_available = event.is_available;
        state.is_acquired = event.is_acquired;
        state.if_counter = event.if_counter;
        state.if_condition = event.if_condition;
        state.if_times = event.if_times;
        for (int k = 0; k < k_user_event_then_slots; ++k)
            state.then_active[k] = event.then_data[k].is_active;
        out.push_back(std::move(state));
    }
}

// Matches by id, not by position, so reordering the settings file does not mix up progress. States
// whose rule is gone are skipped, and rules without a state keep what they have.
void CUserEventDepot::ApplyShapshot(const std::vector<UserEventStateData>& states)
{
    for (const UserEventStateData& state : states) {
        UserEventData* event = FindEvent(state.id);
        if (!event)
            continue;
        event->is_available = state.is_available;
        event->is_acquired = state.is_acquired;
        event->if_counter = state.if_counter;
        event->if_condition = state.if_condition;
        event->if_times = state.if_times;
        for (int k = 0; k < k_user_event_then_slots; ++k)
            event->then_data[k].is_active = state.then_active[k];
    }
}

// Never fails: a bad or empty slot yields the shared empty hint. A reference to a real hint is
// good only until its slot is cleared or the hints are reset.
const UserEventHintData& CUserEventDepot::GetHintToShow(std::uint32_t slot) const
{
    if (slot >= _hints.size() || !_hints[slot])
        return _s_empty_hint_data;
    return *_hints[slot];
}

// Empties the slot but does not remove it, because erasing would shift the numbers of the hints
// behind it.
void CUserEventDepot::ClearHintToShow(std::uint32_t slot)
{
    if (slot < _hints.size())
        _hints[slot].reset();
}

// Gives a hint back as if it had not been shown: its action is switched on again and the rule must
// meet its condition anew. Other actions of the rule stay spent, so a resource granted along with
// the hint is not granted twice. The slot itself is not emptied here.
void CUserEventDepot::RenounceHint(std::uint32_t slot)
{
    if (slot >= _hints.size() || !_hints[slot])
        return;
    const UserEventHintData& hint = *_hints[slot];
    UserEventData* event = FindEvent(hint.event_id);
    if (!event)
        return;
    if (hint.then_index >= 0 && hint.then_index < k_user_event_then_slots)
        event->then_data[hint.then_index].is_active = true;
    event->is_acquired = false;
    event->if_counter = 0;
    event->if_condition = false;
    event->if_times.clear();
    // Its category may have gone quiet once every event in it was done.
    UpdateEventProcessability(*event);
}

// Switches off tutorial actions in rules not yet acquired. A rule with another active action stays
// open and can still fire for that one; a rule with nothing left to run is closed as acquired,
// though its actions never ran.
void CUserEventDepot::SkipTutorial()
{
    for (UserEventData& event : _events) {
        if (event.is_acquired)
            continue;
        bool pending = false;
        for (UserEventThenData& action : event.then_data) {
            if (action.type == THEN_SHOW_TUTORIAL)
                action.is_active = false;
            pending = pending || action.is_active;
        }
        if (!pending)
            event.is_acquired = true;
    }
    // Tutorials already queued are overwritten with the empty hint instead of being reset, so the
    // slot stays taken and QueueHint cannot hand it out until it is cleared.
    for (std::shared_ptr<UserEventHintData>& hint : _hints) {
        if (hint && hint->kind == UEHK_TUTORIAL)
            hint = std::make_shared<UserEventHintData>(_s_empty_hint_data);
    }
}

int CUserEventDepot::GetGameMode()
{
    return data::CurrentGameMode();
}

// Returns k_none when there is no user or no game mode is chosen, so callers must tell that value
// from a real level.
std::uint32_t CUserEventDepot::GetGameLevel()
{
    if (!data::user.avail() || data::user->_game_mode == GM_NONE)
        return k_none;
    return data::user->GetLevel(GM_NONE, BD_NONE);
}

// Looks at the whole rule behind the hint, not just the action that queued it, so a hint counts
// when a sibling action grants a trophy.
bool CUserEventDepot::ShowsTrophy(const UserEventHintData& hint) const
{
    const auto found = _event_index.find(hint.event_id);
    if (hint.kind == UEHK_EMPTY || found == _event_index.end())
        return false;
    for (const UserEventThenData& action : _events[found->second].then_data) {
        if (action.type == THEN_PLAYER_ADD_TROPHY || action.type == THEN_PLAYER_ADD_GAME_CENTER_TROPHY)
            return true;
    }
    return false;
}

// Finds the Game Center trophies tied to an ordinary one by looking for rules that grant both.
// Results are added to what out already holds, and an id can appear more than once if several
// rules pair the same trophies.
void CUserEventDepot::AppendGameCenterTrophies(
    const std::string& trophy_id, std::vector<std::string>& out) const
{
    for (const UserEventData& event : _events) {
        for (const UserEventThenData& trophy : event.then_data) {
            if (trophy.type != THEN_PLAYER_ADD_TROPHY || trophy.str_id != trophy_id)
                continue;
            for (const UserEventThenData& action : event.then_data) {
                if (action.type == THEN_PLAYER_ADD_GAME_CENTER_TROPHY)
                    out.push_back(action.str_id);
            }
        }
    }
}
