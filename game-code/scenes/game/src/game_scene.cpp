/*
 * Runs the play screen: it starts or resumes the board of the profile's current mode, keeps its
 * clock, and turns clicks, hints and board results into moves between play, pause, help and result
 * boxes. DoInit builds the shared widgets, DoPreRun picks the mode's level record and dialogs and
 * requests the entry crossing, and DoPostRun stores a board still in play. During play DoUpdate
 * advances the clock, while DoUpdateAfterWidgets gathers a GameFrameInput, passes it to
 * DecideGameFrame and carries out the answer. Slower changes of state run as crossings through
 * _state, one at a time. _cur_level points into _levels, so a board must be saved before that
 * pointer moves on.
 */
#include "velmora/scenes/game/game_scene.h"

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/media.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/board/gamefield/flying_chips_widget.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/board/level_time.h"
#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_chips.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
#include "velmora/scenes/common/panels/extras_top_panel.h"
#include "velmora/scenes/common/panels/tourney_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/common/social_post.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_restart_dialog.h"
#include "velmora/scenes/game/dialogs/extras_game_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_try_again_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_cancel_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_fail_dialog.h"
#include "velmora/scenes/game/level_serialize.h"
#include "velmora/scenes/game/panels/bonus_game_panel.h"
#include "velmora/scenes/game/panels/time_game_panel.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/picture.h"
#include "velmora/widgets/screen_fader.h"

#include <algorithm>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>
#include <cmath>
#include <iterator>

using namespace quarn;

namespace {

const char* const k_game_file = "settings/scenes/game/game.xml";
const char* const k_backs_file = "settings/scenes/game/game_backs.xml";
const char* const k_backs_query = "//Backgrounds/Background";
const char* const k_particles_file = "settings/particles_game.xml";
constexpr float k_last_chance_time = 5.0f;
constexpr std::uint32_t k_game_sounds = 1;
// The debug keys, as scan codes.
constexpr int k_key_f7 = 0x41;
constexpr int k_key_f8 = 0x42;
constexpr int k_key_f9 = 0x43;

// The current tourney medal; "GV_TOURNEY_MEDAL" reports it.
int g_tourney_medal = 0;

// Copies the global medal into the game value and raises the changed flag only on a real
// difference, so an unchanged medal is not reported as a change.
void MedalUpdater(CGameValue& value)
{
    if (value._state != g_tourney_medal) {
        value._state = g_tourney_medal;
        value._changed |= CGameValue::changed_state;
    }
}

// Explains in the log why ChooseSlot turned a profile down. It only reports; sending the player
// back to the menu is left to DoPreRun.
void LogRefusal(const char* what, const std::string& value)
{
    if (kernel::log.available())
        kernel::log->Error(
            "Game scene: the profile's %s %s does not exist; back to the menu.", what, value.c_str());
}

void LogLevelEvent(const char* name)
{
    analytics_utils::LogEvent(name, { { "level", analytics_utils::CurrentLevel() } });
}

// Writes a clock reading into a named game value. It does nothing when the registry or the value
// is absent, so the clock runs without them.
void PublishTime(const char* name, float seconds)
{
    if (!engine::values.available())
        return;
    CGameValue* value = engine::values->Find(name);
    if (!value)
        return;
    // The type is tested before as_float is called, so a value holding another kind is overwritten
    // instead of being read as a float. An equal number leaves the changed flag alone.
    if (value->_value.type() != core::param::kind_float || value->_value.as_float() != seconds) {
        value->_value = core::param(seconds);
        value->_changed |= CGameValue::changed_value;
    }
    value->Update();
}

bool KeyPressed(key::KeyType key)
{
    return kernel::keyboard.available() && kernel::keyboard->IsPressed(key);
}

bool KeyHeld(key::KeyType key)
{
    return kernel::keyboard.available() && kernel::keyboard->IsHeld(key);
}

bool IsOpening(const AWidget* widget)
{
    return widget && widget->GetViewState() == view_opening;
}

void OpenWidget(AWidget* widget)
{
    if (widget)
        widget->Open();
}

void CloseWidget(AWidget* widget)
{
    if (widget)
        widget->Close();
}

// Makes one dialog from its XML node and records it twice: in the typed slot the crossings use and
// in the mode's list that DestroyModeDialogs detaches from. When the node is missing neither is
// touched, so the slot stays null and its users have to test it.
template <class Dialog>
void BuildDialog(const CXmlNode& dialogs, const char* name, std::shared_ptr<Dialog>& slot,
    std::vector<std::shared_ptr<CGuiDialogEx>>& built, CGameScene& scene)
{
    const CXmlNode node = dialogs.SelectFirstNode(name);
    // The mode dialogs' nodes come with the level outcomes; until then a mode
    // plays without the missing ones.
    if (!node.IsValid()) {
        if (kernel::log.available())
            kernel::log->Warning("Game scene: game.xml has no node %s; the dialog is left out.", name);
        return;
    }
    slot = std::make_shared<Dialog>(node, nullptr);
    scene.AttachWidget(slot);
    built.push_back(slot);
}

} // namespace

// The scene is made with plain new and nothing here holds it, so the caller has to take it over.
CGameScene* CGameScene::Create(const std::shared_ptr<CCommonDialogs>& dialogs)
{
    return new CGameScene(dialogs);
}

// Leaves _common_dialogs null, which is why the code below tests that pointer before using the
// pause, help, trophy or top panel widgets.
CGameScene::CGameScene()
    : CGameScene(nullptr)
{
}

// The records in _levels are reached through the ls_ indices, so their order here has to match
// those constants. The three blitz records must stay adjacent and rise from easy to hard, because
// ChooseSlot computes their index from the difficulty.
CGameScene::CGameScene(const std::shared_ptr<CCommonDialogs>& dialogs)
    : AScene("Game")
    , AObserver(k_event_debug_key, k_event_hint)
    , _levels { { GM_ADVENTURE, BD_NONE }, { GM_BLITZ, BD_EASY }, { GM_BLITZ, BD_NORMAL },
        { GM_BLITZ, BD_HARD }, { GM_TOURNEY, BD_NONE }, { GM_EXTRAS, BD_NONE } }
    , _common_dialogs(dialogs)
{
}

CGameScene::~CGameScene()
{
    Destroy();
}

// The medal is kept in one file-wide variable, so it can be asked for without a scene. It holds
// the result of the last tourney clock update.
int CGameScene::GetTourneyMedal()
{
    return g_tourney_medal;
}

// Writes the live board and its statistics into the record _cur_level points at. Without a record
// or a loaded board it leaves the old text as it is.
void CGameScene::SaveCurrentLevel()
{
    if (_cur_level && _field && _field->HasLevel())
        _field->SaveLevel(_cur_level->level, _cur_level->statistics);
}

