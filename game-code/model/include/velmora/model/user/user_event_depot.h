#pragma once

#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_hint_data.h"
#include "velmora/model/user/user_event_state_data.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LevelPlayStatistics;
struct GameMoveStatistics;

namespace quarn {
class CXmlNode;
}

// The rules of "settings/user_events.xml": when the player has done something,
// do something (hints and tutorials, trophies, gifts, opening modes, city
// upgrades, enabling further rules). Each event has one condition and up to
// five actions. The game reports what happens through one hook per kind of
// happening (a processing category); a hook tests the events registered in its
// category that are available, not done, and in the current mode and level
// range, and runs the actions of those whose condition holds, marking them done.
// Hints and tutorials wait in numbered slots, announced with observer event 100
// (slot, scene), until a scene shows them.
//
// A category with no waiting event costs one flag test.
class CUserEventDepot {
public:
    // The processing categories, each served by the test member of its name.
    enum ProcessingType : int {
        pt_start_level = 1,
        pt_show_move_hint = 2,
        pt_make_move = 3,
        pt_gain_resource = 4,
        pt_field_stable = 5,
        pt_time_fall = 6,
        pt_bonus_ready = 7,
        pt_finish_level = 8,
        pt_enter_shop = 9,
        pt_enter_construction_puzzle = 10,
        pt_solve_plan = 11,
        pt_built_construction = 12,
        pt_upgrade_construction = 13,
        pt_finish_episode = 14,
        pt_time_pass = 15,
        pt_click_game_button = 16,
    };
    static constexpr int k_type_count = 18;

    struct IfLayout {
        UserEventIfType type;
        const char* keyword;
        int categories[4]; // ProcessingType; 0 none
    };
    struct ThenLayout {
        UserEventThenType type;
        const char* keyword;
    };
    struct HintLayout {
        UserEventHintDialogType type;
        const char* keyword;
    };
    static const IfLayout _s_if_layout[k_user_event_if_count];
    static const ThenLayout _s_then_layout[k_user_event_then_count];
    static const HintLayout _s_hint_layout[k_user_event_hint_count];
    static const UserEventIfData _s_empty_if_data;
    static const UserEventHintData _s_empty_hint_data;
    static const char* const _s_file_name; // "settings/user_events.xml", before the device postfix

    // Loads the rules; a missing or unreadable file gives none.
    CUserEventDepot();
    CUserEventDepot(const CUserEventDepot&) = delete;
    CUserEventDepot& operator=(const CUserEventDepot&) = delete;

    // Reads the rules file afresh: every event in its loaded state, no hints.
    void LoadDefaultData();

    // Runs one category: every waiting event of it in mode and level range is
    // tested with test (args passed on), and done when it holds. The hooks
    // below are the usual way in; the game object runs TimePass this way.
    template <class... Params, class... Args>
    void Process(int category, bool (CUserEventDepot::*test)(UserEventData&, Params...), Args&... args);

    // The hooks. FinishLevel's tests work on one copy of the statistics that
    // they may change for the events after them, never on the caller's.
    void ProcessStartLevel(const LevelPlayStatistics& statistics);
    void ProcessShowMoveHint();
    void ProcessMakeMove(const GameMoveStatistics& move);
    // For a gain above 0.
    void ProcessGainResource(ResourceType type, int gain);
    void ProcessFieldStable(const LevelPlayStatistics& statistics);
    void ProcessTimeFall(const LevelPlayStatistics& statistics);
    void ProcessBonusReady(ResourceType type);
    void ProcessFinishLevel(const LevelPlayStatistics& statistics);
    void ProcessEnterShop();
    void ProcessEnterConstructionPuzzle();
    void ProcessSolvePlan(const std::string& id);
    void ProcessBuiltConstruction(const std::string& id);
    void ProcessUpgradeConstruction(const std::string& id, std::uint32_t upgrade);
    void ProcessFinishEpisode();
    void ProcessTimePass();
    void ProcessClickGameButton();
    // The board reports under these names: a move made, a move hint shown.
    void MakeMove(const GameMoveStatistics& move) { ProcessMakeMove(move); }
    void ShowMoveHint() { ProcessShowMoveHint(); }

    // The tests, one per category: true when the event's condition holds. They
    // may change the event's counter and times either way.
    bool StartLevel(UserEventData& event, const LevelPlayStatistics& statistics);
    bool ShowMoveHint(UserEventData& event);
    bool MakeMove(UserEventData& event, const GameMoveStatistics& move);
    bool GainResource(UserEventData& event, ResourceType type, int gain);
    bool FieldStable(UserEventData& event, const LevelPlayStatistics& statistics);
    bool TimeFall(UserEventData& event, const LevelPlayStatistics& statistics);
    bool BonusReady(UserEventData& event, ResourceType type);
    bool FinishLevel(UserEventData& event, LevelPlayStatistics& statistics);
    bool EnterShop(UserEventData& event);
    bool EnterConstructionPuzzle(UserEventData& event);
    bool SolvePlan(UserEventData& event, const std::string& id);
    bool BuiltConstruction(UserEventData& event, const std::string& id);
    bool UpgradeConstruction(UserEventData& event, const std::string& id, std::uint32_t upgrade);
    bool FinishEpisode(UserEventData& event);
    bool TimePass(UserEventData& event);
    bool ClickGameButton(UserEventData& event);

