#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/gui/scene.h"
#include "quarn/kernel/channel.h"
#include "quarn/systems/observer.h"
#include "velmora/model/user/game_types.h"
#include "velmora/widgets/blocked_buttons.h"
#include "velmora/widgets/scene_state_ex.h"
#include "velmora/widgets/sound_theme.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class CGuiDialogEx;
class CXmlNode;
} // namespace quarn
class CBottomShopPanel;
class CBuildWarningDialog;
class CCommonCity;
class CCommonDialogs;
class CEpochCompleteDialog;
class CFanfareDialog;
class CFireworksWidget;
class CGameCompleteDialog;
class CGameFailDialog;
class CPlanBuildDialog;
class CScreenFader;
class CShopCompleteDialog;
class CSocialPost;
class ISocialWall;

// The scene in which the player builds the city between adventure levels: the
// city view under the adventure top panel and the bottom panel of the epoch's
// constructions. Everything that takes frames (entries, dialogs, an epoch
// completed, the game failed or complete) is a crossing run by the state
// record. Exit codes: 1 the city view, 2 the menu, 3 the game.
class CShopScene : public quarn::AScene, public quarn::AObserver {
public:
    enum StateType : int {
        ss_none = 0,
        ss_cross = 1,
        ss_main = 2,
        ss_pause = 3,
        ss_plan_build = 4,
        ss_help = 5,
        ss_hint = 6,
        ss_trophy_room = 11
    };
    using StateRecord = CSceneStateEx<CShopScene, StateType, ss_cross>;
    using Cross = StateRecord::Cross;

    static constexpr std::int32_t k_exit_city = 1;
    static constexpr std::int32_t k_exit_menu = 2;
    static constexpr std::int32_t k_exit_game = 3;
    // The entry back from a visit to the city view begun here.
    static constexpr std::int32_t k_entry_from_city = 3;
    static constexpr int k_event_hint = 100;
    static constexpr int k_event_press = 500;
    static constexpr int k_event_debug_key = 1001;
    static constexpr const char* k_shop_file = "settings/scenes/shop/shop.xml";

    static CShopScene* Create(
        const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city);
    CShopScene(const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city);
    ~CShopScene() override;

    // Every construction of the current list bought (true for an empty list).
    bool IsEpochFinished() const;
    bool IsCityUpgrading() const;
    void FinishCityUpgrading();
    void PrecacheShop();
    // Buys the current list's construction at the index; nothing when bought.
    void BuyConstruction(std::uint32_t index);

    // The epoch show's delay before its dialog, its sound and its fireworks
    // (the start-up reads them from the settings; tests give other timings).
    void LoadEpochComplete(const quarn::CXmlNode& node);

    // The social network posts go here instead of the platform (tests).
    void SetSocialWall(ISocialWall* wall) { _social_wall = wall; }

    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;
    // Lifts the panels' block first when the box that held it has gone from
    // the picture on the screen, which the input answers.
    void ProcessInput(float dt) override;
    bool ProcessMouse(float dt) override;

    StateType GetState() const { return _state.GetState(); }
    const StateRecord& GetStateRecord() const { return _state; }
    bool IsRunningCross(Cross cross) const { return _state.IsCrossing() && _running_cross == cross; }
    const std::shared_ptr<CBottomShopPanel>& GetBottomPanel() const { return _bottom_panel; }
    const std::shared_ptr<CPlanBuildDialog>& GetPlanBuildDialog() const { return _plan_build_dialog; }
    const std::shared_ptr<CEpochCompleteDialog>& GetEpochCompleteDialog() const
    {
        return _epoch_complete_dialog;
    }
    const std::shared_ptr<CFanfareDialog>& GetLeftFanfare() const { return _left_fanfare; }
    const std::shared_ptr<CFanfareDialog>& GetRightFanfare() const { return _right_fanfare; }
    const std::shared_ptr<CBuildWarningDialog>& GetBuildWarningDialog() const
    {
        return _build_warning_dialog;
    }
    const std::shared_ptr<CShopCompleteDialog>& GetShopCompleteDialog() const
    {
        return _shop_complete_dialog;
    }
    const std::shared_ptr<CGameFailDialog>& GetGameFailDialog() const { return _game_fail_dialog; }
    const std::shared_ptr<CGameCompleteDialog>& GetGameCompleteDialog() const
    {
        return _game_complete_dialog;
    }
    const std::shared_ptr<CFireworksWidget>& GetFireworks() const { return _fireworks; }
    const std::shared_ptr<quarn::CGuiDialogEx>& GetHintDialog() const { return _hint_dialog; }
    const std::shared_ptr<CScreenFader>& GetDimmer() const { return _dimmer; }
    const std::shared_ptr<CScreenFader>& GetCurtain() const { return _curtain; }
    const std::vector<int>& GetPendingHints() const { return _pending_hints; }
    const CSoundTheme& GetSoundTheme() const { return _sound_theme; }
    // The looping epoch-complete sound while it plays or fades; null after.
    const quarn::channel_handle& GetFanfareChannel() const { return _epoch_complete_channel; }

