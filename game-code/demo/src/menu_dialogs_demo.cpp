/*
 * Shows the menu's panels and dialogs over a background and plays the menu's own part in leading
 * from one to the next. DoInit sets up the game data, builds the widgets from XML nodes and
 * attaches them; from then on each update reads their numeric result codes in three passes and
 * opens or closes dialogs in answer. Only the launcher reports by event, through OnControlClick.
 * The passes share the dialog pointers, the profiles and the current user, so the panels are
 * refreshed whenever another player becomes current.
 */
#include "velmora/demo/menu_dialogs_demo.h"

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/objects/sprite.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/xml_cache.h"
#include "quarn/xml/xml_file.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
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
#include "velmora/scenes/menu/options_dialog.h"
#include "velmora/scenes/menu/social_panel.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/scenes/menu/tourney_dialog.h"
#include "velmora/scenes/menu/tourney_start_level_dialog.h"
#include "velmora/scenes/menu/user_exists_dialog.h"
#include "velmora/scenes/menu/user_select_dialog.h"

#include <string>

using namespace quarn;

namespace {

const char* const k_demo_file = "settings/scenes/demo/menu_dialogs_demo.xml";
const char* const k_menu_file = "settings/scenes/menu/menu.xml";
const char* const k_blitz_file = "settings/scenes/menu/menu_blitz_gui.xml";
const char* const k_extras_file = "settings/scenes/menu/menu_extras_gui.xml";
const char* const k_tourney_file = "settings/scenes/menu/menu_tourney_gui.xml";

// The code the dialog reported, cleared as the menu reads it.
CXmlNode Child(const xml_file_handle& file, const char* root, const char* name)
{
    // A file that did not load gives an empty node, so callers pass the result straight to a
    // constructor. With root "Menu" and name "ExitDialog" it picks the ExitDialog node under Menu.
    return file ? file->SelectFirstNode(root).SelectFirstNode(name) : CXmlNode();
}

} // namespace

std::shared_ptr<CMenuDialogsDemo> CMenuDialogsDemo::Create()
{
    auto scene = std::make_shared<CMenuDialogsDemo>();
    // Runs on the finished object, because a virtual call made while the AScene base is being
    // constructed would not reach this class's overrides.
    scene->Init();
    scene->Open();
    return scene;
}

CMenuDialogsDemo::CMenuDialogsDemo()
    : AScene("menu_dialogs_demo")
{
}

CMenuDialogsDemo::~CMenuDialogsDemo()
{
    // Has to happen in this destructor: once its body ends the members are destroyed, and a
    // virtual call from the base destructor no longer reaches this class's DoDestroy.
    Destroy();
}

// Makes a dialog of type T from its node and attaches it to the scene. The type's constructors
// decide at compile time which call is used; a type that takes an event receiver gets null, since
// its result is read by the update passes instead.
template <class T> std::shared_ptr<T> CMenuDialogsDemo::Build(const CXmlNode& node)
{
    std::shared_ptr<T> dialog;
    // The branch not chosen is discarded for the given T, so a type with only the one-argument
    // constructor still compiles.
    if constexpr (std::is_constructible_v<T, const CXmlNode&, IGuiEventReceiver*>)
        dialog = std::make_shared<T>(node, nullptr);
    else
        dialog = std::make_shared<T>(node);
    AttachWidget(dialog);
    return dialog;
}

