/*
 * Runs the main menu: it builds the panels and dialogs, opens what fits the way the scene was
 * entered, and moves between them by crossings held in _state. DoInit builds the standing widgets
 * and DoPreRun picks the first crossing, while the tourney, blitz and extras dialogs are made on
 * demand. In each update DoUpdateAfterWidgets has ProcessMain or ProcessStateResult take the code
 * of a clicked dialog and request the crossing for it. One crossing runs at a time, and
 * RequestCross drops requests made meanwhile. Hints arrive through OnEvent and are queued until
 * the main menu can show them.
 */
#include "velmora/scenes/menu/menu_scene.h"

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/mouse.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/systems/media.h"
#include "quarn/systems/observers.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "velmora/city/common_city.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/social_post.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/menu/add_user_dialog.h"
#include "velmora/scenes/menu/adventure_restart_dialog.h"
#include "velmora/scenes/menu/blitz_continue_dialog.h"
#include "velmora/scenes/menu/blitz_dialog.h"
#include "velmora/scenes/menu/blitz_help_dialog.h"
#include "velmora/scenes/menu/blitz_start_dialog.h"
#include "velmora/scenes/menu/bottom_menu_panel.h"
#include "velmora/scenes/menu/delete_user_dialog.h"
#include "velmora/scenes/menu/download_next_game_dialog.h"
#include "velmora/scenes/menu/exit_dialog.h"
#include "velmora/scenes/menu/extras_dialog.h"
#include "velmora/scenes/menu/extras_pages_dialog.h"
#include "velmora/scenes/menu/extras_play_denied_dialog.h"
#include "velmora/scenes/menu/game_center_panel.h"
#include "velmora/scenes/menu/menu_cross_promo.h"
#include "velmora/scenes/menu/menu_scene_image.h"
#include "velmora/scenes/menu/options_dialog.h"
#include "velmora/scenes/menu/social_panel.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/scenes/menu/tourney_dialog.h"
#include "velmora/scenes/menu/tourney_start_level_dialog.h"
#include "velmora/scenes/menu/user_exists_dialog.h"
#include "velmora/scenes/menu/user_select_dialog.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/cross_promo.h"
#include "velmora/widgets/crossing_steps.h"
#include "velmora/widgets/more_games.h"
#include "velmora/widgets/screen_fader.h"

#include <algorithm>

using namespace quarn;
using crossing_steps::Take;

namespace {

const char* const k_menu_file = "settings/scenes/menu/menu.xml";
const char* const k_tourney_file = "settings/scenes/menu/menu_tourney_gui.xml";
const char* const k_blitz_file = "settings/scenes/menu/menu_blitz_gui.xml";
const char* const k_menu_particles = "settings/particles_menu.xml";
const char* const k_tourney_particles = "settings/particles_tourney.xml";
const char* const k_blitz_particles = "settings/particles_blitz.xml";

// The scenes' dimmer over what lies behind a dialog.
constexpr int k_key_f3 = 61;
constexpr int k_key_f4 = 62;
constexpr int k_key_f7 = 65;
constexpr int k_key_f8 = 66;
constexpr int k_key_f9 = 67;

// Without a keyboard service no key counts as pressed.
bool KeyPressed(int code)
{
    return kernel::keyboard.available() && kernel::keyboard->IsPressed(static_cast<key::KeyType>(code));
}

bool Over(const AWidget* widget)
{
    return widget && widget->IsMouseOver();
}

void InstantCloseIf(AWidget* widget)
{
    if (widget)
        widget->InstantClose();
}

// The debug reward's resource after the given one: 1-4, then the bonus kinds.
int NextDebugReward(int type)
{
    // Types up to RT_SCORE step by one, then 10 to 17 follow and 17 wraps to 1, so repeated
    // presses run through the list in a ring.
    if (type == RT_SCORE)
        return 10;
    if (type >= 17)
        return 1;
    return type + 1;
}

} // namespace

// Returns a plain new object for the caller to own.
CMenuScene* CMenuScene::Create(const std::shared_ptr<CCommonDialogs>& dialogs,
    const std::shared_ptr<CCommonCity>& city, CMenuSceneImage* image)
{
    return new CMenuScene(dialogs, city, image);
}

// Attaching to the events here means that OnEvent can be called before DoInit has built the
// widgets. The address of the image's _cross_promo_hidden is kept by _cross_promo, so a given
// image must outlive the scene; with null the helper uses a flag of its own.
CMenuScene::CMenuScene(const std::shared_ptr<CCommonDialogs>& dialogs,
    const std::shared_ptr<CCommonCity>& city, CMenuSceneImage* image)
    : AScene("Menu")
    , AObserver(k_event_debug_key, k_event_hint, k_event_press, k_event_more_games)
    , _state(this)
    , _common_dialogs(dialogs)
    , _common_city(city)
    , _cross_promo(std::make_unique<CMenuCrossPromo>(image ? &image->_cross_promo_hidden : nullptr))
{
    if (engine::observers.available())
        engine::observers->Attach(this, k_event_cross_promo);
    if (kernel::graphics.available())
        SetSize(static_cast<float>(kernel::graphics->GetWorldWidth()),
            static_cast<float>(kernel::graphics->GetWorldHeight()));
}

