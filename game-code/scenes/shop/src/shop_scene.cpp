/*
 * Runs the shop scene, where the player buys an epoch's constructions and leaves for dialogs, the
 * city view or the next level. DoInit builds the panels and dialogs, while DoPreRun and DoPostRun
 * bracket a visit. In between, DoUpdateAfterWidgets reads the click code of the widget that owns
 * the current state, requests a crossing to match, and lets _state carry it on. Clicks are
 * consumed by Take, so one that must not count later has to be taken and dropped. Panels under a
 * box are blocked both before input and after each update.
 */
#include "velmora/scenes/shop/shop_scene.h"

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/mouse.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_file.h"
#include "velmora/city/common_city.h"
#include "velmora/city/fireworks_widget.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/common/social_post.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/dialogs/build_warning_dialog.h"
#include "velmora/scenes/shop/dialogs/epoch_complete_dialog.h"
#include "velmora/scenes/shop/dialogs/fanfare_dialog.h"
#include "velmora/scenes/shop/dialogs/game_fail_dialog.h"
#include "velmora/scenes/shop/dialogs/shop_complete_dialog.h"
#include "velmora/scenes/shop/game_complete_dialog.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/crossing_steps.h"
#include "velmora/widgets/screen_fader.h"

#include <algorithm>
#include <map>

using namespace quarn;

namespace {

const char* const k_epochs_file = "settings/scenes/shop/epochs.xml";
const char* const k_particles_file = "settings/particles_shop.xml";
// Sample group used when the shop file names none.
constexpr int k_shop_samples_group = 2;
// Click codes returned by Take. The same number means different things on different widgets: 4 is
// the menu on the top panel and in the pause dialog, back in the help dialog and post in a hint. A
// code is therefore to be compared only with the constants of the widget it came from.
constexpr int k_top_trophy_room = 6;
constexpr int k_top_city = 5;
constexpr int k_top_menu = 4;
constexpr int k_pause_menu = 4;
constexpr int k_pause_help = 7;
constexpr int k_pause_back = 9;
constexpr int k_help_back = 4;
constexpr int k_trophy_room_back = 1;
constexpr int k_plan_researched = 2;
constexpr int k_hint_ok = 2;
constexpr int k_hint_post = 4;
constexpr int k_debug_buy_all = 67;
constexpr int k_debug_game_complete = 66;
constexpr int k_debug_dialogs = 65;

// Reports false when there is no keyboard, so callers need no test of their own.
bool KeyPressed(int code)
{
    return kernel::keyboard.available() && kernel::keyboard->IsPressed(static_cast<key::KeyType>(code));
}

using crossing_steps::Take;

} // namespace

// The scene is handed over as a raw pointer; nothing here keeps or deletes it.
CShopScene* CShopScene::Create(
    const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city)
{
    return new CShopScene(dialogs, city);
}

// Subscribes to the three events that OnEvent handles. Either shared object may be null, and the
// methods here test for that before use.
CShopScene::CShopScene(
    const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city)
    : AScene("Shop")
    , AObserver(k_event_debug_key, k_event_hint, k_event_press)
    , _common_dialogs(dialogs)
    , _common_city(city)
{
}

CShopScene::~CShopScene()
{
    if (_epoch_complete_channel)
        _epoch_complete_channel->Stop();
    // Called from the destructor's body, while this scene's own members still exist.
    Destroy();
}