// Every dialog the update passes poll must be built here, because they dereference the pointers
// without a null check.
bool CMenuDialogsDemo::DoInit()
{
    InitGameSettingsStage();
    InitProfilesStage();
    InitPlayerStage();
    // The charts the blitz and tourney menus show; nothing here changes them.
    InitHiscoresStage();
    _background = std::make_shared<CSprite>(engine::rm::sprite_cache->Get("background"), 0.0f, 0.0f);
    if (engine::particles::magic.available())
        engine::particles::magic->UseScript("settings/particles_menu.xml");

    const xml_file_handle demo = engine::rm::xml_cache->Get(k_demo_file);
    // This scene is passed as the receiver, which is how the launcher's clicks arrive in
    // OnControlClick.
    _launcher = std::make_shared<CGuiDialog>(Child(demo, "MenuDialogsDemo", "Dialog"), this, view_open);
    AttachWidget(_launcher);

    const xml_file_handle menu = engine::rm::xml_cache->Get(k_menu_file);
    const CXmlNode dialogs = menu ? menu->SelectFirstNode("Menu").SelectFirstNode("Dialogs") : CXmlNode();
    _top = Build<CTopMenuPanel>(dialogs.SelectFirstNode("TopMenuPanel"));
    _bottom = Build<CBottomMenuPanel>(dialogs.SelectFirstNode("BottomMenuPanel"));
    _social = Build<CSocialPanel>(dialogs.SelectFirstNode("SocialPanel"));
    _options = Build<COptionsDialog>(dialogs.SelectFirstNode("OptionsDialog"));
    // Two objects of one class, told apart by their nodes: code 6 from this one leads to the
    // complete dialog, whose code 4 leads to the download dialog.
    _restart_fail = Build<CAdventureRestartDialog>(dialogs.SelectFirstNode("AdventureRestartFailDialog"));
    _restart_complete
        = Build<CAdventureRestartDialog>(dialogs.SelectFirstNode("AdventureRestartCompleteDialog"));
    _select = Build<CUserSelectDialog>(dialogs.SelectFirstNode("UserSelectDialog"));
    // Also one class used twice. This dialog is opened from the player list, the next one when
    // there are no profiles yet; AddPlayer tells them apart by address.
    _add = Build<CAddUserDialog>(dialogs.SelectFirstNode("AddUserDialog"));
    _new = Build<CAddUserDialog>(dialogs.SelectFirstNode("NewUserDialog"));
    _exists = Build<CUserExistsDialog>(dialogs.SelectFirstNode("UserExistsDialog"));
    _delete = Build<CDeleteUserDialog>(dialogs.SelectFirstNode("DeleteUserDialog"));
    _download = Build<CDownloadNextGameDialog>(dialogs.SelectFirstNode("DownloadNextGameDialog"));
    // This node stands directly under Menu rather than under Dialogs, so it is looked up from the
    // root.
    _exit = Build<CExitDialog>(Child(menu, "Menu", "ExitDialog"));

    const xml_file_handle blitz = engine::rm::xml_cache->Get(k_blitz_file);
    _blitz = Build<CBlitzDialog>(Child(blitz, "BlitzDialogs", "BlitzDialog"));
    _blitz_help = Build<CBlitzHelpDialog>(Child(blitz, "BlitzDialogs", "BlitzHelpDialog"));
    _blitz_continue = Build<CBlitzContinueDialog>(Child(blitz, "BlitzDialogs", "BlitzContinueDialog"));
    _blitz_start = Build<CBlitzStartDialog>(Child(blitz, "BlitzDialogs", "BlitzStartDialog"));

    const xml_file_handle tourney = engine::rm::xml_cache->Get(k_tourney_file);
    _tourney = Build<CTourneyDialog>(Child(tourney, "TourneyDialogs", "TourneyDialog"));
    _tourney_start
        = Build<CTourneyStartLevelDialog>(Child(tourney, "TourneyDialogs", "TourneyStartLevelDialog"));

    const xml_file_handle extras = engine::rm::xml_cache->Get(k_extras_file);
    _extras = Build<CExtrasDialog>(Child(extras, "ExtrasDialogs", "ExtrasDialog"));
    _tips = Build<CExtrasPagesDialog>(Child(extras, "ExtrasDialogs", "ExtrasTipsTricksDialog"));
    _diary = Build<CExtrasPagesDialog>(Child(extras, "ExtrasDialogs", "ExtrasDevDiaryDialog"));
    _denied = Build<CExtrasPlayDeniedDialog>(Child(extras, "ExtrasDialogs", "ExtrasPlayDeniedDialog"));

    _social->InstantOpen();
    // Needs the top and bottom panels, so it cannot move above their construction.
    ShowCurrentPlayer();
    // The first player must name themselves.
    if (data::profiles.avail() && data::profiles->GetUsersCount() == 0)
        _new->Open();
    return true;
}

void CMenuDialogsDemo::DoDestroy()
{
    // The widgets are detached first and the data stages are torn down last, the reverse of
    // DoInit, so no attached widget outlives the game data.
    DetachAllWidgets();
    _launcher.reset();
    _background.reset();
    DestroyGameDataStages();
}