// Builds what the modes have in common; the dialogs of modes other than adventure wait for
// DoPreRun. Widgets are attached from the background up to the faders, and DoDestroy detaches them
// in the opposite order.
bool CGameScene::DoInit()
{
    // Made before the graphics may have been; the scene covers the world.
    if (kernel::graphics.available())
        SetSize(static_cast<float>(kernel::graphics->GetWorldWidth()),
            static_cast<float>(kernel::graphics->GetWorldHeight()));
    const CXmlFile file(k_game_file, CXmlFile::file_name);
    const CXmlNode root = file.SelectFirstNode("Game");
    // The group is only remembered here. DoPreRun loads it on the first entry and puts back -1,
    // which stands for nothing left to load.
    _sounds_group = root.GetAttrAsInt("sounds_group", -1);
    _sound_theme.Load(root.SelectFirstNode("SoundTheme"));
    const CXmlNode settings = root.SelectFirstNode("Settings");
    _panel_delay_seconds = settings.GetAttrAsFloat("panels_after_field_open_delay", 0.0f);
    const CXmlNode mode_music = settings.SelectFirstNode("ModeMusic");
    // Indexed by the mode number, so the order must follow the mode constants. The empty first
    // entry fills index 0, which the loop from GM_ADVENTURE never reads.
    const char* const mode_names[] = { "", "adventure", "tourney", "blitz", "extras" };
    for (int mode = GM_ADVENTURE; mode <= GM_EXTRAS; ++mode)
        _mode_music[mode] = mode_music.GetAttrAsString(mode_names[mode], "");

    if (engine::values.available()) {
        engine::values->Create(
            "GV_TOURNEY_MEDAL", &MedalUpdater, core::param(3), core::param(0), core::param(3));
        engine::values->Create("GV_LEVEL_TIME", core::param(0.0f));
        engine::values->Create("GV_LEVEL_TIME_LEFT", core::param(0.0f));
    }

    const CXmlFile backs(k_backs_file, CXmlFile::file_name);
    const CXmlNodeList backgrounds = backs.SelectNodes(k_backs_query);
    const std::size_t count = backgrounds.IsValid() ? backgrounds.GetLength() : 0;
    if (count > 0) {
        // The first background is loaded at once and index 0 noted, so SelectBackground has
        // nothing to do for a profile that uses it. With no backgrounds the pointer stays null and
        // SelectBackground returns early.
        _background = std::make_shared<CPicture>(backgrounds[0], nullptr);
        _background_index = 0;
        AttachWidget(_background);
    } else if (kernel::log.available()) {
        kernel::log->Error("Game scene: %s holds no background.", k_backs_file);
    }
    if (data::game::common.avail())
        data::game::common->_background_count = static_cast<std::uint32_t>(count);

    const CXmlNode dialogs = root.SelectFirstNode("Dialogs");
    // The bonus panel is created before the field but attached after it, so creation order and
    // attachment order differ here on purpose of the container's order alone.
    _bonus_panel = std::make_shared<CBonusGamePanel>(dialogs.SelectFirstNode("BonusPanel"), this, nullptr);
    _field = std::make_shared<CGameField>(this);
    AttachWidget(_field);
    AttachWidget(_bonus_panel);
    _time_panel = std::make_shared<CTimeGamePanel>(dialogs.SelectFirstNode("TimePanel"), nullptr);
    AttachWidget(_time_panel);
    _flights = std::make_shared<CFlyingChipsWidget>(20);
    AttachWidget(_flights);
    _dim_fader = std::make_shared<CScreenFader>(1, 0, 150, false);
    _screen_fader = std::make_shared<CScreenFader>(100, 255, 250, false);
    AttachWidget(_dim_fader);
    AttachWidget(_screen_fader);
    // Has to follow the creation of both the panels and the dim fader, since it compares their
    // orders.
    LayDimOverPanels();

    CreateModeDialogs(GM_ADVENTURE);
    _music_restart = true;
    if (!_state.IsCrossing())
        _state.SetState(gss_game);
    // Set last, because DoPreRun takes it as proof that the faders and panels exist and uses some
    // of them without a null test.
    _inited = true;
    return true;
}

// Undoes DoInit and the mode dialogs. Widgets are tested for null before they are detached, so it
// also copes with a scene whose DoInit never ran, as can happen when it is reached through the
// destructor.
void CGameScene::DoDestroy()
{
    CLevelTime::set(0);
    // The common dialogs leave with the scene that holds them last.
    if (_common_dialogs && _common_dialogs->_scene == this)
        _common_dialogs->AttachToScene(nullptr);
    // The mode dialogs go before the shared widgets below, and the modes are taken from last to
    // first.
    for (int mode = GM_EXTRAS; mode >= GM_ADVENTURE; --mode)
        DestroyModeDialogs(mode);
    _social_post.reset();
    _hint_dialog.reset();
    // The list holds temporary shared pointers, so each widget outlives its own detaching; the
    // members are released afterwards.
    for (const std::shared_ptr<AWidget>& widget : { std::shared_ptr<AWidget>(_screen_fader),
             std::shared_ptr<AWidget>(_dim_fader), std::shared_ptr<AWidget>(_flights),
             std::shared_ptr<AWidget>(_time_panel), std::shared_ptr<AWidget>(_bonus_panel),
             std::shared_ptr<AWidget>(_field), std::shared_ptr<AWidget>(_background) }) {
        if (widget)
            widget->DetachFromContainer();
    }
    // This is a second reference to a panel owned by a mode or by the common dialogs. Until it is
    // dropped, the panel cannot be destroyed even though its own slot has been reset.
    _cur_top_panel.reset();
    _screen_fader.reset();
    _dim_fader.reset();
    _flights.reset();
    _time_panel.reset();
    _bonus_panel.reset();
    _field.reset();
    _background.reset();
    _inited = false;
}

// Builds the dialogs of one mode, at most once until DestroyModeDialogs clears the flag. A mode
// out of range is ignored, which also keeps the array index valid.
void CGameScene::CreateModeDialogs(int mode)
{
    if (mode < GM_ADVENTURE || mode > GM_EXTRAS || _mode_built[mode])
        return;
    // Set before the file is read, so a mode with missing nodes counts as built and its warnings
    // are not logged again on the next entry.
    _mode_built[mode] = true;
    const CXmlFile file(k_game_file, CXmlFile::file_name);
    const CXmlNode dialogs = file.SelectFirstNode("Game").SelectFirstNode("Dialogs");
    std::vector<std::shared_ptr<CGuiDialogEx>>& built = _mode_dialogs[mode];
    switch (mode) {
    case GM_ADVENTURE:
        // Adventure builds no top panel here: it borrows the one in the common dialogs, which
        // DoPreRun puts into _cur_top_panel.
        BuildDialog(dialogs, "AdventureLevelCompleteDialog", _adventure_level_complete, built, *this);
        BuildDialog(dialogs, "AdventureLivesLeftDialog", _adventure_lives_left, built, *this);
        BuildDialog(dialogs, "AdventureBuyExtraTimeDialog", _adventure_buy_extra_time, built, *this);
        BuildDialog(dialogs, "AdventureMisericordeDialog", _adventure_misericorde, built, *this);
        BuildDialog(dialogs, "AdventureGameOverDialog", _adventure_game_over, built, *this);
        break;
    case GM_TOURNEY:
        BuildDialog(dialogs, "TourneyTopPanel", _tourney_top_panel, built, *this);
        BuildDialog(dialogs, "TourneyLevelFailDialog", _tourney_level_fail, built, *this);
        BuildDialog(dialogs, "TourneyLevelCompleteDialog", _tourney_level_complete, built, *this);
        BuildDialog(dialogs, "TourneyCancelDialog", _tourney_cancel, built, *this);
        break;
    case GM_BLITZ:
        BuildDialog(dialogs, "BlitzTopPanel", _blitz_top_panel, built, *this);
        BuildDialog(dialogs, "BlitzGameOverDialog", _blitz_game_over, built, *this);
        BuildDialog(dialogs, "BlitzRestartDialog", _blitz_restart, built, *this);
        BuildDialog(dialogs, "BlitzCupGainDialog", _blitz_cup_gain, built, *this);
        break;
    // The range test above leaves extras as the one mode for this branch.
    default:
        BuildDialog(dialogs, "ExtrasTopPanel", _extras_top_panel, built, *this);
        BuildDialog(dialogs, "ExtrasTryAgainDialog", _extras_try_again, built, *this);
        BuildDialog(dialogs, "ExtrasLevelCompleteDialog", _extras_level_complete, built, *this);
        BuildDialog(dialogs, "ExtrasGameCompleteDialog", _extras_game_complete, built, *this);
        break;
    }
}

// Detaches the dialogs of one mode in the reverse order of their building and clears the flag, so
// CreateModeDialogs can build them anew. Calling it for a mode that was not built changes nothing.
void CGameScene::DestroyModeDialogs(int mode)
{
    if (mode < GM_ADVENTURE || mode > GM_EXTRAS)
        return;
    _mode_built[mode] = false;
    std::vector<std::shared_ptr<CGuiDialogEx>>& built = _mode_dialogs[mode];
    for (auto it = built.rbegin(); it != built.rend(); ++it)
        (*it)->DetachFromContainer();
    // A dialog is held both by this list and by its typed slot. Both references have to go, or the
    // dialog would stay alive after leaving the scene.
    built.clear();
    switch (mode) {
    case GM_ADVENTURE:
        _adventure_level_complete.reset();
        _adventure_lives_left.reset();
        _adventure_buy_extra_time.reset();
        _adventure_misericorde.reset();
        _adventure_game_over.reset();
        break;
    case GM_TOURNEY:
        _tourney_top_panel.reset();
        _tourney_level_fail.reset();
        _tourney_level_complete.reset();
        _tourney_cancel.reset();
        break;
    case GM_BLITZ:
        _blitz_top_panel.reset();
        _blitz_game_over.reset();
        _blitz_restart.reset();
        _blitz_cup_gain.reset();
        break;
    default:
        _extras_top_panel.reset();
        _extras_try_again.reset();
        _extras_level_complete.reset();
        _extras_game_complete.reset();
        break;
    }
}