CMenuScene::~CMenuScene()
{
    Destroy();
}

// The channel is only held, until DoUpdateAfterWidgets finds its volume at 0 and releases it.
void CMenuScene::InheritMusic(const channel_handle& channel)
{
    _splash_music = channel;
}

// Builds the widgets in a fixed order: panels, then the dimmer whose order depends on theirs, then
// the dialogs and the curtain. The tourney, blitz and extras dialogs are left to their Create
// methods, so their pointers may be null.
bool CMenuScene::DoInit()
{
    if (kernel::graphics.available())
        SetSize(static_cast<float>(kernel::graphics->GetWorldWidth()),
            static_cast<float>(kernel::graphics->GetWorldHeight()));
    const CXmlFile file(k_menu_file, CXmlFile::file_name);
    const CXmlNode root = file.SelectFirstNode(GetId().c_str());
    _sound_theme.Load(root.SelectFirstNode("SoundTheme"));
    const CXmlNode dialogs = root.SelectFirstNode("Dialogs");

    _top_panel = std::make_shared<CTopMenuPanel>(dialogs.SelectFirstNode("TopMenuPanel"), nullptr);
    Attach(_top_panel);
    _social_panel = std::make_shared<CSocialPanel>(dialogs.SelectFirstNode("SocialPanel"), nullptr);
    Attach(_social_panel);
    // Built only where Game Center is available, so the pointer may stay null.
    const CXmlNode game_center = dialogs.SelectFirstNode("GameCenterPanel");
    if (game_center.IsValid() && os::ios.available() && os::ios->IsGameCenterAvailable()) {
        _game_center_panel = std::make_shared<CGameCenterPanel>(game_center, nullptr);
        Attach(_game_center_panel);
    }
    _bottom_panel = std::make_shared<CBottomMenuPanel>(dialogs.SelectFirstNode("BottomMenuPanel"), nullptr);
    Attach(_bottom_panel);

    // Without an extras value the default 0 hides the button: both the box and its current page
    // are closed.
    const int extras = engine::values.available() ? engine::values->FindVal<int>("extras", 0) : 0;
    if (extras == 0) {
        const auto box = std::dynamic_pointer_cast<CGuiPageControl>(_top_panel->FindWidget("ID_EXTRAS_BOX"));
        if (box) {
            if (box->GetCurrentPage())
                box->GetCurrentPage()->InstantClose();
            box->InstantClose();
        }
    }

    // The dimmer lies over the panels (the banner shares their order), so that
    // a dialog over the menu dims its buttons with the city, and under every dialog.
    std::int32_t dimmer_order = 0;
    // Panel orders of 3, 5 and 4 would give the dimmer 6; a missing panel is skipped, and with no
    // order above 0 it gets 1.
    for (const AWidget* panel :
        { static_cast<const AWidget*>(_top_panel.get()), static_cast<const AWidget*>(_social_panel.get()),
            static_cast<const AWidget*>(_game_center_panel.get()),
            static_cast<const AWidget*>(_bottom_panel.get()) }) {
        if (panel)
            dimmer_order = std::max(dimmer_order, panel->GetOrder());
    }
    _dimmer = std::make_shared<CScreenFader>(dimmer_order + 1, 0u, 150, false);
    Attach(_dimmer);

    _options_dialog = std::make_shared<COptionsDialog>(dialogs.SelectFirstNode("OptionsDialog"), nullptr);
    Attach(_options_dialog);
    _restart_fail_dialog = std::make_shared<CAdventureRestartDialog>(
        dialogs.SelectFirstNode("AdventureRestartFailDialog"), nullptr);
    Attach(_restart_fail_dialog);
    _restart_complete_dialog = std::make_shared<CAdventureRestartDialog>(
        dialogs.SelectFirstNode("AdventureRestartCompleteDialog"), nullptr);
    Attach(_restart_complete_dialog);
    _user_select_dialog
        = std::make_shared<CUserSelectDialog>(dialogs.SelectFirstNode("UserSelectDialog"), nullptr);
    Attach(_user_select_dialog);
    _add_user_dialog = std::make_shared<CAddUserDialog>(dialogs.SelectFirstNode("AddUserDialog"), nullptr);
    Attach(_add_user_dialog);
    _new_user_dialog = std::make_shared<CAddUserDialog>(dialogs.SelectFirstNode("NewUserDialog"), nullptr);
    Attach(_new_user_dialog);
    _user_exists_dialog
        = std::make_shared<CUserExistsDialog>(dialogs.SelectFirstNode("UserExistsDialog"), nullptr);
    Attach(_user_exists_dialog);
    _delete_user_dialog
        = std::make_shared<CDeleteUserDialog>(dialogs.SelectFirstNode("DeleteUserDialog"), nullptr);
    Attach(_delete_user_dialog);
    _download_next_game_dialog = std::make_shared<CDownloadNextGameDialog>(
        dialogs.SelectFirstNode("DownloadNextGameDialog"), nullptr);
    Attach(_download_next_game_dialog);
    // No offer before the player has continued a started adventure in this run.
    _download_next_game_dialog->SetShown(true);
    _exit_dialog = std::make_shared<CExitDialog>(root.SelectFirstNode("ExitDialog"), nullptr);
    Attach(_exit_dialog);

    _curtain = std::make_shared<CScreenFader>(100, 255u, 250, false);
    Attach(_curtain);
    _curtain->SetFade(0);
    _cross_promo->Init(dialogs, *this);

    if (data::user.avail())
        data::user->SetGameMode(GM_NONE, BD_NONE);
    // A crossing requested earlier keeps its say over the state.
    if (!_state.IsCrossing())
        _state.SetState(mss_main);
    // Holds until DoPreRun ends: a DoPostRun in between returns before it stops the theme.
    _keep_music = true;
    return true;
}