bool CShopScene::DoInit()
{
    if (kernel::graphics.available())
        SetSize(static_cast<float>(kernel::graphics->GetWorldWidth()),
            static_cast<float>(kernel::graphics->GetWorldHeight()));
    // The epochs data is shared, so it is created only if nothing has loaded it yet.
    if (!data::shop::epochs.avail())
        data::shop::CreateEpochsData(k_epochs_file);
    const CXmlFile file(k_shop_file, CXmlFile::file_name);
    const CXmlNode root = file.SelectFirstNode(GetId().c_str());
    _extras_complete_sound = root.SelectFirstNode("ExtrasComplete").GetAttrAsString("sound", "");
    _sounds_group = root.GetAttrAsInt("sounds_group", -1);
    // Our sample groups are numbered by use: the shop's is the file's group.
    _shop_samples_group = _sounds_group >= 0 ? _sounds_group : k_shop_samples_group;
    _sound_theme.Load(root.SelectFirstNode("SoundTheme"));

    const CXmlNode dialogs = root.SelectFirstNode("Dialogs");
    const CXmlNode plan_help = dialogs.SelectFirstNode("BuildPlanHelpDialog");
    // This dialog is optional. If the node is absent, the construction help dialog stands in for
    // it below.
    if (plan_help.IsValid())
        _build_plan_help_dialog = std::make_shared<CGuiDialogEx>(plan_help, nullptr, view_closed);
    _construction_help_dialog = std::make_shared<CGuiDialogEx>(
        dialogs.SelectFirstNode("ConstructionHelpDialog"), nullptr, view_closed);
    if (!_build_plan_help_dialog)
        _build_plan_help_dialog = _construction_help_dialog;
    _bottom_panel = std::make_shared<CBottomShopPanel>(dialogs.SelectFirstNode("BottomShopPanel"),
        _build_plan_help_dialog, _construction_help_dialog,
        _common_dialogs ? _common_dialogs->_top_panel : nullptr);
    AttachWidget(_bottom_panel);
    AttachWidget(_build_plan_help_dialog);
    if (_construction_help_dialog != _build_plan_help_dialog)
        AttachWidget(_construction_help_dialog);

    // The dimmer lies over both panels, so that a dialog over the shop dims
    // them with the city, and under every dialog.
    int dimmer_order = _bottom_panel->GetOrder();
    // The higher of the two panels counts: with orders 10 and 12 the dimmer gets 13.
    if (_common_dialogs && _common_dialogs->_top_panel)
        dimmer_order = std::max(dimmer_order, _common_dialogs->_top_panel->GetOrder());
    _dimmer = std::make_shared<CScreenFader>(dimmer_order + 1, 0, 150, false);
    AttachWidget(_dimmer);

    _epoch_complete_dialog
        = std::make_shared<CEpochCompleteDialog>(dialogs.SelectFirstNode("EpochCompleteDialog"));
    const CXmlNode epoch_complete = root.SelectFirstNode("EpochComplete");
    // Takes its order from the epoch dialog, which is why that dialog is built first although it
    // is attached later.
    _fireworks = std::make_shared<CFireworksWidget>(epoch_complete.SelectFirstNode("Fireworks"),
        _epoch_complete_dialog->GetOrder(), keyboard_none, mouse_input_none, view_closed);
    AttachWidget(_fireworks);
    // Needs _fireworks, which it loads from the same node.
    LoadEpochComplete(epoch_complete);

    _left_fanfare = std::make_shared<CFanfareDialog>(dialogs.SelectFirstNode("LeftFanfareDialog"));
    _right_fanfare = std::make_shared<CFanfareDialog>(dialogs.SelectFirstNode("RightFanfareDialog"));
    AttachWidget(_left_fanfare);
    AttachWidget(_right_fanfare);
    AttachWidget(_epoch_complete_dialog);

    _build_warning_dialog
        = std::make_shared<CBuildWarningDialog>(dialogs.SelectFirstNode("BuildWarningDialog"));
    AttachWidget(_build_warning_dialog);
    _shop_complete_dialog
        = std::make_shared<CShopCompleteDialog>(dialogs.SelectFirstNode("ShopCompleteDialog"));
    AttachWidget(_shop_complete_dialog);
    _game_fail_dialog = std::make_shared<CGameFailDialog>(dialogs.SelectFirstNode("GameFailDialog"), nullptr);
    AttachWidget(_game_fail_dialog);
    _plan_build_dialog
        = std::make_shared<CPlanBuildDialog>(dialogs.SelectFirstNode("PlanBuildDialog"), &_sound_theme);
    AttachWidget(_plan_build_dialog);

    _curtain = std::make_shared<CScreenFader>(100, 255, 250, false);
    AttachWidget(_curtain);

    _restart_theme = true;
    // A crossing already under way is left alone; setting the main state here would cut it off.
    if (!_state.IsCrossing())
        _state.SetState(ss_main);
    return true;
}