// Finds the record that belongs to the profile's mode and, in blitz, its difficulty, then checks
// that the level exists. The result decides alone: when the level test fails, slot has already
// been set and must not be used.
bool CGameScene::ChooseSlot(PlayingLevelData*& slot)
{
    const CUser& user = *data::user;
    const int mode = user.GetGameMode();
    switch (mode) {
    case GM_ADVENTURE:
        slot = &_levels[ls_adventure];
        break;
    case GM_TOURNEY:
        slot = &_levels[ls_tourney];
        break;
    case GM_EXTRAS:
        slot = &_levels[ls_extras];
        break;
    case GM_BLITZ: {
        const int difficulty = user._blz_difficulty;
        // Checked before it becomes an array offset, since the number comes from a stored profile
        // and could point outside the three blitz records.
        if (difficulty < BD_EASY || difficulty > BD_HARD) {
            LogRefusal("blitz difficulty", std::to_string(difficulty));
            return false;
        }
        // The difficulty is turned into an offset from the easy record: BD_EASY adds 0, and a
        // difficulty two steps above it adds 2 and gives the hard record.
        slot = &_levels[ls_blitz_easy + difficulty - BD_EASY];
        break;
    }
    default:
        LogRefusal("game mode", std::to_string(mode));
        return false;
    }
    // A level the data do not hold cannot be played; a damaged profile goes to the menu.
    const std::uint32_t level = user.GetLevel(mode, BD_NONE);
    // Blitz is not held to a level count; there just 0 and the largest 32-bit value are refused.
    // Other modes need 1 up to the count, so with 40 levels 40 passes and 41 is turned down.
    // Without the common data no level is known.
    const bool known = data::game::common.avail()
        && (mode == GM_BLITZ ? level >= 1 && level != 0xFFFFFFFFu
                             : level >= 1 && level <= data::game::common->GetLevelsCount(mode));
    if (!known) {
        LogRefusal("level", analytics_utils::LevelToString(mode, level));
        return false;
    }
    return true;
}

// Prepares one visit to the scene in a fixed order: close what the last visit left open, choose
// the record, build the mode's dialogs, load the board, then load resources and request
// CrossEnter. If the scene or profile cannot be used it sets _leave_for_menu instead, and the
// first update ends the run.
void CGameScene::DoPreRun()
{
    if (!_inited || !data::user.avail()) {
        _leave_for_menu = true;
        return;
    }
    CUser& user = *data::user;
    const int mode = user.GetGameMode();
    // The scene's sound group is loaded on the first entry only; writing -1 afterwards makes later
    // visits skip it.
    if (_sounds_group != -1) {
        if (engine::rm::sound_cache.available())
            engine::rm::sound_cache->Precache(static_cast<std::uint32_t>(_sounds_group));
        _sounds_group = -1;
    }
    std::shared_ptr<CAdventureTopPanel> adventure_panel;
    if (_common_dialogs) {
        _common_dialogs->AttachToScene(this);
        if (_common_dialogs->_pause_dialog)
            _common_dialogs->_pause_dialog->TuneFor(static_cast<GameMode>(mode));
        adventure_panel = _common_dialogs->_top_panel;
    }
    // Panels and field start closed, so that the entry crossing has something to open whatever
    // state the last visit ended in.
    if (adventure_panel)
        adventure_panel->InstantClose();
    if (_time_panel)
        _time_panel->InstantClose();
    if (_field)
        _field->InstantClose();
    _dim_fader->SetFade(0);
    if (!_state.IsCrossing())
        _state.SetState(gss_game);

    PlayingLevelData* slot = nullptr;
    if (!ChooseSlot(slot)) {
        // The cover stays fully opaque, so the unprepared board is not seen in the time before the
        // first update sends the player to the menu.
        _screen_fader->SetFade(255);
        _leave_for_menu = true;
        return;
    }
    // Only for a mode the profile can play: the blitz strip's counters read the
    // player's run, which a damaged difficulty does not name.
    for (int other = GM_ADVENTURE; other <= GM_EXTRAS; ++other) {
        if (other == mode)
            CreateModeDialogs(other);
        else
            DestroyModeDialogs(other);
    }
    for (AWidget* panel :
        { static_cast<AWidget*>(_tourney_top_panel.get()), static_cast<AWidget*>(_blitz_top_panel.get()),
            static_cast<AWidget*>(_extras_top_panel.get()) }) {
        if (panel)
            panel->InstantClose();
    }
    // Each mode's own top panel; the adventure's stands in where game.xml lacks one.
    _cur_top_panel = adventure_panel;
    if (mode == GM_TOURNEY && _tourney_top_panel)
        _cur_top_panel = _tourney_top_panel;
    else if (mode == GM_BLITZ && _blitz_top_panel)
        _cur_top_panel = _blitz_top_panel;
    else if (mode == GM_EXTRAS && _extras_top_panel)
        _cur_top_panel = _extras_top_panel;
    // Repeated for each entry, because the current top panel has just changed and may sit higher
    // than the one the dim was placed above.
    LayDimOverPanels();
    if (mode == GM_ADVENTURE) {
        user._adv_cur_scene = AS_GAME;
        if (adventure_panel)
            adventure_panel->TuneForGame();
    } else if (mode == GM_BLITZ && user.HasPlayingLevel(GM_BLITZ, BD_NONE) && data::game::blitz.avail()) {
        // For a blitz run already in progress the slow-down is taken from the game data again, in
        // place of what the stored timer held.
        const float slow = data::game::blitz->GetSlowTime(BD_NONE);
        const float coefficient = data::game::blitz->GetSlowTimeCoeff(BD_NONE);
        slot->play_timer._slow_time_left = slow;
        // Spreads the change of speed evenly over the slow period. With 10 seconds and a
        // coefficient of 0.5 it gives (0.5 - 1) / 10 = -0.05 per second. A period of zero gives 0
        // and avoids the division.
        slot->play_timer._slow_coefficient = slow > 0.0f ? (coefficient - 1.0f) / slow : 0.0f;
    }
    if (mode == GM_BLITZ && _blitz_top_panel)
        _blitz_top_panel->StartBlitz();
    // The same record means its board is still in the field, so it is kept as long as the profile
    // says the level is being played. If not, the level has ended or was dropped and the board is
    // loaded anew.
    if (slot == _cur_level) {
        if (!user.HasPlayingLevel(mode, BD_NONE))
            InitLevel();
    } else {
        // Must come before _cur_level moves: the field still holds the old mode's board, and
        // saving later would write it into the new mode's record.
        SaveCurrentLevel();
        _cur_level = slot;
        InitLevel();
    }

    SelectBackground(user.GetBackground(mode));
    // Called once the top panel and the board are settled, since it loads resources for the
    // widgets that are current at this moment.
    PrecacheGame(true);
    StartMusic();
    _music_restart = true;
    if (engine::media.available())
        engine::media->StabilizeVolume(false);
    _dim_fader->SetFade(0);
    if (!_state.IsCrossing())
        RequestCross(&CGameScene::CrossEnter);
}

// Chooses a track in two steps: the one stored in the profile for the mode, then the mode's
// default from game.xml. If both are empty the theme is started without changing its track.
void CGameScene::StartMusic()
{
    if (!_music_restart && !IsVlm1())
        return;
    const int mode = data::user->GetGameMode();
    std::string music = data::user->GetMusic(mode);
    // The range is tested before the lookup because the mode number is used as an index into
    // _mode_music.
    if (music.empty() && mode >= GM_ADVENTURE && mode <= GM_EXTRAS)
        music = _mode_music[mode];
    if (!music.empty())
        _sound_theme.Retrack(music);
    _sound_theme.Start();
}