// Brings the menu to a common starting point, with panels and mode dialogs closed and the dimmer
// off, then turns the entry parameter and the game mode into the first crossing. The second
// argument of RequestCross is the state to be remembered for that crossing.
void CMenuScene::DoPreRun()
{
    CrossPromo::Refresh();
    MoreGames::Refresh();
    _cross_promo->InstantClose();
    if (_common_dialogs)
        _common_dialogs->AttachToScene(this);
    if (_common_city) {
        _common_city->AttachToScene(this);
        _common_city->Hide();
    }
    InstantClosePanels();
    if (_common_dialogs)
        InstantCloseIf(_common_dialogs->_epoch_selector.get());
    InstantCloseIf(_tourney_dialog.get());
    InstantCloseIf(_blitz_dialog.get());
    _dimmer->SetFade(0);

    const int mode = data::user.avail() ? data::user->GetGameMode() : GM_NONE;
    int entry = GetEntryParameter();
    // Entry 2 leads to the menu of the user's current mode. Without a mode it becomes 1, and since
    // a missing user also reads as GM_NONE, case 2 can use data::user without a test.
    if (entry == 2 && mode == GM_NONE)
        entry = 1;
    // Extras goes to its own menu whatever entry was asked for.
    if (mode == GM_EXTRAS)
        entry = 2;
    switch (entry) {
    case 0:
    case 1:
        if (data::user.avail())
            data::user->SetGameMode(GM_NONE, BD_NONE);
        ShowCity(true);
        RequestCross(&CMenuScene::CrossEnterMain, mss_main);
        break;
    case 2:
        ShowCity(true);
        switch (mode) {
        // Adventure has no dialog set to build here; mss_adventure is only remembered, and the
        // crossing is the one into the main menu.
        case GM_ADVENTURE:
            data::user->SetGameMode(GM_NONE, BD_NONE);
            RequestCross(&CMenuScene::CrossEnterMain, mss_adventure);
            break;
        case GM_TOURNEY:
            // Creates the dialogs if they are not there yet; InstantOpen on the next line
            // dereferences the result, so the order matters.
            CreateTourneyDialogs();
            _tourney_dialog->InstantOpen();
            RequestCross(&CMenuScene::CrossEnterTourney, mss_tourney);
            break;
        case GM_BLITZ:
            CreateBlitzDialogs();
            _blitz_dialog->InstantOpen();
            RequestCross(&CMenuScene::CrossEnterBlitz, mss_blitz);
            break;
        case GM_EXTRAS:
            CreateExtrasDialogs();
            _extras_dialog->InstantOpen();
            RequestCross(&CMenuScene::CrossEnterExtras, mss_extras);
            break;
        default:
            // A mode no menu knows (a damaged profile): the main menu.
            data::user->SetGameMode(GM_NONE, BD_NONE);
            RequestCross(&CMenuScene::CrossEnterMain, mss_main);
            break;
        }
        break;
    // Entries 3 and 4 both cross from the city view and differ only in the curtain: 3 sets its
    // fade to 0, 4 calls FadeIn(255, 0).
    case 3:
        ShowCity(true);
        _curtain->SetFade(0);
        RequestCross(&CMenuScene::CrossCityViewToMain);
        break;
    case 4:
        ShowCity(true);
        _curtain->FadeIn(255, 0);
        RequestCross(&CMenuScene::CrossCityViewToMain);
        break;
    default:
        break;
    }
    if (engine::media.available())
        engine::media->StabilizeVolume(false);
    _keep_music = false;
}

// Modality is given back first, ahead of the early return, so that no dialog in _leaving stays
// without it after the run.
void CMenuScene::DoPostRun()
{
    ReclaimLeftInput(true);
    if (_keep_music)
        return;
    _sound_theme.Stop();
    if (engine::media.available())
        engine::media->StabilizeVolume(true);
}