void CShopScene::LoadEpochComplete(const CXmlNode& node)
{
    // A negative delay is raised to 0 because the next line casts it to unsigned. A delay of 1.5
    // gives 1500 ms.
    _delay_before_dialog = std::max(0.0f, node.GetAttrAsFloat("delay_before_dialog", 0.0f));
    _fireworks_time_ms = static_cast<unsigned>(_delay_before_dialog * 1000.0f);
    _epoch_complete_sound = node.GetAttrAsString("sound", "");
    _fireworks->Load(node.SelectFirstNode("Fireworks"));
    _fireworks->SelectFireworksByAlias();
}

// Prepares a visit: takes over the shared city and dialogs, closes both panels, then picks the
// crossing that brings the shop in. The attaching comes first, since the crossing plays on those
// widgets.
void CShopScene::DoPreRun()
{
    // Precaches on the first run only: the group is then set to -1. PrecacheShop uses
    // _shop_samples_group instead, which keeps the number.
    if (_sounds_group != -1) {
        if (engine::rm::sound_cache.available())
            engine::rm::sound_cache->Precache(static_cast<std::uint32_t>(_sounds_group));
        _sounds_group = -1;
    }
    CUser* user = data::user.avail() ? data::user.get() : nullptr;
    if (user && user->GetGameMode() == GM_ADVENTURE)
        user->_adv_cur_scene = AS_SHOP;
    if (_common_city) {
        // The city and the common dialogs are shared objects, so they are attached to this scene
        // on each run rather than in DoInit.
        _common_city->AttachToScene(this);
        _common_city->Show();
    }
    if (_common_dialogs) {
        _common_dialogs->AttachToScene(this);
        if (_common_dialogs->_top_panel) {
            _common_dialogs->_top_panel->InstantClose();
            _common_dialogs->_top_panel->TuneForShop();
        }
        if (_common_dialogs->_pause_dialog)
            _common_dialogs->_pause_dialog->TuneFor(GM_ADVENTURE);
    }
    _bottom_panel->InstantClose();
    _dimmer->SetFade(0);

    // Coming from the city view is tested first and wins over the extras mode.
    if (GetEntryParameter() == k_entry_from_city) {
        RequestCross(&CShopScene::CrossEnterFromCityView);
    } else if (user && user->GetGameMode() == GM_EXTRAS) {
        // The user's own city is preferred for extras. The best city is rebuilt and used only if
        // the first has nothing to offer, and the flag records which of the two was chosen.
        if (user->MayBuildExtrasInCity()) {
            _extras_in_best_city = false;
        } else if (user->MayBuildExtrasInBestCity()) {
            if (_common_city)
                _common_city->Reconstruct(CUser::CT_BEST);
            _extras_in_best_city = true;
        }
        RequestCross(&CShopScene::CrossExtrasBuildAndComplete);
    } else {
        RequestCross(&CShopScene::CrossEnter);
    }
    if (_restart_theme)
        _sound_theme.Restart();
    // The flag holds for one pass: a false value keeps the theme playing through this entry, then
    // the default returns.
    _restart_theme = true;
    if (engine::media.available())
        engine::media->StabilizeVolume(false);
}

// Undoes what a visit leaves behind, so that blocked buttons, unread clicks, waiting hints and a
// sounding channel do not carry over into the next one.
void CShopScene::DoPostRun()
{
    _blocked_buttons.Lift();
    // A click kept for the main state goes with the shop.
    Take(_common_dialogs ? _common_dialogs->_top_panel.get() : nullptr);
    Take(_bottom_panel.get());
    // Relies on DropFirstHint shortening the queue; otherwise the loop would not end.
    while (!_pending_hints.empty())
        DropFirstHint();
    if (_epoch_complete_channel)
        _epoch_complete_channel->Stop();
    _epoch_complete_channel = channel_handle();
    if (_restart_theme)
        _sound_theme.Stop();
}