// Fills the field for the current record, either from its saved text or from the level file. Both
// ways end in ProcessUpdateLevelTime, so panels and statistics agree with the timer before the
// first frame of play.
void CGameScene::InitLevel()
{
    if (!_cur_level || !_field)
        return;
    CUser& user = *data::user;
    const int mode = user.GetGameMode();
    const std::uint32_t level = user.GetLevel(mode, BD_NONE);
    // Bonuses still at work belong to the old board and have to finish before LoadLevel replaces
    // it.
    _field->InstantFinishActiveBonuses();
    bool resumed = false;
    // Resuming needs both signs: the profile says a level is in play and the record holds its
    // text. A text without a level in play is not used.
    if (user.HasPlayingLevel(mode, BD_NONE) && !_cur_level->level.empty()) {
        CXmlFile document;
        resumed = ParseSavedBoard(_cur_level->level, document)
            && _field->LoadLevel(document.SelectFirstNode("Level"), &_cur_level->statistics, -1);
        // The text is dropped whether or not it could be read, so a damaged board is not tried
        // again on the next entry. Saving writes a new one from the field.
        _cur_level->level.clear();
        if (!resumed && kernel::log.available())
            kernel::log->Error("Game scene: the saved board of %s cannot be read; the level starts afresh.",
                analytics_utils::LevelToString(mode, level).c_str());
    }
    if (!resumed) {
        const std::string name = data::game::common->GetLevelFileName(level, mode);
        const CXmlFile document(name.c_str(), CXmlFile::file_name);
        // The last argument joins mode and level into one number: mode 2 at level 17 gives 2017. A
        // resumed board passes -1 instead, along with its saved statistics.
        _field->LoadLevel(document.SelectFirstNode("Level"), nullptr, mode * 1000 + static_cast<int>(level));
        CPlayTimer& timer = _cur_level->play_timer;
        const float play_time = data::game::level.avail() ? data::game::level->_play_time : 0.0f;
        switch (mode) {
        case GM_ADVENTURE:
        case GM_EXTRAS:
        case GM_TOURNEY:
            // These modes begin every new level with a full clock, so the time left equals the
            // maximum.
            timer = CPlayTimer(play_time, play_time, true, 0.0f);
            if (mode != GM_TOURNEY && _time_panel)
                _time_panel->SetTimeRate(0.0f, false);
            break;
        case GM_BLITZ: {
            const CUser::BlitzData& run = user._blz_data[user._blz_difficulty];
            // The run's first level, or a timer that was never started, gets a new clock. On later
            // levels the remaining time is carried over, so this test is what makes blitz one
            // continuous run.
            if (level == run.start_level || !timer._is_started) {
                const float max
                    = data::game::blitz.avail() ? data::game::blitz->GetMaxTime(BD_NONE) : play_time;
                const float start
                    = data::game::blitz.avail() ? data::game::blitz->GetStartTime(BD_NONE) : 0.0f;
                // A start time of zero or less means the clock begins full. With a maximum of 60,
                // a start of 30 leaves 30 seconds, while a start of 0 leaves 60.
                timer = CPlayTimer(max, start > 0.0f ? start : max, true, 0.0f);
                if (_time_panel)
                    _time_panel->SetTimeRate(0.0f, false);
            } else {
                // Only the time played restarts. A player who finished the previous level with 40
                // seconds left begins this one with 40 left and 0 played.
                timer._play_time = 0.0f;
            }
            break;
        }
        default:
            break;
        }
        // The profile has to learn of the level first, because the test on the next line asks
        // whether it is now being played.
        user.StartLevel(mode, BD_NONE);
        // Stored at once, so the record holds a board to resume even if the scene is left before
        // the first move.
        if (user.HasPlayingLevel(mode, BD_NONE))
            _field->SaveLevel(_cur_level->level, _cur_level->statistics);
        // Reported only for a level begun anew; a resumed one has been through this already.
        if (data::user_events.avail())
            data::user_events->ProcessStartLevel(_field->Statistics());
    }
    if (kernel::log.available())
        kernel::log->Info("Game scene: %s level %s.", resumed ? "resumed" : "started",
            analytics_utils::LevelToString(mode, level).c_str());
    // Pushes the new timer to the panels, the game values and the field's statistics without
    // waiting for a frame of play.
    ProcessUpdateLevelTime();
    // What was still waiting from the previous board's ending is dropped, so its completion, hints
    // and follow-up steps cannot run on the new one.
    _completion_pending = false;
    _win_hints.clear();
    _after_hints = nullptr;
    _after_win = nullptr;
}

// Changes the picture only when the index differs, which saves reading the XML again on each
// entry.
void CGameScene::SelectBackground(std::uint32_t index)
{
    if (!_background || index == _background_index)
        return;
    const CXmlFile backs(k_backs_file, CXmlFile::file_name);
    const CXmlNodeList backgrounds = backs.SelectNodes(k_backs_query);
    // An index beyond the list keeps the present picture and leaves _background_index unchanged,
    // so the two stay in agreement.
    if (!backgrounds.IsValid() || index >= backgrounds.GetLength())
        return;
    _background->Load(backgrounds[index]);
    _background_index = index;
}

// Clears the caches first and then loads for the widgets in use. The order matters: loading first
// would let the clearing steps drop what has just been brought in.
void CGameScene::PrecacheGame(bool with_particles)
{
    if (engine::rm::texture_cache.available())
        engine::rm::texture_cache->DiscardAll(false);
    for (AWidget* widget :
        { static_cast<AWidget*>(_cur_top_panel.get()), static_cast<AWidget*>(_bonus_panel.get()),
            static_cast<AWidget*>(_time_panel.get()), static_cast<AWidget*>(_field.get()) }) {
        if (widget)
            widget->PrecacheResources();
    }
    if (engine::rm::sound_cache.available()) {
        engine::rm::sound_cache->PurgeUnused(ISoundCache::all_groups);
        engine::rm::sound_cache->Precache(k_game_sounds);
    }
    // Other scripts are switched off before the game's own is put to use, so the order of these
    // two calls cannot be swapped.
    if (with_particles && engine::particles::magic.available()) {
        engine::particles::magic->OffScripts();
        engine::particles::magic->UseScript(k_particles_file);
    }
}

// Ends a visit: panel buttons are released, kept clicks and a hint's running delay are forgotten,
// and a board still in play is saved. The queue of hints itself is left for the next visit.
void CGameScene::DoPostRun()
{
    _blocked_buttons.Lift();
    _kept_top_panel_code = 0;
    _kept_time_panel_code = 0;
    // Asks with the record's own mode and difficulty, because the profile may already have been
    // switched to another mode by now.
    if (_cur_level && data::user.avail()
        && data::user->HasPlayingLevel(_cur_level->mode, _cur_level->difficulty))
        SaveCurrentLevel();
    _hint_delay.stop();
    _hint_delay_armed = false;
    if (_music_restart)
        _sound_theme.Stop();
}

// Takes a running game to pause in one step, without a crossing, as there may be no more frames to
// play one out. In any state other than plain play it leaves the scene as it is.
bool CGameScene::Hibernate()
{
    if (_state.GetState() != gss_game || !_field)
        return true;
    ClearBoardEffects();
    // Both kinds of bonus are settled before the field closes: those at work are finished and a
    // selected one is put back, so play later resumes on a board at rest.
    _field->InstantFinishActiveBonuses();
    _field->InstantUnselectBonus();
    if (CGuiDialogEx* pause = PauseDialog())
        pause->InstantOpen();
    _field->InstantClose();
    InstantClosePanels();
    // Set straight to the darkness a pause has, since the crossing that would normally fade to it
    // is skipped.
    _dim_fader->SetFade(CScreenFader::k_dim);
    // From here on the pause dialog's result is read in the gss_pause branch of
    // DoUpdateAfterWidgets, just as after an ordinary pause.
    _state.SetState(gss_pause);
    return true;
}

bool CGameScene::Restore()
{
    if (_field)
        _field->Restore();
    return true;
}

// The block is refreshed before the widgets see the input; otherwise a click could reach a panel
// button in the same frame in which a box appears over it.
void CGameScene::ProcessInput(float dt)
{
    BlockPanelsUnderABox();
    AScene::ProcessInput(dt);
}

// With a bonus selected the mouse belongs to the field alone, so other widgets get no clicks until
// the bonus is used or cancelled. Without one the base class shares out the input as usual.
bool CGameScene::ProcessMouse(float dt)
{
    if (!_field)
        return AScene::ProcessMouse(dt);
    // Hidden chips mean the board is not in play, so the mouse is reported as used and goes no
    // further.
    if (_field->AreChipsHidden())
        return true;
    if (!IsBonusSelected())
        return AScene::ProcessMouse(dt);
    if (kernel::mouse.available()) {
        const IMouse& mouse = *kernel::mouse.get();
        bool cancel = false;
        // A press anywhere the bonus cannot act cancels it, whether on the field or off it. The
        // release is judged more mildly, and the second button cancels wherever it is pressed.
        if (mouse.IsPressed(btn::main))
            cancel = !_field->CanSelectedBonusActAt(mouse.GetPos());
        else if (mouse.IsReleased(btn::main))
            // The press on the bonus's button selected it: its release there keeps
            // it for the click on a chip.
            cancel = _field->IsBonusTouchOnField(mouse.GetPos())
                && !_field->CanSelectedBonusActAt(mouse.GetPos());
        else
            cancel = mouse.IsPressed(btn::second);
        // The click that cancels is used up here, so it does not also pick a chip or press
        // something below it. The panel loses focus to match the board.
        if (cancel) {
            _field->UnSelectBonus(true);
            if (_bonus_panel)
                _bonus_panel->LoseFocus();
            return true;
        }
    }
    return _field->ProcessMouse(dt);
}