// Results are read before ProcessCross, so a crossing requested by a click is already known to it
// in the same update. The return value turns false once the scene has left scene_running.
bool CMenuScene::DoUpdateAfterWidgets(float)
{
    ReclaimLeftInput(false);
    _sound_theme.Update();
    if (_splash_music && _splash_music->GetVolume() == 0)
        _splash_music = channel_handle();
    if (_state.GetState() == mss_main)
        ProcessMain();
    else
        ProcessStateResult();
    _state.ProcessCross();
    return GetSceneState() == scene_running;
}

// Checks in order of priority: escape, waiting hints, the bottom panel, the top panel and last the
// cross-promotion, which is served only when nothing before it started a crossing.
void CMenuScene::ProcessMain()
{
    if (KeyPressed(key::escape)) {
        AskToLeave();
        return;
    }
    if (!_pending_hints.empty()) {
        // The panels' results wait for a later frame.
        RequestCross(&CMenuScene::CrossMainToHint, mss_main);
        return;
    }
    // These codes come from k_bottom_menu_panel_codes, so a number changed there has to change
    // here too.
    switch (Take(_bottom_panel.get())) {
    case 4:
        RequestCross(&CMenuScene::CrossMainToAdventure);
        break;
    case 5:
        RequestCross(&CMenuScene::CrossMainToTourney);
        break;
    case 6:
        RequestCross(&CMenuScene::CrossMainToBlitz);
        break;
    case 7:
        RequestCross(&CMenuScene::CrossMainToOptions);
        break;
    case 9:
        if (MoreGames::Show())
            RequestCross(&CMenuScene::CrossMoreGames);
        // The desktop's browser shows the page: its badge is seen all the same.
        _bottom_panel->UpdateMoreGamesButtonRibbon();
        break;
    default:
        break;
    }
    // A crossing started by the bottom panel refuses the top panel's.
    switch (Take(_top_panel.get())) {
    case 4:
        RequestCross(&CMenuScene::CrossMainToBestCityView);
        break;
    case 5:
        RequestCross(&CMenuScene::CrossMainToUserSelect);
        break;
    case 6:
        RequestCross(&CMenuScene::CrossMainToTrophyRoom);
        break;
    case 7:
        analytics_utils::LogEvent("ExtrasClick", {});
        RequestCross(&CMenuScene::CrossMainToExtras);
        break;
    case 9:
        if (data::user.avail()) {
            data::user->RestartAdventure();
            data::user->CompleteAdventure();
            data::user->SetLevel(99, 0, 0);
        }
        // Undoes the SetShown(true) from DoInit, so the offer of the next game no longer counts as
        // shown.
        _download_next_game_dialog->SetShown(false);
        RequestCross(&CMenuScene::CrossEnterMain);
        break;
    default:
        break;
    }
    if (!_state.IsCrossing())
        _cross_promo->Process();
}

