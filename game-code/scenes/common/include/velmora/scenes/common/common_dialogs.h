#pragma once

#include "velmora/model/depots/hint_target.h"
#include "velmora/model/user/user_event_types.h"

#include <cstdint>
#include <memory>

class CAdventureTopPanel;
class CArrowHintDialog;
class CEpochSelectorDialog;
class CFacebookRewardDialog;
class CHelpDialog;
class CInfoHintDialog;
class CIntroDialog;
class CPauseDialog;
class CTrophyRoomDialog;
namespace quarn {
class AScene;
class AWidget;
class AWidgetContainer;
class CGuiDialogEx;
class CXmlNode;
} // namespace quarn

// The dialogs every scene shares, built once from
// "settings/scenes/common/common_dialogs.xml" and moved to each scene that
// takes them; the scenes open them, read their codes and close them.
class CCommonDialogs {
public:
    static constexpr std::uint32_t k_stage_all = 0xFFFFFFFFu;

    CCommonDialogs();
    virtual ~CCommonDialogs();

    // 1 builds the top panel, pause, help and epoch selector; 2 the social
    // reward (only while "vlm1" is 0), the four hints and the trophy room;
    // k_stage_all both; any other value nothing. A filled slot is replaced.
    void Init(std::uint32_t stage);
    // Detaches every held dialog from where it is and attaches it to the scene
    // (null: nowhere); the intro stays where it is.
    void AttachToScene(quarn::AScene* scene);
    void CloseAll();
    void InstantCloseAll();
    // The hint dialog of the type turned to the page (the arrow also placed at
    // the target, leaving what is to be kept clear in sight); empty, logged, for
    // an unknown type. The caller opens it.
    std::shared_ptr<quarn::CGuiDialogEx> GetHintDialog(UserEventHintDialogType type, unsigned long page,
        const HintTarget& target, const HintKeepClear& keep_clear = {});
    // The player changed.
    void ApplyUser();
    // Builds the intro anew (attached to the scene last given) with its sounds.
    void ReloadIntro();
    // Gives back the intro's resources and sounds; the dialog stays in its slot.
    void UnloadIntro();
    void UnloadMoreGames();
    // Releases every slot without detaching.
    void Destroy();

    std::shared_ptr<CAdventureTopPanel> _top_panel;
    std::shared_ptr<CPauseDialog> _pause_dialog;
    std::shared_ptr<CTrophyRoomDialog> _trophy_room;
    std::shared_ptr<CHelpDialog> _help_dialog;
    std::shared_ptr<CIntroDialog> _intro_dialog;
    std::shared_ptr<CEpochSelectorDialog> _epoch_selector;
    std::shared_ptr<quarn::AWidget> _more_games; // nothing fills it on this platform
    std::shared_ptr<CFacebookRewardDialog> _facebook_reward;
    std::shared_ptr<CInfoHintDialog> _info_hint;
    std::shared_ptr<CInfoHintDialog> _city_hint;
    std::shared_ptr<CInfoHintDialog> _game_mode_hint;
    std::shared_ptr<CArrowHintDialog> _arrow_hint;
    quarn::AWidgetContainer* _scene = nullptr; // not owned; null before the first attach
};

// Before a crossing shows a screen: optionally drops every texture, lets the
// screen (may be null) load what it draws, and makes the particle script (may
// be null) the only one in use.
void PrecacheScreen(quarn::AWidgetContainer* screen, const char* particle_script, bool discard_textures);

// Debug aid: key 11 pressed this frame gives the player 5000 of money, stuff,
// food and score and answers true; otherwise false.
bool ProcessCommonCheats();