// The order within a frame matters. The current state reads its own widget first, then stray panel
// clicks are dropped, Escape is checked, the crossing advances, and the blocked look is brought up
// to date last. The result is true only while the scene is still running.
bool CShopScene::DoUpdateAfterWidgets(float dt)
{
    _frame_dt = dt;
    _sound_theme.Update();
    UpdateFanfareChannel(dt);
    CCommonDialogs* dialogs = _common_dialogs.get();
    switch (_state.GetState()) {
    case ss_main:
        UpdateMain();
        break;
    case ss_pause:
        switch (Take(dialogs ? dialogs->_pause_dialog.get() : nullptr)) {
        case k_pause_menu:
            RequestCross(&CShopScene::CrossToMenu);
            break;
        case k_pause_help:
            RequestCross(&CShopScene::CrossPauseToHelp);
            break;
        case k_pause_back:
            RequestCross(&CShopScene::CrossPauseToShop);
            break;
        default:
            break;
        }
        break;
    case ss_plan_build:
        switch (Take(_plan_build_dialog.get())) {
        // Codes 1 and 3 just close the dialog; k_plan_researched closes it and also records the
        // plan as researched.
        case 1:
        case 3:
            RequestCross(&CShopScene::CrossPlanBuildToShop);
            break;
        case k_plan_researched:
            RequestCross(&CShopScene::CrossPlanBuildToShop);
            if (data::user.avail())
                data::user->MarkConstructionPlanReseached(_plan_build_dialog->GetCurConstructionId());
            break;
        default:
            break;
        }
        break;
    case ss_help:
        if (Take(dialogs ? dialogs->_help_dialog.get() : nullptr) == k_help_back)
            RequestCross(&CShopScene::CrossHelpToShop);
        break;
    case ss_hint: {
        // The raw click is translated with the hint's name first, so the comparisons below see the
        // translated code.
        const int code = CSocialPost::HintCode(Take(_hint_dialog.get()), _hint_name);
        if (code == k_hint_post)
            RequestCross(&CShopScene::CrossHintToFacebook);
        else if (code == k_hint_ok)
            RequestCross(&CShopScene::CrossHintToShop);
        break;
    }
    case ss_trophy_room:
        if (Take(dialogs ? dialogs->_trophy_room.get() : nullptr) == k_trophy_room_back)
            RequestCross(&CShopScene::CrossTrophyRoomToShop);
        break;
    default:
        break;
    }
    // A panel's click counts in the frame it comes, or, made on a live button
    // while the shop crosses back to its main state, once there. One that a
    // box or another state stopped is dropped, never acted on once they are over.
    if (_state.GetState() != ss_cross || _blocked_buttons.IsBlocked()) {
        // In the main state UpdateMain has usually read both codes already. In a state such as
        // ss_pause the clicks are thrown away here. During a crossing with the panels live this is
        // skipped, so the click waits for the main state.
        Take(dialogs ? dialogs->_top_panel.get() : nullptr);
        Take(_bottom_panel.get());
    }
    // Checked after the state's own handling, which may already have left the main state in this
    // frame.
    if (_state.GetState() == ss_main && KeyPressed(key::escape))
        RequestCross(&CShopScene::CrossShopToPause);
    _state.ProcessCross();
    BlockPanelsUnderABox();
    return GetSceneState() == scene_running;
}

// Tells whether a box stands over the panels. An opening box counts from its first moment, before
// it is fully there.
bool CShopScene::BoxOverShop() const
{
    const auto stands
        = [](const AWidget& box) { return box.GetViewState() == view_opening || box.IsShown(); };
    // An arrow's box is not modal, to keep what it points at in sight.
    if (_hint_dialog && stands(*_hint_dialog))
        return true;
    for (const std::shared_ptr<AWidget>& child : GetWidgets()) {
        // A child counts when it is a dialog, is modal, and is opening or shown. The cast leaves
        // out panels, faders and other plain widgets.
        if (dynamic_cast<const CGuiDialog*>(child.get()) && child->IsModal() && stands(*child))
            return true;
    }
    return false;
}

// Runs twice a frame: before input, so that a click meets the right buttons, and after the
// crossing step, which may have opened or closed a box.
void CShopScene::BlockPanelsUnderABox()
{
    // A dim lifts as its box closes: the blocked look tells the buttons the
    // box still stops from live ones.
    if (BoxOverShop())
        _blocked_buttons.Block(
            { _common_dialogs ? _common_dialogs->_top_panel.get() : nullptr, _bottom_panel.get() });
    else
        _blocked_buttons.Lift();
}