void CGameScene::DoUseKeys()
{
    if (_state.GetState() == gss_game && KeyPressed(key::escape))
        RequestCross(&CGameScene::CrossGameToPause);
}

// The clock runs only while this holds. A closed or covered board, a bonus at work or a level that
// has got its finish code all stop the time.
bool CGameScene::IsPlaying() const
{
    return _field && _field->IsOpen() && !_field->AreChipsHidden() && !_field->Bonuses().HasActiveBonuses()
        && _field->GetFinishCode() == CGameField::LFT_NONE;
}

bool CGameScene::IsBonusSelected() const
{
    return _field && _field->Bonuses().HasSelectedBonus();
}

// Advances the timer before the widgets are updated through the base class, so they see this
// frame's time.
bool CGameScene::DoUpdate(float dt)
{
    if (_state.GetState() == gss_game) {
        if (IsPlaying() && _cur_level) {
            _cur_level->play_timer.Update(dt);
            ProcessUpdateLevelTime();
        }
    } else if (_cur_top_panel) {
        // Outside play, crossings included, the low-time alarm is silenced; the next clock update
        // in play can raise it again.
        _cur_top_panel->StopDanger();
    }
    return AScene::DoUpdate(dt);
}

// Carries the timer's state to everything that depends on it: the level clock, the time panel, the
// statistics, the game values and the danger alarm. Call it after any change to the timer, as
// AddLevelTime and the debug keys do.
void CGameScene::ProcessUpdateLevelTime()
{
    if (!_cur_level || !_field)
        return;
    const CPlayTimer& timer = _cur_level->play_timer;
    // Seconds become whole milliseconds: 12.345 played gives about 12345, with any remainder cut
    // off.
    CLevelTime::set(static_cast<std::uint32_t>(timer._play_time * 1000.0f));
    // The share of time left, for example 30 of 120 gives 0.25. A maximum of zero gives 0 and
    // avoids the division.
    const float rate = timer._time_max > 0.0f ? timer._time_left / timer._time_max : 0.0f;
    if (_time_panel)
        _time_panel->SetTimeRate(rate, true);
    // Taken by reference, so the field's own statistics are updated, and these are what SaveLevel
    // and the user events are given later.
    LevelPlayStatistics& statistics = _field->Statistics();
    statistics.time_left = timer._time_left;
    statistics.time = timer._play_time;
    statistics.time_max = timer._time_max;
    PublishTime("GV_LEVEL_TIME", statistics.time);
    PublishTime("GV_LEVEL_TIME_LEFT", statistics.time_left);
    if (_cur_top_panel) {
        // The alarm is updated first and then asked, so the statistics reflect this frame. The
        // alert flag is only ever raised here, which makes it a record for the whole level.
        _cur_top_panel->UpdateDanger(timer._time_left);
        if (_cur_top_panel->IsDangerOn())
            statistics.was_time_alert = true;
    }
    switch (_cur_level->mode) {
    case GM_BLITZ:
        // An exact comparison, so it relies on a full clock being set to the maximum itself. The
        // field is told on each update while the clock is full, not just on the first.
        if (timer._time_left == timer._time_max)
            _field->OnBllitzFullTime();
        // Fires only when the bonus is ready, under five seconds remain and the chips have come to
        // rest, so a cascade still running is allowed to end first.
        if (data::user.avail() && data::user->IsBonusReady(RT_LAST_CHANCE - RT_BONUS_FIRST)
            && timer._time_left < k_last_chance_time && _field->IsFieldStable())
            _field->ActivateLastChance();
        break;
    case GM_TOURNEY:
        if (data::game::tourney.avail()) {
            const int level = static_cast<int>(data::user->GetLevel(GM_TOURNEY, BD_NONE));
            // Whole seconds count towards the medal: 59.9 seconds played is judged as 59.
            const int medal = data::game::tourney->GetMedal(level, std::floor(timer._play_time));
            // Results 0 to 2 are kept and anything else becomes 3, so the shared variable stays
            // within 0 to 3.
            g_tourney_medal = medal >= 0 && medal <= 2 ? medal : 3;
        }
        break;
    default:
        break;
    }
    // Sent last, because it reads the time fields filled in above.
    if (data::user_events.avail())
        data::user_events->ProcessTimeFall(statistics);
}

// Hints are only queued here and shown later from DoUpdateAfterWidgets, so an event may come at
// any time, even during a crossing or a box.
void CGameScene::OnEvent(int id, const core::param& first, const core::param& second)
{
    if (id == k_event_hint) {
        // The second parameter may name the scene the hint is meant for. A hint for another scene
        // is dropped, while an empty name or a parameter that is not a string lets it through.
        if (second.type() == core::param::kind_string && !second.as_string().empty()
            && second.as_string() != GetId())
            return;
        _hints_to_show.push_back(first.type() == core::param::kind_int ? first.as_int() : 0);
        return;
    }
    if (id == k_event_debug_key)
        ProcessDebugKey(first, second);
}

// Works only in running play with a board, so the timer and the field can be used below without
// further tests.
void CGameScene::ProcessDebugKey(const core::param& first, const core::param& second)
{
    if (GetSceneState() != scene_running || _state.GetState() != gss_game || !_cur_level || !_field)
        return;
    const int code = first.type() == core::param::kind_int ? first.as_int() : 0;
    const int extra = second.type() == core::param::kind_int ? second.as_int() : 0;
    // A debug action can come from the keyboard or from the event's integer code, and both are
    // treated alike.
    const auto key = [code](int k) { return KeyPressed(static_cast<key::KeyType>(k)) || code == k; };
    CPlayTimer& timer = _cur_level->play_timer;
    // Moves the clock by 20 seconds, capped at the maximum: with 110 of 120 left, page up gives
    // 120 rather than 130. There is no lower cap here, so 15 minus 20 gives -5.
    if (key(key::page_down))
        timer._time_left = std::min(timer._time_left - 20.0f, timer._time_max);
    if (key(key::page_up))
        timer._time_left = std::min(timer._time_left + 20.0f, timer._time_max);
    // Runs the clock out. In adventure the lives are taken first by adding their negative amount,
    // so 3 plus -3 leaves none when the level fails.
    if (key(k_key_f8)) {
        if (_cur_level->mode == GM_ADVENTURE)
            data::user->IncreaseResource(RT_LIVES, -data::user->GetResource(RT_LIVES));
        timer._time_left = std::min(0.0f, timer._time_max);
    }
    // Ends the level at once unless it already has a finish code. Shift, or an extra value of 10,
    // asks for 10 levels to skip; alt, or 25, asks for 25. Shift wins when both are held.
    if (key(k_key_f9) && _field->GetFinishCode() == CGameField::LFT_NONE) {
        _field->FinishLevel(CGameField::LFT_FORCED);
        if (KeyHeld(key::shift) || (code == k_key_f9 && extra == 10))
            data::user->_debug_levels_to_skip = 10;
        else if (KeyHeld(key::alt) || (code == k_key_f9 && extra == 25))
            data::user->_debug_levels_to_skip = 25;
    }
    if (key(k_key_f7) && engine::rm::sound_cache.available())
        engine::rm::sound_cache->PurgeUnused(ISoundCache::all_groups);
    // The timer was changed directly, so its new state has to be passed on here.
    ProcessUpdateLevelTime();
}

// Tells whether the first queued hint should be shown now. It arms the hint's delay once, then
// answers false until the wait is over; showing the hint and taking it off the queue are left to
// others.
bool CGameScene::NeedShowHint()
{
    if (_hints_to_show.empty() && !_hint_delay_armed)
        return false;
    if (!_hints_to_show.empty() && !_hint_delay_armed) {
        float delay = 0.0f;
        if (data::user_events.avail())
            delay
                = data::user_events->GetHintToShow(static_cast<std::uint32_t>(_hints_to_show.front())).delay;
        // The delay comes in seconds and the timer wants milliseconds, so 1.5 becomes 1500.
        // Without a delay the timer is stopped, which lets the test below pass in the same frame.
        if (delay > 0.0f)
            _hint_delay.restart(static_cast<std::uint32_t>(delay * 1000.0f));
        else
            _hint_delay.stop();
        _hint_delay_armed = true;
    }
    // A delayed hint waits for two things, the end of its time and a board at rest. A hint without
    // a delay waits for neither.
    if (_hint_delay.is_running() && (!_hint_delay.elapsed() || !(_field && _field->IsFieldStable())))
        return false;
    // Disarmed on the way out so the next hint gets its own delay. The queue is asked once more
    // because it may have been emptied while the timer ran.
    _hint_delay_armed = false;
    return !_hints_to_show.empty();
}