// Answers the launcher's buttons by control id; an unknown id does nothing, and neither do the
// unlock and trophy buttons while there is no user.
void CMenuDialogsDemo::OnControlClick(CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (id == "ID_UNLOCK" && data::user.avail()) {
        // As the menu does on entry once the player's progress opens the modes.
        if (!data::user->_was_menu_tourney_button_shown)
            _bottom->AppearTourneyButton();
        if (!data::user->_was_menu_blitz_button_shown)
            _bottom->AppearBlitzButton();
        // Set after both tests above, so a second click on the unlock button finds the flags true
        // and does not make the buttons appear again.
        data::user->_was_menu_tourney_button_shown = true;
        data::user->_was_menu_blitz_button_shown = true;
    } else if (id == "ID_TROPHY" && data::user.avail()) {
        _top->AppearTrophyButton();
        data::user->_was_menu_trophy_button_shown = true;
    } else if (id == "ID_EXIT") {
        _exit->Open();
    }
}

void CMenuDialogsDemo::OpenPlayers()
{
    if (!data::profiles.avail())
        return;
    // The list is filled anew from the profiles at each opening; without this, the rows of an
    // earlier opening would be added a second time.
    _select->DeleteUsers();
    for (std::uint32_t i = 0; i < data::profiles->GetUsersCount(); ++i)
        _select->AddUser(data::profiles->GetUser(i));
    // An empty name means no player is current, and then no row is selected from here.
    if (!data::profiles->GetCurUser().empty())
        _select->SelectUser(data::profiles->GetCurUser());
    _select->Open();
}

// Makes the selected row the current player. It uses the profiles unchecked, relying on
// TakePlayerCodes to have returned early when there are none.
void CMenuDialogsDemo::ChoosePlayer()
{
    const std::string chosen = _select->GetSelectedUser().str();
    if (chosen != data::profiles->GetCurUser())
        data::profiles->SetCurUser(chosen);
    _select->Close();
    ShowCurrentPlayer();
}

// Serves both name dialogs. Only the one opened from the player list checks for a name already
// listed and updates that list; the first-player dialog goes straight to the profiles.
void CMenuDialogsDemo::AddPlayer(CAddUserDialog& dialog)
{
    const std::string name = dialog.GetUserName().str();
    if (&dialog == _add.get() && _select->UserExists(name)) {
        // The name dialog stays open beneath this notice, so the player can enter another name
        // after closing it.
        _exists->Open();
        return;
    }
    if (&dialog == _add.get()) {
        _select->AddUser(name);
        _select->SelectUser(name);
        _select->Close();
    }
    // In memory only: the demonstration never writes the player's profiles file.
    data::profiles->AddUser(name, false);
    // Follows AddUser so that the name is already among the profiles when it becomes current.
    data::profiles->SetCurUser(name);
    dialog.Close();
    ShowCurrentPlayer();
}

void CMenuDialogsDemo::ShowCurrentPlayer()
{
    _top->ApplyUser();
    _bottom->ApplyUser();
}

void CMenuDialogsDemo::TakePlayerCodes()
{
    // This return skips the whole pass, including the top panel's code 7 that opens the extras.
    if (!data::profiles.avail())
        return;
    switch (_top->TakeResult()) {
    case 5:
        OpenPlayers();
        break;
    case 7:
        _extras->Open();
        break;
    default:
        break;
    }
    switch (_select->TakeResult()) {
    case 2:
        ChoosePlayer();
        break;
    case 4:
        // The name is handed over before opening, so the dialog asks about the row selected now.
        _delete->SetUserName(_select->GetSelectedUser().str());
        _delete->Open();
        break;
    case 5:
        _add->Open();
        break;
    default:
        break;
    }
    switch (_delete->TakeResult()) {
    case 2:
        // The name must be read from the list before DeleteSelectedUser removes that row.
        data::profiles->RemoveUser(_select->GetSelectedUser().str(), false);
        _select->DeleteSelectedUser();
        _delete->Close();
        ShowCurrentPlayer();
        break;
    case 3:
        _delete->Close();
        break;
    default:
        break;
    }
    switch (_add->TakeResult()) {
    case 2:
        AddPlayer(*_add);
        break;
    case 3:
        _add->Close();
        break;
    default:
        break;
    }
    // Code 2 is the only answer taken; with another code the dialog stays open.
    if (_new->TakeResult() == 2)
        AddPlayer(*_new);
    if (_exists->TakeResult() == 2)
        _exists->Close();
}

