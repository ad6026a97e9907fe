/*
 * Puts a playable board into a scene: a game field, the chips that fly off it and a bonus bar,
 * with two text lines above. StartLevel loads a level into the field and sets its clock. Update
 * then runs that clock, waits out a finished level's result and calls StartLevel again, so play
 * goes on without outside help. The field reaches back through the scene interface for positions,
 * extra time and chip flights. The time left lives in the field's statistics, while the time
 * played is also pushed to CLevelTime.
 */
#include "velmora/board/board_host.h"

#include "quarn/core/frame_due.h"
#include "quarn/gui/scene.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/label.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "velmora/board/bonus_bar.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/board/gamefield/flying_chip.h"
#include "velmora/board/gamefield/flying_chips_widget.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/board/level_time.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/widgets/analytics_utils.h"

#include <algorithm>

using namespace quarn;

namespace {

const char* const k_particle_script = "settings/particles_game.xml";
// A won or lost level stays on the screen this long before the next one.
constexpr float k_result_pause = 2.0f;

} // namespace

CBoardHost::CBoardHost(AScene& scene, bool owns_game_data)
    : _owns_game_data(owns_game_data)
{
    if (_owns_game_data) {
        // The named value the rules variant reads, as the game's start-up makes it.
        if (engine::values.available() && !engine::values->Find("vlm1"))
            engine::values->Create("vlm1", core::param(0));
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
    }
    ILocaleCache* locale = engine::rm::locale_cache.get();
    _score = std::make_shared<CLabel>("", locale->GetStyle("caption"), 256.0f, 40.0f, 640.0f, 30.0f, 0.0f);
    _goal = std::make_shared<CLabel>("", locale->GetStyle("caption"), 256.0f, 70.0f, 640.0f, 30.0f, 0.0f);
    // The count returned here is worked off in Update, one file per call: a count of 3 leads to
    // UseScriptContinue with 1, 2 and 3.
    if (engine::particles::magic.available())
        _particle_files = engine::particles::magic->UseScriptStart(k_particle_script);

    // The field must exist before the bonus bar, which takes it. The two labels are not attached
    // to the scene, so Update and Render drive them by hand.
    _field = std::make_shared<CGameField>(this);
    _flights = std::make_shared<CFlyingChipsWidget>(20);
    _bonus_bar = std::make_shared<CBonusBar>(_field, *this, 10);
    scene.AttachWidget(_field);
    scene.AttachWidget(_bonus_bar);
    scene.AttachWidget(_flights);
}

CBoardHost::~CBoardHost()
{
    // The board goes before the data it reads.
    _bonus_bar.reset();
    _flights.reset();
    _field.reset();
    CLevelTime::set(0);
    if (_owns_game_data)
        DestroyGameDataStages();
}

// Level numbers run on across the modes, and the first mode whose inclusive start-to-finish range
// holds the number wins. GM_NONE covers absent level data, 0, a number past the total and one in
// no range.
int CBoardHost::ModeOfLevel(std::uint32_t level)
{
    if (!data::game::common.avail())
        return GM_NONE;
    const CGameCommonDepot& common = *data::game::common;
    if (level < 1 || level > static_cast<std::uint32_t>(common._total_levels))
        return GM_NONE;
    for (int mode = GM_ADVENTURE; mode < k_game_mode_count; ++mode) {
        if (static_cast<int>(level) >= common._start_level[mode]
            && static_cast<int>(level) <= common._finish_level[mode])
            return mode;
    }
    return GM_NONE;
}

std::string CBoardHost::NoLevelText(std::uint32_t level)
{
    const int total = data::game::common.avail() ? data::game::common->_total_levels : 0;
    return "there is no level " + std::to_string(level) + "; the levels run from 1 to "
        + std::to_string(total) + ".";
}

// Does nothing once a level is present, so a repeated call doesn't restart play.
void CBoardHost::StartCurrentLevel()
{
    if (HasLevel() || !data::user.avail())
        return;
    // A profile's level out of the shipped range starts the adventure over.
    std::uint32_t level = data::user->GetLevel(GM_ADVENTURE, BD_NONE);
    if (ModeOfLevel(level) != GM_ADVENTURE)
        level = static_cast<std::uint32_t>(data::game::common->_start_level[GM_ADVENTURE]);
    StartLevel(level);
}

// The number is checked before anything is stored, so a refused level leaves the current one as it
// was.
bool CBoardHost::StartLevel(std::uint32_t level)
{
    const int mode = ModeOfLevel(level);
    if (mode == GM_NONE) {
        if (kernel::log.available())
            kernel::log->Error("Error: %s", NoLevelText(level).c_str());
        return false;
    }
    _level = level;
    _mode = mode;
    if (kernel::log.available())
        kernel::log->Info("Board: playing level %s.", analytics_utils::LevelToString(mode, level).c_str());
    // Update only ever adds to this wait; a leftover value would cut short the pause after the
    // next result.
    _result_wait = 0.0f;
    data::user->SetGameMode(mode, mode == GM_BLITZ ? BD_EASY : BD_NONE);
    // Only adventure levels are written to the profile, so playing another mode doesn't move the
    // level StartCurrentLevel picks up.
    if (mode == GM_ADVENTURE)
        data::user->SetLevel(level, GM_ADVENTURE, BD_NONE);
    if (_owns_game_data)
        ChargeEveryBonus();
    const std::string name = data::game::common->GetLevelFileName(level, mode);
    const CXmlFile document(name.c_str(), CXmlFile::file_name);
    // Mode and level are packed into one number: mode 2 with level 45 gives 2045. The pairs stay
    // distinct only while level numbers are below 1000.
    _field->LoadLevel(document.SelectFirstNode("Level"), nullptr, mode * 1000 + static_cast<int>(level));
    LevelPlayStatistics& statistics = _field->Statistics();
    statistics.time_max = data::game::level.avail() ? data::game::level->_play_time : 0.0f;
    statistics.time_left = statistics.time_max;
    CLevelTime::set(0);
    _field->OpenEx();
    return true;
}