// Handles the main state in order of priority: a waiting hint, then the end of the game, then
// clicks on the top panel and on the bottom one. The first two return at once and leave the panel
// clicks unread.
void CShopScene::UpdateMain()
{
    CUser* user = data::user.avail() ? data::user.get() : nullptr;
    // A hint waits for a construction's build show to end, which it would cover.
    if (!_pending_hints.empty() && !IsCityUpgrading()) {
        RequestCross(&CShopScene::CrossShopToHint);
        return;
    }
    // The game is complete when the bought constructions reach the total. The test for a total
    // above 0 keeps empty data from counting as a finished game, as 0 >= 0 would hold.
    if (user && data::shop::epochs.avail()
        && static_cast<std::uint32_t>(user->GetConstructionBoughtCount())
            >= data::shop::epochs->_constructions_count
        && data::shop::epochs->_constructions_count > 0) {
        RequestCross(&CShopScene::CrossGameComplete);
        return;
    }
    CAdventureTopPanel* top = _common_dialogs ? _common_dialogs->_top_panel.get() : nullptr;
    switch (Take(top)) {
    case k_top_trophy_room:
        RequestCross(&CShopScene::CrossShopToTrophyRoom);
        break;
    case k_top_city:
        RequestCross(&CShopScene::CrossToCityView);
        break;
    case k_top_menu:
        RequestCross(&CShopScene::CrossShopToPause);
        break;
    default:
        break;
    }
    const int bottom = Take(_bottom_panel.get());
    // A slot's code is a base plus the slot number, so k_result_buy + 2 buys index 2. Each range
    // ends before base + k_slots.
    if (bottom == CBottomShopPanel::k_result_next_level) {
        RequestCross(&CShopScene::CrossToNextLevel);
    } else if (bottom >= CBottomShopPanel::k_result_get_plan
        && bottom < CBottomShopPanel::k_result_get_plan + CBottomShopPanel::k_slots) {
        // The top panel's click was handled first and may have started a crossing; the bottom one
        // then does nothing.
        if (!_state.IsCrossing()) {
            // The dialog is told which construction to show before the crossing to it is
            // requested.
            _plan_build_dialog->SetConstructionIdx(
                static_cast<std::uint32_t>(bottom - CBottomShopPanel::k_result_get_plan));
            RequestCross(&CShopScene::CrossShopToPlanBuild);
        }
    } else if (bottom >= CBottomShopPanel::k_result_buy
        && bottom < CBottomShopPanel::k_result_buy + CBottomShopPanel::k_slots) {
        if (!_state.IsCrossing())
            BuyConstruction(static_cast<std::uint32_t>(bottom - CBottomShopPanel::k_result_buy));
    }
    // Skipped if one of the clicks above has taken the scene out of the main state.
    if (_state.GetState() == ss_main && top)
        top->GlareTrophyButtonIfNeed();
}

void CShopScene::OnEvent(int id, const core::param& first, const core::param& second)
{
    switch (id) {
    case k_event_hint:
        // The second parameter may name a scene. A hint for another scene is ignored; an empty
        // name or a value that is not a string is accepted here.
        if (second.type() == core::param::kind_string && !second.as_string().empty()
            && second.as_string() != GetId())
            return;
        // Only queued: UpdateMain starts the crossing once the shop is in its main state and no
        // build show is running. A first parameter that is not an integer is stored as 0.
        _pending_hints.push_back(first.type() == core::param::kind_int ? first.as_int() : 0);
        return;
    case k_event_press:
        DoPressMainButton();
        return;
    case k_event_debug_key:
        ProcessDebugKey(first);
        return;
    default:
        return;
    }
}