// Only the dialog that belongs to the current state is asked for its result, so a code left on
// another dialog has no effect here. Codes without a branch request no crossing.
void CMenuScene::ProcessStateResult()
{
    switch (_state.GetState()) {
    case mss_options:
        switch (Take(_options_dialog.get())) {
        case 1:
            return RequestCross(&CMenuScene::CrossOptionsToMain);
        case 4:
            return RequestCross(&CMenuScene::CrossOptionsToHelp);
        default:
            return;
        }
    case mss_hint:
        // HintCode first translates the raw result with the id of the shown event, so the cases
        // below are its codes and not the dialog's own.
        switch (CSocialPost::HintCode(Take(_hint_dialog.get()), _hint_event_id)) {
        case 2:
            return RequestCross(&CMenuScene::CrossHintToMain);
        case 3:
            // The arrow hint's skip box: no more tutorials, and this one closes.
            analytics_utils::LogEvent("Skip tutorial", {});
            if (data::user_events.avail())
                data::user_events->SkipTutorial();
            return RequestCross(&CMenuScene::CrossHintToMain);
        case 4:
            return RequestCross(&CMenuScene::CrossHintToFacebook);
        default:
            return;
        }
    case mss_adventure: {
        const int code = _common_dialogs ? Take(_common_dialogs->_epoch_selector.get()) : 0;
        if (code == 5)
            RequestCross(&CMenuScene::CrossAdventureToPlayGame);
        else if (code == 4)
            RequestCross(&CMenuScene::CrossAdventureToMain);
        return;
    }
    case mss_tourney:
        switch (Take(_tourney_dialog.get())) {
        case 1:
            return RequestCross(&CMenuScene::CrossTourneyToMain);
        case 4:
            // The choice is stored on the user before the crossing to the game is requested, so it
            // is in place whenever that crossing reads it.
            if (data::user.avail()) {
                data::user->_trn_level = _tourney_dialog->GetSelectedLevel();
                data::user->_trn_best_time = _tourney_dialog->GetSelectedLevelBestTime();
            }
            return RequestCross(&CMenuScene::CrossTourneyToPlayGame);
        default:
            return;
        }
    case mss_blitz: {
        const int code = Take(_blitz_dialog.get());
        if (code == 1) {
            RequestCross(&CMenuScene::CrossBlitzToMain);
        } else if (code >= 4 && code <= 6) {
            // Codes 4, 5 and 6 become difficulties 1, 2 and 3.
            if (data::user.avail())
                data::user->SetBlitzDifficulty(code - 3);
            RequestCross(&CMenuScene::CrossBlitzToPlayGame);
        }
        return;
    }
    case mss_extras:
        switch (Take(_extras_dialog.get())) {
        case 1:
            return RequestCross(&CMenuScene::CrossExtrasToMain);
        case 4:
            return RequestCross(&CMenuScene::CrossExtrasToDevDiary);
        case 5:
            return RequestCross(&CMenuScene::CrossExtrasToTipsAndTricks);
        case 6:
            return RequestCross(&CMenuScene::CrossExtrasToPlayGame);
        default:
            return;
        }
    case mss_trophy_room:
        if (_common_dialogs && Take(_common_dialogs->_trophy_room.get()) == 1)
            RequestCross(&CMenuScene::CrossTrophyRoomToMain);
        return;
    case mss_exit:
        switch (Take(_exit_dialog.get())) {
        case 1:
            return RequestCross(&CMenuScene::CrossExitToMain);
        case 2:
            return RequestCross(&CMenuScene::CrossExitToQuit);
        default:
            return;
        }
    // Code 2 is the only result that leaves this state.
    case mss_new_user:
        if (Take(_new_user_dialog.get()) == 2)
            RequestCross(&CMenuScene::CrossNewUserToMain);
        return;
    case mss_user_select:
        switch (Take(_user_select_dialog.get())) {
        case 2:
            return RequestCross(&CMenuScene::CrossUserSelectOkToMain);
        case 4:
            return RequestCross(&CMenuScene::CrossUserSelectToUserDelete);
        case 5:
            return RequestCross(&CMenuScene::CrossUserSelectToUserAdd);
        default:
            return;
        }
    case mss_user_delete:
        switch (Take(_delete_user_dialog.get())) {
        case 2:
            return RequestCross(&CMenuScene::CrossUserDeleteOkToUserSelect);
        case 3:
            return RequestCross(&CMenuScene::CrossUserDeleteCancelToUserSelect);
        default:
            return;
        }
    case mss_user_add:
        switch (Take(_add_user_dialog.get())) {
        case 2: {
            // The name is checked before anything changes: an existing one leads to the exists
            // dialog with the list and profiles untouched. A new one goes into the list, is
            // selected there, and only then reaches the profiles through AddPlayer.
            const core::ustring name = _add_user_dialog->GetUserName();
            if (_user_select_dialog->UserExists(name)) {
                RequestCross(&CMenuScene::CrossUserAddToUserExists);
                return;
            }
            _user_select_dialog->AddUser(name);
            _user_select_dialog->SelectUser(name);
            AddPlayer(name.str());
            RequestCross(&CMenuScene::CrossUserAddToMain);
            analytics_utils::LogEvent("PlayerChanged", analytics_utils::GetStdLogEventParams());
            return;
        }
        case 3:
            return RequestCross(&CMenuScene::CrossUserAddToUserSelect);
        default:
            return;
        }
    case mss_user_exists:
        if (Take(_user_exists_dialog.get()) == 2)
            RequestCross(&CMenuScene::CrossUserExistsToUserNew);
        return;
    default:
        return;
    }
}

void CMenuScene::OnEvent(int id, const core::param& first, const core::param& second)
{
    switch (id) {
    case k_event_hint:
        // An event naming another scene is ignored, while an empty or non-string second parameter
        // is accepted. So in the menu, whose id is Menu, a hint addressed to City is dropped.
        if (second.type() == core::param::kind_string && !second.as_string().empty()
            && second.as_string() != GetId())
            return;
        // Only queued: ProcessMain starts the hint's crossing when the main menu is the current
        // state. A first parameter that is no int is queued as 0.
        _pending_hints.push_back(first.type() == core::param::kind_int ? first.as_int() : 0);
        return;
    case k_event_press:
        DoPressMainButton();
        return;
    case k_event_cross_promo:
        _cross_promo->OnUpdated();
        return;
    case k_event_more_games:
        // The event can arrive before DoInit has made the panel.
        if (_bottom_panel)
            _bottom_panel->UpdateMoreGamesButtonRibbon();
        return;
    case k_event_debug_key:
        if (GetSceneState() == scene_running)
            ProcessDebugKey(first.type() == core::param::kind_int ? first.as_int() : 0);
        return;
    default:
        return;
    }
}