// Turns the condition that raised a hint into the place its arrow should point at. An empty target
// means there is nothing to point at, as with a missing field or an unlisted condition. AimOfHint
// sorts the same conditions, so a new one has to be added to both.
HintTarget CGameScene::GetTargetForHint(const UserEventHintData& hint) const
{
    if (!hint.if_data || !_field)
        return {};
    const CGameField& field = *_field;
    const int type = hint.if_data->int_id;
    switch (hint.if_data->type) {
    case IF_PLAYER_MAKE_MATCH:
        // The step after a first match: a move that makes a longer one.
        return _field->GetHintTargetToLongerMatch(
            hint.if_data->length > 0 ? static_cast<std::uint32_t>(hint.if_data->length) : 0u);
    case IF_GAME_SHOW_MOVE_HINT:
        return field.GetHintTargetToMoveHint();
    case IF_GAME_PUZZLE_TILE_APPEAR:
        return field.GetHintTargetToPuzzleTile(1);
    case IF_GAME_DOUBLE_PUZZLE_TILE_APPEAR:
        return field.GetHintTargetToPuzzleTile(2);
    case IF_GAME_BALL_APPEAR:
        return field.GetHintTargetToChip(static_cast<std::uint32_t>(type));
    case IF_GAME_PUZZLE_BALL_APPEAR:
        return data::game::chips.avail() ? field.GetHintTargetToChip(data::game::chips->_puzzle_chip.type)
                                         : HintTarget {};
    case IF_GAME_MULTI_BALL_APPEAR:
        return data::game::chips.avail() ? field.GetHintTargetToChip(data::game::chips->_multi_chip.type)
                                         : HintTarget {};
    case IF_GAME_BOMB_BALL_APPEAR:
        return data::game::chips.avail() ? field.GetHintTargetToChip(data::game::chips->_bomb_chip.type)
                                         : HintTarget {};
    case IF_GAME_LOCK_APPEAR:
        return field.GetHintTargetToLockedChip(1);
    case IF_GAME_DOUBLE_LOCK_APPEAR:
        return field.GetHintTargetToLockedChip(2);
    case IF_GAME_FREEZE_APPEAR:
        return field.GetHintTargetToFreeze();
    case IF_GAME_TIME_FALL_BELOW:
        return _time_panel ? _time_panel->GetHintTarget() : HintTarget {};
    // The number is checked against the first bonus before the subtraction, which would otherwise
    // wrap round to a huge unsigned index.
    case IF_GAME_BONUS_READY: {
        if (!_bonus_panel || type < static_cast<int>(RT_BONUS_FIRST))
            return {};
        const core::point2<float> center
            = _bonus_panel->GetBonusIndicatorCenter(static_cast<std::uint32_t>(type - RT_BONUS_FIRST));
        // Both ends are the same point, since this hint marks a place and not a move.
        return { center, center };
    }
    default:
        return {};
    }
}

// Tells what kind of thing a condition's target is: a move, a single cell or a place on a panel.
// Conditions without a target in GetTargetForHint give HintAim::nothing.
CGameScene::HintAim CGameScene::AimOfHint(UserEventIfType condition)
{
    switch (condition) {
    case IF_PLAYER_MAKE_MATCH:
        return HintAim::upright_move;
    case IF_GAME_SHOW_MOVE_HINT:
        return HintAim::move;
    case IF_GAME_PUZZLE_TILE_APPEAR:
    case IF_GAME_DOUBLE_PUZZLE_TILE_APPEAR:
    case IF_GAME_BALL_APPEAR:
    case IF_GAME_PUZZLE_BALL_APPEAR:
    case IF_GAME_MULTI_BALL_APPEAR:
    case IF_GAME_BOMB_BALL_APPEAR:
    case IF_GAME_LOCK_APPEAR:
    case IF_GAME_DOUBLE_LOCK_APPEAR:
    case IF_GAME_FREEZE_APPEAR:
        return HintAim::cell;
    case IF_GAME_TIME_FALL_BELOW:
    case IF_GAME_BONUS_READY:
        return HintAim::panel;
    default:
        return HintAim::nothing;
    }
}

// Only bonus hints can fail this test, because their button may be out of view or the bonus no
// longer ready by the time the hint is due. Hints of other kinds are passed without a look.
bool CGameScene::IsHintTargetOnScreen(const UserEventHintData& hint) const
{
    if (!hint.if_data || hint.if_data->type != IF_GAME_BONUS_READY)
        return true;
    const int type = hint.if_data->int_id;
    if (!_bonus_panel || !data::user.avail() || type < static_cast<int>(RT_BONUS_FIRST))
        return false;
    // The last chance has no slot and no button to click: its hint aims at the column.
    const auto index = static_cast<std::uint32_t>(type - RT_BONUS_FIRST);
    if (index >= BgpBonusesCount)
        return true;
    return _bonus_panel->IsBonusOnScreen(index) && data::user->IsBonusReady(index);
}

CGuiDialogEx* CGameScene::PauseDialog() const
{
    return _common_dialogs ? _common_dialogs->_pause_dialog.get() : nullptr;
}