// Handles the codes that do not depend on the profiles. In the chains below a code of 0 means
// nothing was reported, which is why a plain test against 0 is enough to close a dialog.
void CMenuDialogsDemo::TakeOtherCodes()
{
    switch (_bottom->TakeResult()) {
    case 4:
        _restart_fail->Open();
        break;
    case 5:
        _tourney->Open();
        _tourney->StartUpgradingEffects();
        break;
    case 6:
        _blitz->Open();
        break;
    case 7:
        _options->Open();
        break;
    default:
        break;
    }
    if (const std::int32_t code = _options->TakeResult(); code == 1 || code == 4)
        _options->Close();
    switch (_exit->TakeResult()) {
    case 1:
        _exit->Close();
        break;
    case 2:
        EndRun(0);
        break;
    default:
        break;
    }
    // Any answer closes the dialog, but only 6 goes on. Answering 6 here, then 4 in the next
    // dialog, ends at the download dialog.
    if (const std::int32_t code = _restart_fail->TakeResult(); code != 0) {
        _restart_fail->Close();
        if (code == 6)
            _restart_complete->Open();
    }
    if (const std::int32_t code = _restart_complete->TakeResult(); code != 0) {
        _restart_complete->Close();
        if (code == 4)
            _download->Open();
    }
    if (_download->TakeResult() != 0)
        _download->Close();
    switch (_blitz_help->TakeResult()) {
    case 2:
        _blitz_help->Close();
        _blitz_continue->Open();
        break;
    case 3:
        _blitz_help->Close();
        break;
    default:
        break;
    }
    switch (_blitz_continue->TakeResult()) {
    // The continue dialog stays open under the start dialog; the two are closed together once the
    // start dialog answers.
    case 4:
        _blitz_start->Open();
        break;
    case 2:
    case 3:
        _blitz_continue->Close();
        break;
    default:
        break;
    }
    if (_blitz_start->TakeResult() != 0) {
        _blitz_start->Close();
        _blitz_continue->Close();
    }
    switch (_extras->TakeResult()) {
    case 1:
        _extras->Close();
        break;
    case 4:
        _diary->Open();
        break;
    case 5:
        _tips->Open();
        break;
    case 6:
        _denied->Open();
        break;
    default:
        break;
    }
    // The casts give the three pointers one type, which the braced list needs. They are plain
    // borrowed pointers; the members keep ownership.
    for (CGuiDialog* page : { static_cast<CGuiDialog*>(_tips.get()), static_cast<CGuiDialog*>(_diary.get()),
             static_cast<CGuiDialog*>(_denied.get()) })
        if (page->TakeResult() == 1)
            page->Close();
}

// As the menu will do with the modes' menus, without going on into a level.
void CMenuDialogsDemo::TakeModeCodes()
{
    switch (const std::int32_t code = _blitz->TakeResult()) {
    case 1:
        _blitz->Close();
        break;
    case 4:
    case 5:
    case 6:
        // Codes 4, 5 and 6 become difficulties 1, 2 and 3, so code 5 sets 2. The help dialog opens
        // even without a user to store it in.
        if (data::user.avail())
            data::user->SetBlitzDifficulty(code - 3);
        _blitz_help->Open();
        break;
    default:
        break;
    }
    switch (_tourney->TakeResult()) {
    case 1:
        _tourney->Close();
        break;
    case 4:
        // The start dialog opens only if TuneBonuses returns true; otherwise the tourney dialog
        // simply stays.
        if (_tourney_start->TuneBonuses())
            _tourney_start->Open();
        break;
    default:
        break;
    }
    if (_tourney_start->TakeResult() != 0)
        _tourney_start->Close();
}

// The order of the passes decides timing: a tourney dialog opened by the second is polled by the
// third in the same update, while the blitz help opened by the third is first polled in the next
// update.
bool CMenuDialogsDemo::DoUpdateAfterWidgets(float dt)
{
    TakePlayerCodes();
    TakeOtherCodes();
    TakeModeCodes();
    return AScene::DoUpdateAfterWidgets(dt);
}

void CMenuDialogsDemo::DoRender()
{
    _background->Render();
}