    // The event (the first of the id) becomes available or not, and its
    // categories are looked at again; an unknown id does nothing.
    void MakeAvailable(const std::string& id, bool available);
    // Debug: a waiting or dormant event that is not done runs its actions now.
    void CheatStartEvent(const std::string& id);
    // At the start of an adventure: "game" events of the mode (or of any mode)
    // go back to their loaded state, waiting "profile" events of the mode start
    // counting afresh; then every category is looked at again and every hint
    // slot emptied.
    void ResetGameMode(int mode);
    // Each category's flag: some event of it is available and not done.
    void ResetEventsProcessablity();
    // The state of every "game" event of the mode (or of any mode), in event order.
    void CreateShapshot(int mode, std::vector<UserEventStateData>& out) const;
    // Each known id's event takes its saved state (the flags are not looked at again).
    void ApplyShapshot(const std::vector<UserEventStateData>& states);

    // The slot's hint; the empty hint for an empty or absent slot.
    const UserEventHintData& GetHintToShow(std::uint32_t slot) const;
    // True when the hint's rule grants a trophy or a game-centre achievement:
    // its box shows the trophy won. False for the empty hint.
    bool ShowsTrophy(const UserEventHintData& hint) const;
    std::uint32_t GetHintSlotCount() const { return static_cast<std::uint32_t>(_hints.size()); }
    // Empties the slot; the slots keep their number.
    void ClearHintToShow(std::uint32_t slot);
    // The hint was not seen: its action is pending again and its event waits afresh.
    void RenounceHint(std::uint32_t slot);
    // The player skips the tutorials: no tutorial action stays pending, and the
    // queued tutorials become empty hints the scenes pass over.
    void SkipTutorial();

    // The player's current mode and that mode's level (-1 without a mode).
    static int GetGameMode();
    static std::uint32_t GetGameLevel();

    // Runs the event's pending actions in order, marking it done first.
    void Then(UserEventData& event);

    // The game-centre achievements that the rules grant with the trophy: for
    // every event with an action granting it, the ids of that event's
    // game-centre actions, appended in action order.
    void AppendGameCenterTrophies(const std::string& trophy_id, std::vector<std::string>& out) const;

    // The events in file order (loaded state and live state).
    const std::vector<UserEventData>& GetDefaultEvents() const { return _default_events; }
    const std::vector<UserEventData>& GetEvents() const { return _events; }
    // The live event of the id; null when none.
    UserEventData* FindEvent(const std::string& id);
    bool IsProcessable(int category) const;

    template <class Archive> friend void serialize(Archive&, CUserEventDepot&, const unsigned int);

private:
    // Raises the flags of the event's first two categories when it is waiting.
    void UpdateEventProcessability(const UserEventData& event);
    void QueueHint(const UserEventData& event, int then_index, int kind);
    void RunAction(UserEventData& event, int index);
    // The IN_TIME conditions: appends the time and drops the times too old.
    static bool CountInTime(UserEventData& event, float time);
    void ReadEvent(const quarn::CXmlNode& node);

    std::vector<UserEventData> _default_events;
    std::vector<UserEventData> _events;
    std::map<std::string, std::uint32_t> _event_index;
    std::vector<std::uint32_t> _type_events[k_type_count];
    bool _type_processable[k_type_count] = {};
    std::vector<std::shared_ptr<UserEventHintData>> _hints;
};

template <class... Params, class... Args>
void CUserEventDepot::Process(
    int category, bool (CUserEventDepot::*test)(UserEventData&, Params...), Args&... args)
{
    if (category <= 0 || category >= k_type_count || !_type_processable[category])
        return;
    const int mode = GetGameMode();
    const std::uint32_t level = GetGameLevel();
    _type_processable[category] = false;
    // Actions may run other categories, this one too; they change events but
    // never the lists or the number of events.
    const std::vector<std::uint32_t>& indices = _type_events[category];
    for (std::size_t i = 0; i < indices.size(); ++i) {
        UserEventData& event = _events[indices[i]];
        if (!event.is_available || event.is_acquired)
            continue;
        _type_processable[category] = true;
        if (event.mode != GM_NONE && event.mode != mode)
            continue;
        if (event.from_level != 0 && level < event.from_level)
            continue;
        if (event.to_level != 0 && level > event.to_level)
            continue;
        if ((this->*test)(event, args...))
            Then(event);
    }
}