// One frame of the scene's logic in three steps: collect codes and facts into the input, ask
// DecideGameFrame, then carry out the decision and move the running crossing along. States other
// than play collect only the code of the box they show.
bool CGameScene::DoUpdateAfterWidgets(float dt)
{
    _sound_theme.Update();
    _frame_dt = dt;
    if (_leave_for_menu) {
        // Ended here: the run starts only after the entry.
        _leave_for_menu = false;
        EndScene(k_exit_menu);
        return false;
    }
    GameFrameInput input;
    input.state = _state.GetState();
    input.mode = _cur_level ? _cur_level->mode : GM_NONE;
    // Reads a code and clears it in one go, so a click is acted on once. A missing widget counts
    // as no click.
    const auto take = [](AResultable* holder) {
        if (!holder)
            return 0;
        const int code = holder->GetResult();
        holder->ClearResult();
        return code;
    };
    // A panel's click counts in the frame it comes, ahead of a hint due then,
    // or, made on a live button while the scene crosses back to play, in
    // play's first frame. One that a box or the state stopped is dropped, never
    // acted on once they are over.
    const int top_panel_code = take(_cur_top_panel.get());
    const int time_panel_code = take(_time_panel.get());
    // Noted before new clicks are stored, so the first click made during a crossing is the one
    // that stays and later ones do not replace it.
    const bool kept = _kept_top_panel_code != 0 || _kept_time_panel_code != 0;
    if (input.state == gss_cross && !_blocked_buttons.IsBlocked() && !kept) {
        _kept_top_panel_code = top_panel_code;
        _kept_time_panel_code = time_panel_code;
    }
    switch (input.state) {
    case gss_game: {
        input.board_open = _field && _field->IsOpen();
        input.finish_pending = _field && _field->GetFinishCode() != CGameField::LFT_NONE;
        input.control_pressed = KeyPressed(key::control);
        // The hint waits for the pause or the help the click opens.
        const bool clicked = kept || top_panel_code != 0 || time_panel_code != 0;
        // Control pressed on an open, unfinished board comes first, then a click, then a hint.
        // NeedShowHint stands last because it changes the delay's state and must not be called
        // when the hint could not be shown.
        input.hint_due = !(input.control_pressed && input.board_open && !input.finish_pending) && !clicked
            && NeedShowHint();
        // When control or a hint takes the frame, the board's result is not read and so not
        // cleared: it stays with the field for a later frame.
        if (!input.control_pressed && !input.hint_due) {
            input.board_result = take(_field.get());
            input.top_panel_code = kept ? _kept_top_panel_code : top_panel_code;
            input.time_panel_code = kept ? _kept_time_panel_code : time_panel_code;
            // Only a failed adventure level needs the player's resources, to decide whether extra
            // time can be offered, so they are read in no other case.
            if (input.board_result == CGameField::k_result_failed && input.mode == GM_ADVENTURE) {
                const CUser& user = *data::user;
                input.money = user.GetResource(RT_MONEY);
                input.stuff = user.GetResource(RT_STUFF);
                input.food = user.GetResource(RT_FOOD);
                input.lives = user.GetResource(RT_LIVES);
                input.vlm1 = IsVlm1();
                // The price depends on how often extra time was bought on this level. After two
                // purchases the statistics hold 2 and the price of the third is asked for.
                if (data::game::adventure.avail())
                    input.extra_time_price
                        = data::game::adventure->GetExtraTimePrice(user.GetLevel(GM_ADVENTURE, BD_NONE),
                            static_cast<std::uint32_t>(_field->Statistics().n_extra_time_used + 1));
            }
        }
        break;
    }
    case gss_chips_hidden:
        input.control_held = KeyHeld(key::control);
        break;
    case gss_pause:
        input.dialog_code = take(PauseDialog());
        break;
    case gss_help:
        if (_common_dialogs && _common_dialogs->_help_dialog)
            input.dialog_code = take(_common_dialogs->_help_dialog.get());
        break;
    case gss_hint:
        // The raw code is passed through CSocialPost together with the hint's owner, so the
        // decision works with the translated code and not the dialog's own.
        input.dialog_code = CSocialPost::HintCode(take(_hint_dialog.get()), _hint_owner);
        input.hint_has_post = input.dialog_code == 4;
        break;
    case gss_trophy_room:
        if (_common_dialogs && _common_dialogs->_trophy_room)
            input.dialog_code = take(_common_dialogs->_trophy_room.get());
        break;
    default:
        break;
    }

    const GameFrameDecision decision = DecideGameFrame(input);
    // Hiding and showing the chips changes the state directly, without a crossing, so that it
    // follows the control key at once. The flying chips go and come with the board's.
    if (decision.next_state == gss_chips_hidden) {
        _field->HideChips();
        if (_flights)
            _flights->Close();
        _state.SetState(gss_chips_hidden);
    } else if (decision.next_state == gss_game) {
        _field->ShowChips();
        if (_flights)
            _flights->Open();
        _state.SetState(gss_game);
    }
    if (decision.send_trophies)
        data::user->SendGameCenterTrophies();
    for (const char* event : decision.events) {
        // The list may have unused entries, which are null and are skipped.
        if (!event)
            continue;
        if (decision.skip_tutorial) {
            analytics_utils::LogEvent(event,
                { { "level", std::to_string(data::user->GetLevel(data::user->GetGameMode(), BD_NONE)) } });
        } else {
            LogLevelEvent(event);
        }
    }
    // Comes after the events are logged, so they still describe the tutorial as it stood when the
    // player left it.
    if (decision.skip_tutorial && data::user_events.avail())
        data::user_events->SkipTutorial();
    if (decision.completion_pending)
        _completion_pending = true;
    // The dialog gets its time, price and resource before the crossing is requested, so it does
    // not open with an earlier offer.
    if (decision.crossing == GameCrossing::adventure_buy_extra_time && _adventure_buy_extra_time)
        _adventure_buy_extra_time->Init(
            data::game::adventure.avail() ? data::game::adventure->_extra_time : 0.0f, input.extra_time_price,
            decision.extra_time_resource);
    RequestCross(decision.crossing);
    // The state is asked again because the request above may just have taken the scene out of
    // play, and then the button is left alone.
    if (decision.glare_trophy_button && _state.GetState() == gss_game && _common_dialogs
        && _common_dialogs->_top_panel)
        _common_dialogs->_top_panel->GlareTrophyButtonIfNeed();

    _state.ProcessCross();
    // Once no crossing runs, the note of which one it was is dropped, so it names a crossing only
    // while one is active.
    if (!_state.IsCrossing())
        _running_cross = nullptr;
    // Repeated after the state has moved, so a box opened in this frame blocks the buttons now and
    // not at the next input.
    BlockPanelsUnderABox();
    // Play has had the kept click, or a box or another state has come first.
    if (input.state == gss_game || _blocked_buttons.IsBlocked()
        || (_state.GetState() != gss_cross && _state.GetState() != gss_game)) {
        _kept_top_panel_code = 0;
        _kept_time_panel_code = 0;
    }
    return AScene::DoUpdateAfterWidgets(dt);
}

// Tells whether something covers play so that the panel buttons must not act: a darkening fade, a
// level that has ended, or a dialog that is opening or shown.
bool CGameScene::BoxOverPlay() const
{
    if (_dim_fader && _dim_fader->GetFadeMode() == CScreenFader::fade_darkening)
        return true;
    // Once a level has ended, won or lost in any mode, what follows is its
    // result's box or the next board, which nothing on the panels can act
    // ahead of: the board's own finish says so until it opens on play again.
    if (_field && _field->HasLevelEnded())
        return true;
    // The panels have to be left out of the search, since they may be dialogs themselves and would
    // then count as boxes that block their own buttons.
    const AWidget* const panels[] = { _cur_top_panel.get(), _time_panel.get(), _bonus_panel.get(),
        _common_dialogs ? _common_dialogs->_top_panel.get() : nullptr };
    for (const std::shared_ptr<AWidget>& child : GetWidgets()) {
        const auto* dialog = dynamic_cast<const CGuiDialog*>(child.get());
        if (!dialog || std::find(std::begin(panels), std::end(panels), dialog) != std::end(panels))
            continue;
        // An opening box counts from its first frame, before it is fully shown, so no click slips
        // in while it appears.
        if (dialog->GetViewState() == view_opening || dialog->IsShown())
            return true;
    }
    return false;
}

void CGameScene::BlockPanelsUnderABox()
{
    // The arrow's box dims nothing, to keep the board in sight, and a closing
    // box lets the dim lift as it goes: the blocked look tells the buttons it
    // stops from live ones.
    if (BoxOverPlay())
        _blocked_buttons.Block({ _cur_top_panel.get(), _time_panel.get() });
    else
        _blocked_buttons.Lift();
}

// Active bonuses are drawn after the widgets, which puts their effects on top of the panels.
void CGameScene::DoRenderAfterWidgets()
{
    if (_field)
        _field->RenderActiveBonuses();
}

// Translates the decision's crossing into the method that performs it. GameCrossing::none returns
// at once, so the caller need not test for it.
void CGameScene::RequestCross(GameCrossing crossing)
{
    switch (crossing) {
    case GameCrossing::none:
        return;
    case GameCrossing::game_to_pause:
        return RequestCross(&CGameScene::CrossGameToPause);
    case GameCrossing::pause_to_game:
        return RequestCross(&CGameScene::CrossPauseToGame);
    case GameCrossing::pause_to_help:
        return RequestCross(&CGameScene::CrossPauseToHelp);
    case GameCrossing::game_to_help:
        return RequestCross(&CGameScene::CrossGameToHelp);
    case GameCrossing::help_to_game:
        return RequestCross(&CGameScene::CrossHelpToGame);
    case GameCrossing::pause_to_restart:
        return RequestCross(&CGameScene::CrossPauseToRestart);
    case GameCrossing::exit_to_menu:
        return RequestCross(&CGameScene::CrossExitToMenu);
    case GameCrossing::pause_to_tourney_cancel:
        return RequestCross(&CGameScene::CrossPauseToTourneyLevelCancel);
    case GameCrossing::game_to_trophy_room:
        return RequestCross(&CGameScene::CrossGameToTrophyRoom);
    case GameCrossing::trophy_room_to_game:
        return RequestCross(&CGameScene::CrossTrophyRoomToGame);
    case GameCrossing::exit_to_city:
        return RequestCross(&CGameScene::CrossExitToCityView);
    case GameCrossing::game_to_hint:
        return RequestCross(&CGameScene::CrossGameToHint);
    case GameCrossing::hint_to_game:
        return RequestCross(&CGameScene::CrossHintToGame);
    case GameCrossing::hint_to_facebook:
        return RequestCross(&CGameScene::CrossHintToFacebook);
    case GameCrossing::prepare_level_completion:
        return RequestCross(&CGameScene::CrossPrepareLevelCompletion);
    case GameCrossing::adventure_buy_extra_time:
        return RequestCross(&CGameScene::CrossGameToAdventureBuyExtraTime);
    case GameCrossing::adventure_game_fail:
        return RequestCross(&CGameScene::CrossAdventureGameFail);
    case GameCrossing::adventure_life_lost:
        return RequestCross(&CGameScene::CrossAdventureLifeLost);
    case GameCrossing::tourney_level_fail:
        return RequestCross(&CGameScene::CrossGameToTourneyLevelFail);
    case GameCrossing::blitz_over:
        return RequestCross(&CGameScene::CrossGameToBlitzOver);
    case GameCrossing::extras_try_again:
        return RequestCross(&CGameScene::CrossGameToExtrasTryAgain);
    }
}