void CMenuScene::ProcessDebugKey(int code)
{
    // A key counts when the event carries its code or when it is held down, and the else-if chain
    // below handles one key per call.
    const auto hit = [code](int key) { return code == key || KeyPressed(key); };
    if (!data::user.avail())
        return;
    CUser& user = *data::user;
    if (hit(k_key_f3)) {
        if (!user._trn_is_enabled && _bottom_panel->IsOpen()) {
            user._trn_is_enabled = true;
            // The shown flag is set as soon as the wait is started, so the unlock is not played a
            // second time; a later Refresh then shows the button open at once.
            if (!user._was_menu_tourney_button_shown) {
                _bottom_panel->AppearTourneyButton();
                user._was_menu_tourney_button_shown = true;
            }
        }
    } else if (hit(k_key_f4)) {
        if (!user._blz_is_enabled && _bottom_panel->IsOpen()) {
            user._blz_is_enabled = true;
            if (!user._was_menu_blitz_button_shown) {
                _bottom_panel->AppearBlitzButton();
                user._was_menu_blitz_button_shown = true;
            }
        }
    } else if (hit(k_key_f7)) {
        // The extras button shows with the "extras" switch; nothing to animate.
    } else if (hit(k_key_f8)) {
        CFacebookRewardDialog* reward = _common_dialogs ? _common_dialogs->_facebook_reward.get() : nullptr;
        if (!reward)
            return;
        // The key toggles the dialog. Tune comes before Open so that the dialog opens with the new
        // reward, and the type moves on only after an opening, not on closing.
        if (reward->IsOpen()) {
            reward->Close();
        } else {
            reward->Tune(static_cast<ResourceType>(_debug_reward_type), 1000);
            reward->Open();
            _debug_reward_type = NextDebugReward(_debug_reward_type);
        }
    } else if (KeyPressed(k_key_f9)) {
        _play_intro = true;
        RequestCross(&CMenuScene::CrossMainToAdventure);
    }
}

// ProcessMain looks at escape too; if both ask, the second request is refused while the first
// crossing runs.
void CMenuScene::DoUseKeys()
{
    if (KeyPressed(key::escape))
        AskToLeave();
}

void CMenuScene::AskToLeave()
{
    // Only from the main menu, after the hints waiting there.
    if (_state.GetState() == mss_main && _pending_hints.empty())
        RequestCross(&CMenuScene::CrossMainToExit);
}

// A press while the construction info is visible closes it and is used up by that, returning true
// before the base class sees it, unless it lies on a panel.
bool CMenuScene::ProcessMouse(float dt)
{
    if (_common_city && _common_city->IsContructionInfoVisible() && kernel::mouse.available()
        && kernel::mouse->IsPressed(btn::main)) {
        _common_city->CloseInfoDialog();
        // A press on a panel's button goes on to the button as well.
        const core::point2<float> at = kernel::mouse->GetPos();
        const std::array<AWidget*, 4> panels = Panels();
        if (std::none_of(panels.begin(), panels.end(),
                [&at](const AWidget* panel) { return panel && panel->TestMouseOver(at); }))
            return true;
    }
    return AScene::ProcessMouse(dt);
}

// A press counts as one on the city only when nothing else claims it: no panel or banner under the
// pointer, no construction info showing and no crossing running.
void CMenuScene::DoPressMainButton()
{
    for (const AWidget* widget : Panels())
        if (Over(widget))
            return;
    if (_cross_promo->IsMouseOver() || (_common_city && _common_city->IsContructionInfoVisible())
        || _state.IsCrossing())
        return;
    // Only the main menu leaves for the city by a press on it.
    if (_state.GetState() == mss_main)
        RequestCross(&CMenuScene::CrossMainToCityView);
}

// Remembers the present state, for crossings that have no other state to name.
void CMenuScene::RequestCross(Cross cross)
{
    RequestCross(cross, _state.GetState());
}

// A running crossing is not interrupted: the new request is dropped, not queued, and
// _running_cross changes only with an accepted one.
void CMenuScene::RequestCross(Cross cross, StateType remembered)
{
    if (_state.IsCrossing())
        return;
    _running_cross = cross;
    _state.RequestCross(cross, remembered);
}

void CMenuScene::FinishCross()
{
    _state.EndCross();
}

// EndCross may leave the state at mss_cross, and then the given state is not forced over it.
void CMenuScene::FinishCrossInto(StateType state)
{
    _state.EndCross();
    if (_state.GetState() != mss_cross)
        _state.SetState(state);
}

// EndCross has to come first, because RequestCross refuses while a crossing is running.
void CMenuScene::ChainCross(Cross cross, StateType remembered)
{
    _state.EndCross();
    if (_state.GetState() != mss_cross)
        RequestCross(cross, remembered);
}

// Ends the crossing before the run, so the scene is not left in the middle of one.
void CMenuScene::LeaveWith(std::int32_t code)
{
    _state.EndCross();
    EndRun(code);
}

// Lets the main menu take input while the dialog is still closing. The dialog's modality is
// switched off for that time, and it is noted in _leaving so that ReclaimLeftInput can switch it
// on again.
void CMenuScene::CloseForMain(const std::shared_ptr<AWidget>& dialog)
{
    if (!dialog)
        return;
    dialog->Close();
    // The dialog's own claim, not one a modal child of it makes.
    if (dialog->GetViewState() != view_closing || !dialog->AWidget::IsModal())
        return;
    dialog->SetModal(false);
    _leaving.push_back(dialog);
}