// Acts only in a running scene in its main state with user and epochs data present, since the
// branches below use both without testing them.
void CShopScene::ProcessDebugKey(const core::param& first)
{
    if (GetSceneState() != scene_running || _state.GetState() != ss_main || !data::user.avail()
        || !data::shop::epochs.avail())
        return;
    const int code = first.type() == core::param::kind_int ? first.as_int() : 0;
    // Matches a key either held on the keyboard or named by the event, so the event alone is
    // enough.
    const auto key = [code](int k) { return KeyPressed(k) || code == k; };
    if (key(k_debug_buy_all)) {
        const CEpochsDepot& epochs = *data::shop::epochs;
        const std::uint32_t count = epochs.GetConstructionsCount();
        // The plans are all marked before the first purchase, because finishing the epoch may
        // change which ids the depot lists.
        for (std::uint32_t i = 0; i < count; ++i) {
            // Each purchase may move the list on; the ids are taken first.
            const std::string id = epochs.GetConstructionId(i);
            data::user->MarkConstructionPlanReseached(id);
        }
        for (std::uint32_t i = 0; i < count; ++i)
            BuyConstruction(i);
    } else if (key(k_debug_game_complete)) {
        RequestCross(&CShopScene::CrossGameComplete);
    } else if (key(k_debug_dialogs)) {
        // Repeated presses alternate between the two dialogs: whichever way it goes, one opens and
        // the other closes.
        if (_shop_complete_dialog->GetViewState() == view_open) {
            _shop_complete_dialog->Close();
            _game_fail_dialog->Open();
        } else {
            _shop_complete_dialog->Open();
            _game_fail_dialog->Close();
        }
    }
}

// A click on the bare city leads to the city view. It does not count while a construction's info
// box is visible, nor over either panel, whose buttons handle it themselves.
void CShopScene::DoPressMainButton()
{
    if (_state.GetState() != ss_main)
        return;
    if (_common_city && _common_city->IsContructionInfoVisible())
        return;
    const AWidget* top = _common_dialogs ? _common_dialogs->_top_panel.get() : nullptr;
    if ((top && top->IsMouseOver()) || _bottom_panel->IsMouseOver())
        return;
    RequestCross(&CShopScene::CrossToCityView);
}

void CShopScene::ProcessInput(float dt)
{
    // Comes before the base class hands out the input, so that a box opened since the last update
    // already stops the buttons beneath it.
    BlockPanelsUnderABox();
    AScene::ProcessInput(dt);
}

// A press first closes the construction's info box. Away from the panels it ends there, and
// returning true keeps it from the base class; over a panel it goes on to the button.
bool CShopScene::ProcessMouse(float dt)
{
    if (kernel::mouse.available() && kernel::mouse->IsPressed(btn::main)) {
        if (_common_city && _common_city->IsContructionInfoVisible()) {
            _common_city->CloseInfoDialog();
            // A press on a panel's button is the player's next step, not only the
            // box's dismissal: it goes on to the button.
            const core::point2<float> at = kernel::mouse->GetPos();
            const AWidget* top = _common_dialogs ? _common_dialogs->_top_panel.get() : nullptr;
            if (!(top && top->TestMouseOver(at)) && !_bottom_panel->TestMouseOver(at))
                return true;
        }
        // A press during a crossing asks for the rest of it to be skipped. The press is still
        // passed on to the base class.
        if (_state.IsCrossing())
            _skip_requested = true;
    }
    return AScene::ProcessMouse(dt);
}

// True when each construction the depot lists now is bought. Without epochs or user data it is
// also true, so a caller for whom that matters has to test the data first, as BuyConstruction
// does.
bool CShopScene::IsEpochFinished() const
{
    if (!data::shop::epochs.avail() || !data::user.avail())
        return true;
    const CEpochsDepot& epochs = *data::shop::epochs;
    for (std::uint32_t i = 0; i < epochs.GetConstructionsCount(); ++i) {
        if (!data::user->IsConstructionBought(epochs.GetConstructionId(i)))
            return false;
    }
    return true;
}

// True while at least one listed construction plays its build show in the city. UpdateMain holds
// hints back for that long.
bool CShopScene::IsCityUpgrading() const
{
    if (!_common_city || !data::shop::epochs.avail())
        return false;
    const CEpochsDepot& epochs = *data::shop::epochs;
    for (std::uint32_t i = 0; i < epochs.GetConstructionsCount(); ++i) {
        if (_common_city->IsConstructionUpgrading(epochs.GetConstructionId(i)))
            return true;
    }
    return false;
}

// Ends the build shows of the listed constructions, the same set that IsCityUpgrading looks at, so
// the two have to be kept in step.
void CShopScene::FinishCityUpgrading()
{
    if (!_common_city || !data::shop::epochs.avail())
        return;
    const CEpochsDepot& epochs = *data::shop::epochs;
    for (std::uint32_t i = 0; i < epochs.GetConstructionsCount(); ++i)
        _common_city->FinishConstructionUpgrading(epochs.GetConstructionId(i));
}

