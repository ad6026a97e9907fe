/*
 * Shows the state of a blitz run: the difficulty name, the cup earned by the number of wins and
 * the place in the records. StartBlitz sets the cup for a run silently, while UpdateCup compares
 * the new cup id with the one shown and plays the changing effect if they differ. The place is
 * worked out again after each widget update, but written to its label only when it moves. Debug
 * keys step _wins and the cup without touching the user's data.
 */
#include "velmora/scenes/common/panels/blitz_top_panel.h"

#include "quarn/core/param.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_indicator.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/objects/label.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/debug_key_event.h"
#include "velmora/scenes/common/minutes_and_seconds.h"

namespace {

constexpr int k_key_particles = 62;
constexpr int k_key_cup_up = 199;
constexpr int k_key_cup_down = 207;
constexpr std::uint32_t k_debug_max_wins = 200;
const char* const k_no_cup_page = "NONE";
const char* const k_blitz_top_indi_ids[] = { "ID_RESOURCE_4", "ID_LEVEL" };

// The player's current difficulty when it is one of the three; 0 otherwise.
int CurrentDifficulty()
{
    if (!data::user.avail())
        return 0;
    const int difficulty = data::user->_blz_difficulty;
    return difficulty >= BD_EASY && difficulty <= BD_HARD ? difficulty : 0;
}

std::uint32_t RunWins()
{
    const int difficulty = CurrentDifficulty();
    // Zero from CurrentDifficulty means no usable difficulty, so _blz_data is indexed only with a
    // value already checked against the range.
    return difficulty ? data::user->_blz_data[difficulty].n_wins : 0;
}

std::string CupOf(std::uint32_t wins)
{
    return data::game::blitz.avail() ? data::game::blitz->GetCupId(wins) : std::string();
}

bool KeyPressed(int code)
{
    return quarn::kernel::keyboard->IsPressed(static_cast<quarn::key::KeyType>(code));
}

} // namespace

CBlitzTopPanel::CBlitzTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : AGameTopPanel(node, receiver)
    , AObserver(k_debug_key_event)
    , _cups(FindAs<quarn::CGuiPageControl>(*this, "ID_CUPS"))
    , _difficulty_names(node.SelectFirstNode("Settings"))
    , _place_label(GetWidget<quarn::CGuiLabel>("ID_PLACE"))
    , _cup_changing(FindAs<quarn::CGuiEmitter>(*this, "ID_CUP_CHANGING"))
{
    if (_cups)
        _cups->SelectPage(k_no_cup_page);
    if (_place_label)
        _place_label->GetLabel().SetParam(static_cast<int>(_place) + 1);
    if (_cup_changing)
        _cup_changing->Kill();
}

CBlitzTopPanel::~CBlitzTopPanel() = default;

// _cup_id keeps an empty id as it is, while the page control gets NONE. UpdateCup can therefore
// compare it directly with the result of CupOf.
void CBlitzTopPanel::SetCup(const std::string& cup)
{
    _cup_id = cup;
    if (_cups)
        _cups->SelectPage(cup.empty() ? std::string(k_no_cup_page) : cup);
}

void CBlitzTopPanel::StartBlitz()
{
    if (!data::user.avail())
        return;
    if (const auto difficulty = GetWidget<quarn::CGuiLabel>("ID_BLITZ_DIFFICULTY"))
        difficulty->GetLabel().SetParam(_difficulty_names.Get(data::user->_blz_difficulty));
    std::uint32_t wins = RunWins();
    // A saved run resumed in the middle of its level has not won that level yet.
    if (CurrentDifficulty() && data::user->GetLevel(GM_BLITZ, 0) == wins
        && data::user->HasPlayingLevel(GM_BLITZ, 0))
        wins -= 1;
    SetCup(CupOf(wins));
}

// _wins is refreshed even when the cup stays the same, because StepCup counts on from it.
void CBlitzTopPanel::UpdateCup()
{
    _wins = RunWins();
    const std::string cup = CupOf(_wins);
    if (cup != _cup_id) {
        SetCup(cup);
        ReviveChanging();
    }
}

void CBlitzTopPanel::FinishWinding()
{
    for (const char* id : k_blitz_top_indi_ids) {
        const auto indicator = FindAs<quarn::CGuiIndicator>(*this, id);
        if (!indicator)
            continue;
        // The update with no time passed must come before the state is read, so that winding is
        // finished on the state current after it.
        indicator->Update(0.0f);
        if (indicator->GetCurrentState())
            indicator->GetCurrentState()->FinishWinding();
    }
}

void CBlitzTopPanel::DoOpen()
{
    AGameTopPanel::DoOpen();
    _danger_time_scale = 1.0f;
    if (data::game::blitz.avail()) {
        // The base class multiplies its danger end time by this ratio. Maximum times of 90 for
        // index 0 and 60 for BD_HARD give 1.5; a zero BD_HARD time leaves the scale at 1.
        const float hard = data::game::blitz->GetMaxTime(BD_HARD);
        if (hard != 0.0f)
            _danger_time_scale = data::game::blitz->GetMaxTime(0) / hard;
    }
    FinishWinding();
}

bool CBlitzTopPanel::DoUpdateAfterWidgets(float)
{
    std::uint32_t place = 0;
    const int difficulty = CurrentDifficulty();
    // A non-zero difficulty also proves that the user is available. The place counts from 0 and
    // the label from 1, so without a difficulty or records the label shows 1.
    if (difficulty && data::hiscores.avail())
        place = data::hiscores->GetBlitzRecordPos(difficulty, RunWins(), data::user->GetScore(GM_BLITZ, 0));
    if (place != _place) {
        _place = place;
        if (_place_label)
            _place_label->GetLabel().SetParam(static_cast<int>(_place) + 1);
    }
    return true;
}

void CBlitzTopPanel::ReviveChanging()
{
    if (_cup_changing)
        _cup_changing->Revive(false);
}

// Walks _wins one at a time until the cup id differs. If the next cup begins at 10 wins, a step up
// from 7 stops at 10. Reaching 0 or k_debug_max_wins first leaves the cup shown unchanged, though
// _wins has moved.
void CBlitzTopPanel::StepCup(int step)
{
    const std::string from = CupOf(_wins);
    std::string cup = from;
    while (cup == from) {
        if (step > 0 ? _wins >= k_debug_max_wins : _wins == 0)
            return;
        _wins = step > 0 ? _wins + 1 : _wins - 1;
        cup = CupOf(_wins);
    }
    SetCup(cup);
    ReviveChanging();
}

void CBlitzTopPanel::OnEvent(int id, const quarn::core::param&, const quarn::core::param&)
{
    // KeyPressed relies on the keyboard test made here. The event's arguments are ignored: the
    // event only prompts a look at the keyboard.
    if (id != k_debug_key_event || !IsOpen() || !quarn::kernel::keyboard.available())
        return;
    if (KeyPressed(k_key_particles))
        ReviveChanging();
    if (KeyPressed(k_key_cup_up))
        StepCup(1);
    else if (KeyPressed(k_key_cup_down))
        StepCup(-1);
}