// Restores the modality that CloseForMain took away. A dialog still closing is kept for a later
// update unless all is true; a destroyed one is just dropped, since lock() then gives null.
void CMenuScene::ReclaimLeftInput(bool all)
{
    for (auto it = _leaving.begin(); it != _leaving.end();) {
        const std::shared_ptr<AWidget> dialog = it->lock();
        if (dialog && dialog->GetViewState() == view_closing && !all) {
            ++it;
            continue;
        }
        if (dialog)
            dialog->SetModal(true);
        it = _leaving.erase(it);
    }
}

// The top and bottom panels are used without a test, so this needs DoInit to have run.
void CMenuScene::ApplyUser()
{
    _top_panel->ApplyUser();
    _bottom_panel->ApplyUser();
    if (_common_dialogs)
        _common_dialogs->ApplyUser();
}

void CMenuScene::AddPlayer(const std::string& name)
{
    if (!data::profiles.avail())
        return;
    data::profiles->AddUser(name, false);
    // Choosing saves the player left, not the one chosen.
    if (data::profiles->SetCurUser(name))
        data::profiles->SaveCurUser();
}

// Entries can be null, such as the Game Center panel where it was not built, so callers test each
// one.
std::array<AWidget*, 4> CMenuScene::Panels() const
{
    return { _top_panel.get(), _social_panel.get(), _bottom_panel.get(), _game_center_panel.get() };
}

void CMenuScene::OpenPanels()
{
    for (AWidget* panel : Panels())
        if (panel)
            panel->Open();
    _cross_promo->Open();
}

void CMenuScene::ClosePanels()
{
    for (AWidget* panel : Panels())
        if (panel)
            panel->Close();
    _cross_promo->Close();
}

void CMenuScene::InstantClosePanels()
{
    for (AWidget* panel : Panels())
        InstantCloseIf(panel);
    _cross_promo->InstantClose();
}

// Jumps the panels still closing to their end; those in another view state are not touched.
void CMenuScene::FinishPanelsClosing()
{
    for (AWidget* panel : Panels())
        if (panel && panel->GetViewState() == view_closing)
            panel->FinishClosing();
    // The banner goes at once wherever the panels' moves are cut short.
    _cross_promo->InstantClose();
}

void CMenuScene::FinishPanelsOpening()
{
    for (AWidget* panel : Panels())
        if (panel && panel->GetViewState() == view_opening)
            panel->FinishOpening();
    // Back from a mode's menu the banner stays away until the menu is entered again.
    _cross_promo->InstantClose();
}

// The banner's IsBusy covers opening and closing alike, so a banner on its way out also counts
// here; PanelsClosing shares this.
bool CMenuScene::PanelsOpening() const
{
    for (const AWidget* panel : Panels())
        if (panel && panel->GetViewState() == view_opening)
            return true;
    return _cross_promo->IsBusy();
}

bool CMenuScene::PanelsClosing() const
{
    for (const AWidget* panel : Panels())
        if (panel && panel->GetViewState() == view_closing)
            return true;
    return _cross_promo->IsBusy();
}

void CMenuScene::ShowCity(bool show)
{
    if (!_common_city)
        return;
    if (show)
        _common_city->Show();
    else
        _common_city->Hide();
}

// Sets up what lies behind the extras dialogs: the city visible, its construction info blocked and
// the dimmer at k_dim.
void CMenuScene::ShowExtrasBackdrop()
{
    ShowCity(true);
    AllowConstructionInfo(false);
    _dimmer->SetFade(CScreenFader::k_dim);
}

void CMenuScene::AllowConstructionInfo(bool allow)
{
    if (_common_city)
        _common_city->AllowConstructionInfo(allow);
}

void CMenuScene::RestartTheme()
{
    _sound_theme.Restart();
}

void CMenuScene::StopTheme()
{
    _sound_theme.Stop();
}

// Only the first PrecacheScreen call passes true, and it names no screen; the calls after it pass
// false. The particles come last.
void CMenuScene::PrecacheMain()
{
    PrecacheScreen(nullptr, nullptr, true);
    for (AWidgetContainer* screen : { static_cast<AWidgetContainer*>(_top_panel.get()),
             static_cast<AWidgetContainer*>(_social_panel.get()),
             static_cast<AWidgetContainer*>(_bottom_panel.get()),
             static_cast<AWidgetContainer*>(_game_center_panel.get()),
             static_cast<AWidgetContainer*>(_options_dialog.get()) })
        if (screen)
            PrecacheScreen(screen, nullptr, false);
    _cross_promo->Precache();
    PrecacheScreen(nullptr, k_menu_particles, false);
}

// Hides the city as a side effect, as PrecacheBlitz does, so a caller that wants it behind the
// dialogs must show it again.
void CMenuScene::PrecacheTourney()
{
    ShowCity(false);
    PrecacheScreen(_tourney_dialog.get(), nullptr, true);
    PrecacheScreen(_tourney_start_level_dialog.get(), k_tourney_particles, false);
}

void CMenuScene::PrecacheBlitz()
{
    ShowCity(false);
    PrecacheScreen(_blitz_dialog.get(), nullptr, true);
    PrecacheScreen(_blitz_start_dialog.get(), nullptr, false);
    PrecacheScreen(_blitz_continue_dialog.get(), k_blitz_particles, false);
}