// Old resources are released before new ones are loaded. Precaching first would let the discard
// and the purge work on what had just been brought in.
void CShopScene::PrecacheShop()
{
    if (engine::rm::texture_cache.available())
        engine::rm::texture_cache->DiscardAll(false);
    if (_common_dialogs && _common_dialogs->_top_panel)
        _common_dialogs->_top_panel->PrecacheResources();
    _bottom_panel->PrecacheResources();
    if (engine::rm::sound_cache.available()) {
        engine::rm::sound_cache->PurgeUnused(ISoundCache::all_groups);
        // Uses the kept copy of the group number, as _sounds_group is -1 after the first run.
        engine::rm::sound_cache->Precache(static_cast<std::uint32_t>(_shop_samples_group));
    }
    _epoch_complete_dialog->PrecacheResources();
    _construction_help_dialog->PrecacheResources();
    if (engine::particles::magic.available()) {
        // The scripts in use are switched off before the shop's own file is selected.
        engine::particles::magic->OffScripts();
        engine::particles::magic->UseScript(k_particles_file);
    }
}

// Buys one construction of the current list: logs it, starts its show in the city, marks it
// bought, takes the price and refreshes the buttons. If that completes the epoch, the epoch's
// crossing is requested as well. There is no test here of whether the user can afford it, so
// callers must have settled that.
void CShopScene::BuyConstruction(std::uint32_t index)
{
    if (!data::shop::epochs.avail() || !data::user.avail())
        return;
    CEpochsDepot& epochs = *data::shop::epochs;
    CUser& user = *data::user;
    // Taken as a copy before the purchase, so the later steps keep working with the same
    // construction even if the list moves on.
    const std::string id = epochs.GetConstructionId(index);
    // A second purchase of the same construction is ignored, which keeps its price from being
    // taken twice.
    if (id.empty() || user.IsConstructionBought(id))
        return;
    const std::string level = analytics_utils::CurrentLevel();
    // Numbers constructions across epochs, counting four to an epoch: index 2 with _i_epoch 3
    // gives 2 + 12 = 14.
    const std::string number = std::to_string(index + user._i_epoch * 4u);
    analytics_utils::LogEvent("Buy contruction",
        { { "level", level }, { "construction", number }, { "level-construction", level + "-" + number } });
    if (_common_city)
        _common_city->UpgradeConstruction(id, 0, false);
    user.MarkConstructionBought(id);
    // Once every epoch is built the amounts are 0: the last buildings are free.
    for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
        user.IncreaseResource(type, -epochs.GetConstructionResAmount(index, type));
    // Done after the price is taken, so the buttons reflect the new amounts.
    _bottom_panel->UpdateButtons();
    // AllEpochsBuilt is tested first, so buildings bought after the last epoch do not bring the
    // epoch's celebration again. IsEpochFinished has to follow MarkConstructionBought, or the one
    // just bought would still count as open.
    if (!AllEpochsBuilt() && IsEpochFinished()) {
        if (auto pages
            = std::dynamic_pointer_cast<CGuiPageControl>(_epoch_complete_dialog->FindWidget("ID_PAGES")))
            pages->SelectPage(static_cast<unsigned long>(user._i_epoch));
        // The page for this epoch is selected before the crossing is requested, while _i_epoch is
        // still at hand. A dialog without such a page control just skips that step.
        RequestCross(&CShopScene::CrossEpochComplete);
        if (data::user_events.avail())
            data::user_events->ProcessFinishEpisode();
    }
}

// The epoch index runs one past the last epoch when everything is built: with 5 epochs, 0 to 4 are
// in progress and 5 means done. Without data the answer is false, the opposite of IsEpochFinished.
bool CShopScene::AllEpochsBuilt()
{
    return data::shop::epochs.avail() && data::user.avail()
        && data::user->_i_epoch >= data::shop::epochs->GetEpochsCount();
}

// Gives 0 when there is no user, so a caller that divides by the count has to allow for it.
std::uint32_t CShopScene::AdventureLevelCount()
{
    return data::user.avail() ? data::user->AdventureLevelsCount() : 0u;
}
