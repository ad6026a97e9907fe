/*
 * Builds the dialogs that the scenes share from XML files, in two stages or all at once, and
 * carries the same objects from scene to scene. AttachToScene takes them out of the old container
 * before adding them to the new one. The intro goes its own way: ReloadIntro builds it and
 * attaches it to the scene remembered last. A dialog may not be built yet, so pointers are tested
 * before use. Two free functions at the end prepare a screen's resources and handle a cheat key.
 */
#include "velmora/scenes/common/common_dialogs.h"

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/scene.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/log.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sound_cache.h"
#include "quarn/resources/texture_cache.h"
#include "quarn/xml/xml_file.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/arrow_hint_dialog.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/info_hint_dialog.h"
#include "velmora/scenes/common/intro_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/common/trophy_room_dialog.h"

namespace {

const char* const k_dialogs_file = "settings/scenes/common/common_dialogs.xml";
const char* const k_trophy_room_file = "settings/scenes/common/trophy_room.xml";
const char* const k_intro_file = "settings/scenes/common/intro_dialog.xml";
constexpr std::uint32_t k_intro_sounds = 4;
constexpr int k_cheat_key = 11;
constexpr int k_cheat_amount = 5000;

template <class T> void Detach(const std::shared_ptr<T>& widget)
{
    if (widget)
        widget->DetachFromContainer();
}

// The scene must not be null here; AttachToScene returns before this point when it is.
template <class T> void Attach(const std::shared_ptr<T>& widget, quarn::AScene* scene)
{
    if (widget)
        scene->AttachWidget(widget);
}

} // namespace

CCommonDialogs::CCommonDialogs() = default;

CCommonDialogs::~CCommonDialogs()
{
    Destroy();
}

// Stage 1 builds the panel and the dialogs of play, stage 2 the hints and the trophy room,
// k_stage_all both. Any other number builds nothing. New dialogs belong to no scene until
// AttachToScene is called.
void CCommonDialogs::Init(std::uint32_t stage)
{
    const quarn::CXmlFile file(k_dialogs_file, quarn::CXmlFile::file_name);
    const quarn::CXmlNode dialogs = file.SelectFirstNode("Dialogs");
    if (stage == 1 || stage == k_stage_all) {
        _top_panel = std::make_shared<CAdventureTopPanel>(dialogs.SelectFirstNode("GameTopPanel"), nullptr);
        _pause_dialog = std::make_shared<CPauseDialog>(dialogs.SelectFirstNode("PauseDialog"), nullptr);
        _help_dialog = std::make_shared<CHelpDialog>(dialogs.SelectFirstNode("HelpDialog"), nullptr);
        _epoch_selector
            = std::make_shared<CEpochSelectorDialog>(dialogs.SelectFirstNode("EpochSelectorDialog"), nullptr);
    }
    if (stage == 2 || stage == k_stage_all) {
        // Under this rules variant the pointer stays null, which the attaching and closing code
        // accepts.
        if (!IsVlm1())
            _facebook_reward = std::make_shared<CFacebookRewardDialog>(
                dialogs.SelectFirstNode("FacebookRewardDialog"), nullptr);
        _info_hint = std::make_shared<CInfoHintDialog>(dialogs.SelectFirstNode("InfoHintDialog"), nullptr);
        _city_hint = std::make_shared<CInfoHintDialog>(dialogs.SelectFirstNode("CityHintDialog"), nullptr);
        _game_mode_hint
            = std::make_shared<CInfoHintDialog>(dialogs.SelectFirstNode("GameModeHintDialog"), nullptr);
        _arrow_hint = std::make_shared<CArrowHintDialog>(dialogs.SelectFirstNode("ArrowHintDialog"), nullptr);

        const quarn::CXmlFile room_file(k_trophy_room_file, quarn::CXmlFile::file_name);
        const quarn::CXmlNode room_dialogs = room_file.SelectFirstNode("Dialogs");
        // The room gets its own node and also the parent, from which it reads its settings.
        _trophy_room = std::make_shared<CTrophyRoomDialog>(
            room_dialogs.SelectFirstNode("TrophyRoomDialog"), room_dialogs);
    }
}

// Moves the dialogs to another scene; null only takes them out of the present one. The intro is
// not moved here, so ReloadIntro has to be called after this for the intro to land in the new
// scene.
void CCommonDialogs::AttachToScene(quarn::AScene* scene)
{
    // Detached in the reverse of the attach order. All leave before any is added, so the new scene
    // gets them in one fixed order.
    Detach(_facebook_reward);
    Detach(_arrow_hint);
    Detach(_game_mode_hint);
    Detach(_city_hint);
    Detach(_info_hint);
    Detach(_more_games);
    Detach(_epoch_selector);
    Detach(_help_dialog);
    Detach(_pause_dialog);
    Detach(_trophy_room);
    Detach(_top_panel);

    // Stored even when null, so that ReloadIntro does not attach to the scene just left.
    _scene = scene;
    if (!scene)
        return;
    // Among dialogs of one order, the attach order decides which lies above.
    Attach(_top_panel, scene);
    Attach(_trophy_room, scene);
    Attach(_pause_dialog, scene);
    Attach(_help_dialog, scene);
    Attach(_epoch_selector, scene);
    Attach(_more_games, scene);
    Attach(_info_hint, scene);
    Attach(_city_hint, scene);
    Attach(_game_mode_hint, scene);
    Attach(_arrow_hint, scene);
    Attach(_facebook_reward, scene);
}