// A request made while another crossing runs is dropped, not queued. Callers that want one
// crossing to follow another use ChainCross.
void CGameScene::RequestCross(Cross cross)
{
    if (_state.IsCrossing())
        return;
    _running_cross = cross;
    _state.RequestCross(cross);
}

void CGameScene::FinishCross()
{
    _state.EndCross();
}

// Ends the crossing and sets the new state only if the scene has really left gss_cross. If ending
// it has left another crossing in place, that one decides the state and is not overwritten.
void CGameScene::FinishCrossInto(StateType state)
{
    _state.EndCross();
    if (_state.GetState() != gss_cross)
        _state.SetState(state);
}

// Ends the running crossing first, since RequestCross refuses while one is active. The next one
// starts only if the state has left gss_cross.
void CGameScene::ChainCross(Cross cross)
{
    _state.EndCross();
    if (_state.GetState() != gss_cross)
        RequestCross(cross);
}

void CGameScene::EndScene(std::int32_t code)
{
    EndRun(code);
}

void CGameScene::OpenPanels()
{
    OpenWidget(_cur_top_panel.get());
    OpenWidget(_time_panel.get());
    OpenWidget(_bonus_panel.get());
}

void CGameScene::ClosePanels()
{
    CloseWidget(_cur_top_panel.get());
    CloseWidget(_time_panel.get());
    CloseWidget(_bonus_panel.get());
}

void CGameScene::InstantClosePanels()
{
    for (AWidget* widget : { static_cast<AWidget*>(_cur_top_panel.get()),
             static_cast<AWidget*>(_bonus_panel.get()), static_cast<AWidget*>(_time_panel.get()) }) {
        if (widget)
            widget->InstantClose();
    }
}

// Keeps the dim fader above the panels by raising its order. With the fader at 5 and panels at 3,
// 7 and 4 the highest is 7, so the fader moves to 8; with panels below 5 it stays at 5. It is
// never lowered.
void CGameScene::LayDimOverPanels()
{
    if (!_dim_fader)
        return;
    // A box over the board dims the panels with it, as it does the board.
    std::int32_t order = _dim_fader->GetOrder() - 1;
    for (const AWidget* panel :
        { static_cast<const AWidget*>(_bonus_panel.get()), static_cast<const AWidget*>(_time_panel.get()),
            static_cast<const AWidget*>(_cur_top_panel.get()),
            static_cast<const AWidget*>(_common_dialogs ? _common_dialogs->_top_panel.get() : nullptr) }) {
        if (panel)
            order = std::max(order, panel->GetOrder());
    }
    if (_dim_fader->GetOrder() != order + 1)
        _dim_fader->SetOrder(order + 1);
}

void CGameScene::StartPanelDelay()
{
    _panel_delay.restart(static_cast<std::uint32_t>(_panel_delay_seconds * 1000.0f));
}

// Lets the panels open at whichever comes first: the end of the delay from game.xml, or the moment
// the field is no longer opening. If the delay was never started, the field alone decides.
bool CGameScene::PanelsMayOpen() const
{
    return (_panel_delay.is_running() && _panel_delay.elapsed()) || !IsOpening(_field.get());
}

// True once neither the field nor a panel is still opening. A missing widget counts as settled, so
// it cannot hold up a crossing.
bool CGameScene::PanelsSettled() const
{
    return !IsOpening(_field.get()) && !IsOpening(_cur_top_panel.get()) && !IsOpening(_time_panel.get())
        && !IsOpening(_bonus_panel.get());
}

// Flights and field effects are ended at once, so nothing goes on moving over a board that is
// being closed or replaced.
void CGameScene::ClearBoardEffects()
{
    if (_flights)
        _flights->InstantFinish();
    if (_field)
        _field->ClearEffects();
}

// Types below RT_BONUS_FIRST are looked up on the common top panel, whichever mode's panel is
// current. The rest are bonuses, whose slot index is the distance from RT_BONUS_FIRST, so the
// first bonus has index 0. A missing panel gives a default point.
quarn::core::point2<float> CGameScene::GetResourceIndicatorPos(ResourceType type)
{
    if (type < RT_BONUS_FIRST)
        return _common_dialogs && _common_dialogs->_top_panel
            ? _common_dialogs->_top_panel->GetResourceIndicatorPos(type)
            : quarn::core::point2<float> {};
    return GetBonusIndicatorCenter(static_cast<std::uint32_t>(type - RT_BONUS_FIRST));
}

quarn::core::point2<float> CGameScene::GetTimeIndicatorPos()
{
    return _time_panel ? _time_panel->GetTimeIndicatorPos() : quarn::core::point2<float> {};
}

void CGameScene::StartTimeWaterFall()
{
    if (_time_panel)
        _time_panel->StartTimeWaterFall();
}

void CGameScene::StopTimeWaterFall()
{
    if (_time_panel)
        _time_panel->StopTimeWaterFall();
}

bool CGameScene::IsTimeWaterFallAlive()
{
    return _time_panel && _time_panel->IsTimeWaterFallAlive();
}

// The change is passed on at once, so the panel and statistics show the added time even when the
// clock is standing still.
void CGameScene::AddLevelTime(float seconds)
{
    if (!_cur_level)
        return;
    _cur_level->play_timer.AddTimeLeft(seconds);
    ProcessUpdateLevelTime();
}

quarn::core::point2<float> CGameScene::GetBonusIndicatorCenter(std::uint32_t index)
{
    return _bonus_panel ? _bonus_panel->GetBonusIndicatorCenter(index) : quarn::core::point2<float> {};
}

void CGameScene::ResetBonus(std::uint32_t index)
{
    if (_bonus_panel)
        _bonus_panel->ResetBonus(index);
}

void CGameScene::StartChipFlight(const std::shared_ptr<CFlyingChip>& chip)
{
    if (_flights)
        _flights->StartFlight(chip);
}

int CGameScene::GetFlyingResourceAmount(ResourceType type)
{
    return _flights ? _flights->GetFlyingResourceAmount(type) : 0;
}

// Without the flight widget nothing can be in the air, so the answer is false and nobody waits for
// it.
bool CGameScene::HasFlyingChips()
{
    return _flights && !_flights->IsEmpty();
}

// Stores the level records and the queue of waiting hints. The same list of fields serves saving
// and loading, so both directions keep one order.
template <class Archive> void CGameScene::serialize(Archive& archive, const unsigned int version)
{
    boost::archive::check_class_version<CGameScene>(archive, version);
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_saving::value) {
        // The newest state of a board in play is in the field, not in its record, so it is written
        // back before the records go into the archive.
        if (_cur_level && data::user.avail()
            && data::user->HasPlayingLevel(_cur_level->mode, _cur_level->difficulty))
            SaveCurrentLevel();
    }
    // The order of these fields is part of the format, since the binary archives store no names to
    // find them by. A changed order or a new field needs a version test.
    archive& make_nvp("adventure", _levels[ls_adventure]);
    archive& make_nvp("blitz_easy", _levels[ls_blitz_easy]);
    archive& make_nvp("blitz_normal", _levels[ls_blitz_normal]);
    archive& make_nvp("blitz_hard", _levels[ls_blitz_hard]);
    archive& make_nvp("extras", _levels[ls_extras]);
    archive& make_nvp("hints_to_show", _hints_to_show);
    if constexpr (Archive::is_loading::value) {
        // Before 102 the game kept no board in its records: a level there starts afresh.
        if (version < 102) {
            for (PlayingLevelData& record : _levels)
                record.level.clear();
        }
        // With no current record, the next DoPreRun takes its other branch and loads the board
        // from the loaded data. SaveCurrentLevel does nothing on a null record, so the old board
        // cannot overwrite what was just read.
        _cur_level = nullptr;
    }
}

// The template's body is in this source file, so the archive types in use are instantiated here;
// another archive type needs its own line or it will not link.
template void CGameScene::serialize(boost::archive::binary_oarchive&, const unsigned int);
template void CGameScene::serialize(boost::archive::bounded_binary_iarchive&, const unsigned int);
template void CGameScene::serialize(boost::archive::xml_oarchive&, const unsigned int);
template void CGameScene::serialize(boost::archive::skip_xml_iarchive&, const unsigned int);