void CBoardHost::ChargeEveryBonus() const
{
    CUser& user = *data::user;
    for (std::uint32_t bonus = 0; bonus < k_bonus_count; ++bonus) {
        const ResourceType type = RT_BONUS_FIRST + bonus;
        // The stock is raised by what is missing, not set: with a maximum of 5 and 2 held, 3 are
        // added.
        int min = 0;
        int max = 0;
        user.GetResourceRange(type, min, max);
        user.SetResourceAvailable(type);
        user.IncreaseResource(type, max - user.GetResource(type));
    }
}

// Time stands still while the field is closed, once it has a result or finish code, and while a
// bonus is at work.
bool CBoardHost::IsClockRunning() const
{
    return _field->IsOpen() && _field->GetResult() == 0 && _field->GetFinishCode() == CGameField::LFT_NONE
        && !_field->Bonuses().HasActiveBonuses();
}

void CBoardHost::Update(float dt)
{
    if (!HasLevel())
        return;
    if (_particle_files_loaded < _particle_files && engine::particles::magic.available())
        engine::particles::magic->UseScriptContinue(++_particle_files_loaded);

    LevelPlayStatistics& statistics = _field->Statistics();
    if (IsClockRunning()) {
        // These two are not mirror images: AddLevelTime raises only time_left, so time remains the
        // real play time. CLevelTime gets it in milliseconds, 12.5 s as 12500.
        statistics.time += dt;
        statistics.time_left = std::max(0.0f, statistics.time_left - dt);
        CLevelTime::set(static_cast<std::uint32_t>(statistics.time * 1000.0f));
    } else if (_field->GetResult() != 0) {
        _result_wait += dt;
        if (_result_wait >= k_result_pause) {
            const bool won = _field->GetResult() == CGameField::k_result_completed;
            const CGameCommonDepot& common = *data::game::common;
            const auto start = static_cast<std::uint32_t>(common._start_level[_mode]);
            // A win moves on within the mode and wraps at its end: with start 101 and 50 levels,
            // 120 leads to 121 and 150 back to 101. A loss replays the same level.
            StartLevel(won ? start + (_level - start + 1) % common.GetLevelsCount(_mode) : _level);
        } else {
            // Asks for a frame when the pause runs out, so the next level starts on time even on a
            // still board.
            frame_due::within_seconds(k_result_pause - _result_wait);
        }
    }

    const int seconds = static_cast<int>(statistics.time_left);
    // The time shown ticks on a still board: its next second is due.
    if (IsClockRunning() && seconds > 0)
        frame_due::within_seconds(statistics.time_left - static_cast<float>(seconds));
    ShowText(*_score, _score_text,
        "Level " + std::to_string(_level) + "    Score " + std::to_string(data::user->GetResource(RT_SCORE))
            + "    Time " + std::to_string(seconds / 60) + (seconds % 60 < 10 ? ":0" : ":")
            + std::to_string(seconds % 60));
    // The counts are unsigned; capping the broken layers at the total keeps the difference from
    // wrapping to a huge number.
    const std::uint32_t left
        = statistics.n_puzzles - std::min(statistics.n_puzzles, statistics.n_puzzles_broke);
    std::string goal = "Puzzle layers left: " + std::to_string(left);
    if (_field->GetResult() == CGameField::k_result_completed)
        goal = "Level complete!";
    else if (_field->GetResult() == CGameField::k_result_failed)
        goal = "Out of time - try again";
    ShowText(*_goal, _goal_text, goal);
    _score->Update(dt);
    _goal->Update(dt);
}

void CBoardHost::ShowText(CLabel& label, std::string& shown, const std::string& text)
{
    // Laid out again only when the text changes.
    if (text == shown)
        return;
    shown = text;
    label.SetFormat(text.c_str());
}

void CBoardHost::Render()
{
    if (!HasLevel())
        return;
    _score->Render();
    _goal->Render();
}

core::point2<float> CBoardHost::GetResourceIndicatorPos(ResourceType)
{
    return { 512.0f, 40.0f };
}

core::point2<float> CBoardHost::GetTimeIndicatorPos()
{
    return { 760.0f, 40.0f };
}

void CBoardHost::AddLevelTime(float seconds)
{
    LevelPlayStatistics& statistics = _field->Statistics();
    // Time is capped at the level's maximum, but at no less than one second, so a level with a
    // maximum of 0 can still gain some.
    statistics.time_left = std::min(statistics.time_left + seconds, std::max(statistics.time_max, 1.0f));
}

core::point2<float> CBoardHost::GetBonusIndicatorCenter(std::uint32_t index)
{
    // The centres lie in one column, 64 apart: index 0 is at y 160, index 3 at 352.
    return { 120.0f, 160.0f + 64.0f * static_cast<float>(index) };
}

void CBoardHost::StartChipFlight(const std::shared_ptr<CFlyingChip>& chip)
{
    _flights->StartFlight(chip);
}

int CBoardHost::GetFlyingResourceAmount(ResourceType type)
{
    return _flights->GetFlyingResourceAmount(type);
}

bool CBoardHost::HasFlyingChips()
{
    return !_flights->IsEmpty();
}