namespace {

// Calls close on each dialog that exists. The intro is not in the list, so CloseAll and
// InstantCloseAll leave it as it is.
template <class F> void ForEachClosable(CCommonDialogs& dialogs, F&& close)
{
    // These are copies of the shared pointers: a dialog stays alive through its own closing even
    // if the member is reset meanwhile.
    const std::shared_ptr<quarn::AWidget> held[]
        = { dialogs._facebook_reward, dialogs._help_dialog, dialogs._pause_dialog, dialogs._top_panel,
              dialogs._epoch_selector, dialogs._more_games, dialogs._info_hint, dialogs._city_hint,
              dialogs._game_mode_hint, dialogs._arrow_hint, dialogs._trophy_room };
    for (const std::shared_ptr<quarn::AWidget>& widget : held) {
        if (widget)
            close(*widget);
    }
}

} // namespace

void CCommonDialogs::CloseAll()
{
    ForEachClosable(*this, [](quarn::AWidget& widget) { widget.Close(); });
}

void CCommonDialogs::InstantCloseAll()
{
    ForEachClosable(*this, [](quarn::AWidget& widget) { widget.InstantClose(); });
}

// Returns the hint of the given type, already turned to the page but not opened. The result is
// empty for an unknown type or a hint not built yet, so the caller must test it. Only the arrow
// hint uses the target and the area to keep clear.
std::shared_ptr<quarn::CGuiDialogEx> CCommonDialogs::GetHintDialog(UserEventHintDialogType type,
    unsigned long page, const HintTarget& target, const HintKeepClear& keep_clear)
{
    std::shared_ptr<CInfoHintDialog> info;
    switch (type) {
    case HINT_INFO:
        info = _info_hint;
        break;
    case HINT_CITY:
        info = _city_hint;
        break;
    case HINT_GAMEMODE:
        info = _game_mode_hint;
        break;
    case HINT_ARROW:
        if (!_arrow_hint)
            return {};
        // The page first: the arrow is chosen for that page's panel.
        _arrow_hint->SetPage(static_cast<int>(page));
        _arrow_hint->SetAnchor(target, keep_clear);
        return _arrow_hint;
    default:
        if (quarn::kernel::log.available())
            quarn::kernel::log->Error("Unknown hint type encountered.");
        return {};
    }
    // Reached by the three plain hints, which differ only in the dialog chosen above.
    if (info)
        info->SetPage(static_cast<int>(page));
    return info;
}

void CCommonDialogs::ApplyUser()
{
    if (_arrow_hint)
        _arrow_hint->ApplyUser();
}

void CCommonDialogs::ReloadIntro()
{
    // The old intro leaves its container before the pointer is dropped; otherwise the container
    // could keep it beside the new one.
    if (_intro_dialog) {
        _intro_dialog->DetachFromContainer();
        _intro_dialog.reset();
    }
    const quarn::CXmlFile file(k_intro_file, quarn::CXmlFile::file_name);
    _intro_dialog = std::make_shared<CIntroDialog>(
        file.SelectFirstNode("Dialogs").SelectFirstNode("IntroDialog"), nullptr);
    // With no scene the intro is built but stays unattached.
    if (_scene)
        _scene->AttachWidget(_intro_dialog);
    // The same sound group is purged in UnloadIntro; both calls must use the one constant.
    if (quarn::engine::rm::sound_cache.available())
        quarn::engine::rm::sound_cache->Precache(k_intro_sounds);
}

void CCommonDialogs::UnloadIntro()
{
    if (!_intro_dialog)
        return;
    // Resources are discarded before the purge, so the intro's own sounds can count as unused. The
    // pointer is kept, and the next ReloadIntro replaces the object.
    _intro_dialog->DiscardResources();
    _intro_dialog->DetachFromContainer();
    if (quarn::engine::rm::sound_cache.available())
        quarn::engine::rm::sound_cache->PurgeUnused(k_intro_sounds);
}

void CCommonDialogs::UnloadMoreGames()
{
    if (!_more_games)
        return;
    _more_games->DetachFromContainer();
    _more_games->DiscardResources();
    // Once the pointer is null, later attaching and closing pass this dialog by.
    _more_games.reset();
}

// Only gives up the pointers held here, without detaching: a dialog that another owner still holds
// lives on. A second call finds nulls and does nothing, so the destructor may follow an explicit
// call.
void CCommonDialogs::Destroy()
{
    _top_panel.reset();
    _pause_dialog.reset();
    _help_dialog.reset();
    _epoch_selector.reset();
    _info_hint.reset();
    _city_hint.reset();
    _game_mode_hint.reset();
    _arrow_hint.reset();
    _more_games.reset();
    _trophy_room.reset();
    _intro_dialog.reset();
    _facebook_reward.reset();
}

void PrecacheScreen(quarn::AWidgetContainer* screen, const char* particle_script, bool discard_textures)
{
    // Discarding comes first; done after the precaching it could throw out textures the screen has
    // just loaded.
    if (discard_textures && quarn::engine::rm::texture_cache.available())
        quarn::engine::rm::texture_cache->DiscardAll(false);
    if (screen)
        screen->PrecacheResources();
    // Null keeps the scripts now in use. Otherwise the old ones are switched off before the
    // screen's own is taken up.
    if (particle_script && quarn::engine::particles::magic.available()) {
        quarn::engine::particles::magic->OffScripts();
        quarn::engine::particles::magic->UseScript(particle_script);
    }
}

// Returns true only when the key was pressed and a user exists, that is, when the resources were
// really added.
bool ProcessCommonCheats()
{
    if (!quarn::kernel::keyboard.available()
        || !quarn::kernel::keyboard->IsPressed(static_cast<quarn::key::KeyType>(k_cheat_key))
        || !data::user.avail())
        return false;
    // Each of the four resources grows by the full 5000; the amount is not shared out.
    for (ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD, RT_SCORE })
        data::user->IncreaseResource(type, k_cheat_amount);
    return true;
}