// Does nothing when the dialogs exist. The test is on one pointer, which works because both
// dialogs are created and destroyed together.
void CMenuScene::CreateTourneyDialogs()
{
    if (_tourney_start_level_dialog)
        return;
    const CXmlFile file(k_tourney_file, CXmlFile::file_name);
    const CXmlNode root = file.SelectFirstNode("TourneyDialogs");
    _tourney_dialog = std::make_shared<CTourneyDialog>(root.SelectFirstNode("TourneyDialog"));
    _tourney_start_level_dialog = std::make_shared<CTourneyStartLevelDialog>(
        root.SelectFirstNode("TourneyStartLevelDialog"), nullptr);
    Attach(_tourney_dialog);
    Attach(_tourney_start_level_dialog);
}

// _blitz_start_dialog, the last one built, stands for the whole set, so a dialog added here must
// also be removed in DestroyBlitzDialogs.
void CMenuScene::CreateBlitzDialogs()
{
    if (_blitz_start_dialog)
        return;
    const CXmlFile file(k_blitz_file, CXmlFile::file_name);
    const CXmlNode root = file.SelectFirstNode("BlitzDialogs");
    _blitz_dialog = std::make_shared<CBlitzDialog>(root.SelectFirstNode("BlitzDialog"));
    Attach(_blitz_dialog);
    _blitz_help_dialog = std::make_shared<CBlitzHelpDialog>(root.SelectFirstNode("BlitzHelpDialog"), nullptr);
    Attach(_blitz_help_dialog);
    _blitz_continue_dialog
        = std::make_shared<CBlitzContinueDialog>(root.SelectFirstNode("BlitzContinueDialog"), nullptr);
    Attach(_blitz_continue_dialog);
    _blitz_start_dialog
        = std::make_shared<CBlitzStartDialog>(root.SelectFirstNode("BlitzStartDialog"), nullptr);
    Attach(_blitz_start_dialog);
}

// Detaching goes before the reset: the dialogs were attached to the scene, and dropping only these
// pointers would not take them out of it.
void CMenuScene::DestroyTourneyDialogs()
{
    if (!_tourney_start_level_dialog)
        return;
    Detach(_tourney_start_level_dialog);
    Detach(_tourney_dialog);
    _tourney_start_level_dialog.reset();
    _tourney_dialog.reset();
}

void CMenuScene::DestroyBlitzDialogs()
{
    if (!_blitz_start_dialog)
        return;
    Detach(_blitz_start_dialog);
    Detach(_blitz_continue_dialog);
    Detach(_blitz_help_dialog);
    Detach(_blitz_dialog);
    _blitz_start_dialog.reset();
    _blitz_continue_dialog.reset();
    _blitz_help_dialog.reset();
    _blitz_dialog.reset();
}

// The set is tracked by _extras_built instead of by a pointer as for the other modes; creating and
// destroying must keep the flag in step.
void CMenuScene::CreateExtrasDialogs()
{
    if (_extras_built)
        return;
    const CXmlFile file("settings/scenes/menu/menu_extras_gui.xml", CXmlFile::file_name);
    const CXmlNode root = file.SelectFirstNode("ExtrasDialogs");
    _extras_dialog = std::make_shared<CExtrasDialog>(root.SelectFirstNode("ExtrasDialog"));
    Attach(_extras_dialog);
    _extras_denied_dialog
        = std::make_shared<CExtrasPlayDeniedDialog>(root.SelectFirstNode("ExtrasPlayDeniedDialog"));
    Attach(_extras_denied_dialog);
    _tips_dialog = std::make_shared<CExtrasPagesDialog>(root.SelectFirstNode("ExtrasTipsTricksDialog"));
    Attach(_tips_dialog);
    _dev_diary_dialog = std::make_shared<CExtrasPagesDialog>(root.SelectFirstNode("ExtrasDevDiaryDialog"));
    Attach(_dev_diary_dialog);
    _extras_built = true;
}

// Needs no test of the flag: Detach skips null pointers and resetting an empty pointer does
// nothing, so a call without the dialogs is harmless.
void CMenuScene::DestroyExtrasDialogs()
{
    for (const auto& dialog : { std::static_pointer_cast<AWidget>(_extras_dialog),
             std::static_pointer_cast<AWidget>(_extras_denied_dialog),
             std::static_pointer_cast<AWidget>(_tips_dialog),
             std::static_pointer_cast<AWidget>(_dev_diary_dialog) })
        Detach(dialog);
    _extras_dialog.reset();
    _extras_denied_dialog.reset();
    _tips_dialog.reset();
    _dev_diary_dialog.reset();
    _extras_built = false;
}

void CMenuScene::Attach(const std::shared_ptr<AWidget>& widget)
{
    AttachWidget(widget);
}

void CMenuScene::Detach(const std::shared_ptr<AWidget>& widget)
{
    if (widget)
        widget->DetachFromContainer();
}