    // The crossings of the city game's progress.
    void CrossEnter();
    void CrossEnterFromCityView();
    void CrossExtrasBuildAndComplete();
    void CrossToNextLevel();
    void CrossGameFail();
    void CrossEpochComplete();
    void CrossFinalEpochBuild();
    void CrossGameComplete();
    // The crossings between the shop and its dialogs.
    void CrossShopToHint();
    void CrossHintToShop();
    void CrossHintToFacebook();
    void CrossShopToPause();
    void CrossPauseToShop();
    void CrossPauseToHelp();
    void CrossHelpToShop();
    void CrossToMenu();
    void CrossShopToTrophyRoom();
    void CrossTrophyRoomToShop();
    void CrossShopToPlanBuild();
    void CrossPlanBuildToShop();
    void CrossToCityView();

protected:
    bool DoInit() override;
    void DoDestroy() override { }
    void DoPreRun() override;
    void DoPostRun() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoPressMainButton() override;

private:
    void RequestCross(Cross cross);
    void FinishCrossInto(StateType state);
    void ChainCross(Cross cross);
    void LeaveWith(std::int32_t code);
    void SetCrossStep(int step) { _state.SetCrossStep(step); }
    int CrossStep() const { return _state.GetCrossStep(); }

    void UpdateMain();
    // A box stands over the shop: the hint's, or a modal dialog, opening, open,
    // or closing and not yet faded out to nothing.
    bool BoxOverShop() const;
    // The top and bottom panels' buttons show blocked while a box stands over
    // the shop, and take clicks again from the first frame drawn without it.
    void BlockPanelsUnderABox();
    void OpenPanels();
    void ClosePanels();
    void InstantClosePanels();
    bool PanelsOpening() const;
    bool PanelsClosing() const;
    void AllowInfo(bool allow);
    void OpenFanfares();
    void CloseFanfares();
    bool FanfaresOpening() const;
    // The looping epoch sound; faded to silence, then stopped and released.
    void FanfareShow();
    void FanfareFade();
    void UpdateFanfareChannel(float dt);
    // The sound theme stopped, the fanfare and the fireworks under way, timed.
    void StartFanfareShow(bool single);
    void EndFanfareShow();
    // The shop-complete dialog's OK: true once it closes under the curtain.
    bool ShopCompleteAnswered();
    void ShopCompleteToNextLevel();
    void StartFireworksTimer();
    bool FireworksTimeUp() const;
    bool NoFireworksLeft() const;
    void DropFirstHint();
    void ProcessDebugKey(const quarn::core::param& first);
    static bool AllEpochsBuilt();
    static std::uint32_t AdventureLevelCount();

    StateRecord _state { this };
    Cross _running_cross = nullptr;
    int _sounds_group = -1;
    int _shop_samples_group = 2;
    CSoundTheme _sound_theme;
    bool _restart_theme = true;
    std::shared_ptr<CCommonDialogs> _common_dialogs;
    std::shared_ptr<CCommonCity> _common_city;
    std::shared_ptr<CBottomShopPanel> _bottom_panel;
    std::shared_ptr<CPlanBuildDialog> _plan_build_dialog;
    std::shared_ptr<quarn::CGuiDialogEx> _build_plan_help_dialog;
    std::shared_ptr<quarn::CGuiDialogEx> _construction_help_dialog;
    bool _skip_requested = false;
    std::shared_ptr<CFireworksWidget> _fireworks;
    std::shared_ptr<CEpochCompleteDialog> _epoch_complete_dialog;
    std::shared_ptr<CFanfareDialog> _left_fanfare;
    std::shared_ptr<CFanfareDialog> _right_fanfare;
    float _delay_before_dialog = 0.0f;
    quarn::core::elapse_timer<quarn::app_time> _fireworks_timer;
    unsigned _fireworks_time_ms = 0;
    std::string _epoch_complete_sound;
    quarn::channel_handle _epoch_complete_channel;
    float _fanfare_fade_left = 0.0f; // seconds until the fading channel is stopped
    std::shared_ptr<CBuildWarningDialog> _build_warning_dialog;
    std::shared_ptr<CShopCompleteDialog> _shop_complete_dialog;
    std::shared_ptr<CGameFailDialog> _game_fail_dialog;
    std::shared_ptr<CGameCompleteDialog> _game_complete_dialog;
    std::shared_ptr<quarn::CGuiDialogEx> _hint_dialog;
    // The panels' buttons while a box stands over the shop.
    CBlockedButtons _blocked_buttons;
    std::shared_ptr<CScreenFader> _dimmer;
    std::shared_ptr<CScreenFader> _curtain;
    std::vector<int> _pending_hints;
    std::string _extras_complete_sound;
    bool _extras_in_best_city = false;
    std::string _hint_name;
    std::unique_ptr<CSocialPost> _social_post;
    ISocialWall* _social_wall = nullptr;
    float _frame_dt = 0.0f;
};
