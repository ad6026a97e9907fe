#pragma once

#include "quarn/gui/scene.h"
#include "quarn/kernel/channel.h"
#include "quarn/systems/observer.h"
#include "velmora/model/user/game_types.h"
#include "velmora/widgets/scene_state_ex.h"
#include "velmora/widgets/sound_theme.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class AWidget;
class CGuiDialog;
class CGuiDialogEx;
class CXmlNode;
} // namespace quarn

class CAddUserDialog;
class CAdventureRestartDialog;
class CBlitzContinueDialog;
class CBlitzDialog;
class CBlitzHelpDialog;
class CBlitzStartDialog;
class CBottomMenuPanel;
class CCommonCity;
class CCommonDialogs;
class CDeleteUserDialog;
class CDownloadNextGameDialog;
class CExitDialog;
class CExtrasDialog;
class CExtrasPagesDialog;
class CExtrasPlayDeniedDialog;
class CGameCenterPanel;
class CMenuCrossPromo;
class CMenuSceneImage;
class COptionsDialog;
class CScreenFader;
class CSocialPanel;
class CSocialPost;
class CTopMenuPanel;
class CTourneyDialog;
class CTourneyStartLevelDialog;
class CUserExistsDialog;
class CUserSelectDialog;
class ISocialWall;

// The main menu over the player's city: four panels, the players' dialogs, the
// menus of the tourney, blitz and extras modes (built while their mode's menu
// is in use) and the shared dialogs. Each frame the state's panel or dialog
// result picks a crossing, which runs frame by frame until it ends in a state
// or leaves the scene. Exit codes: 1 the game, 2 the shop, 3 the city view,
// 4 the best city, 5 the end of the run (the exit dialog).
class CMenuScene : public quarn::AScene, public quarn::AObserver {
public:
    enum StateType : int {
        mss_none = 0,
        mss_cross = 1,
        mss_main = 2,
        mss_options = 3,
        mss_hint = 5,
        mss_adventure = 7,
        mss_tourney = 8,
        mss_blitz = 9,
        mss_extras = 10,
        mss_trophy_room = 11,
        mss_exit = 12,
        mss_new_user = 14,
        mss_user_select = 15,
        mss_user_delete = 16,
        mss_user_add = 17,
        mss_user_exists = 18
    };
    using StateRecord = CSceneStateEx<CMenuScene, StateType, mss_cross>;
    using Cross = StateRecord::Cross;

    static constexpr std::int32_t k_exit_game = 1;
    static constexpr std::int32_t k_exit_shop = 2;
    static constexpr std::int32_t k_exit_city = 3;
    static constexpr std::int32_t k_exit_best_city = 4;
    static constexpr std::int32_t k_exit_quit = 5;
    static constexpr int k_event_hint = 100;
    static constexpr int k_event_press = 500;
    static constexpr int k_event_cross_promo = 600;
    static constexpr int k_event_more_games = 602;
    static constexpr int k_event_debug_key = 1001;

    // Builds nothing: files are read by DoInit.
    static CMenuScene* Create(const std::shared_ptr<CCommonDialogs>& dialogs,
        const std::shared_ptr<CCommonCity>& city, CMenuSceneImage* image = nullptr);
    CMenuScene(const std::shared_ptr<CCommonDialogs>& dialogs, const std::shared_ptr<CCommonCity>& city,
        CMenuSceneImage* image);
    ~CMenuScene() override;

    // Keeps the splash's music playing until it has faded out.
    void InheritMusic(const quarn::channel_handle& channel);
    const quarn::channel_handle& GetInheritedMusic() const { return _splash_music; }
    // The social network posts go here instead of the platform (tests).
    void SetSocialWall(ISocialWall* wall) { _social_wall = wall; }

    // What Escape does: in the main menu, the question whether to leave.
    void AskToLeave();

    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;
    bool ProcessMouse(float dt) override;
    void DoPressMainButton() override;

    StateType GetState() const { return _state.GetState(); }
    const StateRecord& GetStateRecord() const { return _state; }
    bool IsRunningCross(Cross cross) const { return _state.IsCrossing() && _running_cross == cross; }
    const std::vector<int>& GetPendingHints() const { return _pending_hints; }
    const std::shared_ptr<CTopMenuPanel>& GetTopPanel() const { return _top_panel; }
    const std::shared_ptr<CBottomMenuPanel>& GetBottomPanel() const { return _bottom_panel; }
    const std::shared_ptr<COptionsDialog>& GetOptionsDialog() const { return _options_dialog; }
    const std::shared_ptr<CAdventureRestartDialog>& GetRestartFailDialog() const
    {
        return _restart_fail_dialog;
    }
    const std::shared_ptr<CAdventureRestartDialog>& GetRestartCompleteDialog() const
    {
        return _restart_complete_dialog;
    }
    const std::shared_ptr<CUserSelectDialog>& GetUserSelectDialog() const { return _user_select_dialog; }
    const std::shared_ptr<CAddUserDialog>& GetAddUserDialog() const { return _add_user_dialog; }
    const std::shared_ptr<CAddUserDialog>& GetNewUserDialog() const { return _new_user_dialog; }
    const std::shared_ptr<CUserExistsDialog>& GetUserExistsDialog() const { return _user_exists_dialog; }
    const std::shared_ptr<CDeleteUserDialog>& GetDeleteUserDialog() const { return _delete_user_dialog; }
    const std::shared_ptr<CDownloadNextGameDialog>& GetDownloadNextGameDialog() const
    {
        return _download_next_game_dialog;
    }
    const std::shared_ptr<CExitDialog>& GetExitDialog() const { return _exit_dialog; }
    const std::shared_ptr<quarn::CGuiDialogEx>& GetHintDialog() const { return _hint_dialog; }
    const std::shared_ptr<CTourneyDialog>& GetTourneyDialog() const { return _tourney_dialog; }
    const std::shared_ptr<CTourneyStartLevelDialog>& GetTourneyStartLevelDialog() const
    {
        return _tourney_start_level_dialog;
    }
    const std::shared_ptr<CBlitzDialog>& GetBlitzDialog() const { return _blitz_dialog; }
    const std::shared_ptr<CBlitzHelpDialog>& GetBlitzHelpDialog() const { return _blitz_help_dialog; }
    const std::shared_ptr<CBlitzStartDialog>& GetBlitzStartDialog() const { return _blitz_start_dialog; }
    const std::shared_ptr<CBlitzContinueDialog>& GetBlitzContinueDialog() const
    {
        return _blitz_continue_dialog;
    }
    const std::shared_ptr<CExtrasDialog>& GetExtrasDialog() const { return _extras_dialog; }
    const std::shared_ptr<CExtrasPlayDeniedDialog>& GetExtrasDeniedDialog() const
    {
        return _extras_denied_dialog;
    }
    const std::shared_ptr<CExtrasPagesDialog>& GetTipsDialog() const { return _tips_dialog; }
    const std::shared_ptr<CExtrasPagesDialog>& GetDevDiaryDialog() const { return _dev_diary_dialog; }
    const std::shared_ptr<CScreenFader>& GetDimmer() const { return _dimmer; }
    const std::shared_ptr<CScreenFader>& GetCurtain() const { return _curtain; }
    const std::shared_ptr<CCommonDialogs>& GetCommonDialogs() const { return _common_dialogs; }
    const CMenuCrossPromo& GetCrossPromo() const { return *_cross_promo; }
    bool AreExtrasBuilt() const { return _extras_built; }
    bool KeepsMusic() const { return _keep_music; }

    // The crossings, each run once a frame while the state is the crossing.
    void CrossEnterMain();
    void CrossEnterMainFinishCheck();
    void CrossCityViewToMain();
    void CrossMainToCityView();
    void CrossMainToBestCityView();
    void CrossMainToTrophyRoom();
    void CrossTrophyRoomToMain();
    void CrossMainToOptions();
    void CrossOptionsToMain();
    void CrossOptionsToHelp();
    void CrossMainToHint();
    void CrossHintToMain();
    void CrossHintToFacebook();
    void CrossMainToExit();
    void CrossExitToMain();
    void CrossExitToQuit();
    void CrossMainToAdventure();
    void CrossAdventureToMain();
    void CrossAdventureToPlayGame();
    void CrossMainToTourney();
    void CrossEnterTourney();
    void CrossTourneyToMain();
    void CrossTourneyToPlayGame();
    void CrossMainToBlitz();
    void CrossEnterBlitz();
    void CrossBlitzToMain();
    void CrossBlitzToPlayGame();
    void CrossMainToExtras();
    void CrossEnterExtras();
    void CrossExtrasToMain();
    void CrossExtrasToPlayGame();
    void CrossExtrasToDevDiary();
    void CrossExtrasToTipsAndTricks();
    void CrossMainToNewUser();
    void CrossNewUserToMain();
    void CrossMainToUserSelect();
    void CrossUserSelectOkToMain();
    void CrossUserSelectToUserAdd();
    void CrossUserAddToUserSelect();
    void CrossUserAddToMain();
    void CrossUserAddToUserExists();
    void CrossUserExistsToUserNew();
    void CrossUserSelectToUserDelete();
    void CrossUserDeleteOkToUserSelect();
    void CrossUserDeleteCancelToUserSelect();
    void CrossMoreGames();
    void CrossMainToDownloadNextGame();

protected:
    bool DoInit() override;
    void DoDestroy() override { }
    void DoPreRun() override;
    void DoPostRun() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoUseKeys() override;

private:
    template <class Dialog> using Ptr = std::shared_ptr<Dialog>;

    // Refused while a crossing runs; remembers the current state.
    void RequestCross(Cross cross);
    void RequestCross(Cross cross, StateType remembered);
    void FinishCross();
    void FinishCrossInto(StateType state);
    // Ends the running crossing back and starts the next, remembering a state.
    void ChainCross(Cross cross, StateType remembered);
    void LeaveWith(std::int32_t code);
    void SetCrossStep(int step) { _state.SetCrossStep(step); }
    int CrossStep() const { return _state.GetCrossStep(); }

    // The state's result picks a crossing (the per-frame decision).
    void ProcessMain();
    void ProcessStateResult();
    void ProcessDebugKey(int code);
    void ApplyUser();
    // Adds the named player, makes it current and writes the profiles file at
    // once: a player named is on disk before anything is played.
    void AddPlayer(const std::string& name);

    // The top, social, bottom and game-centre panels (null where absent).
    std::array<quarn::AWidget*, 4> Panels() const;
    void OpenPanels();
    void ClosePanels();
    void InstantClosePanels();
    void FinishPanelsClosing();
    void FinishPanelsOpening();
    bool PanelsOpening() const;
    bool PanelsClosing() const;
    void ShowCity(bool show);
    // The city dimmed behind the extras page, with nothing of it to tap.
    void ShowExtrasBackdrop();
    void AllowConstructionInfo(bool allow);
    void RestartTheme();
    void StopTheme();
    void PrecacheMain();
    void PrecacheTourney();
    void PrecacheBlitz();
    void CreateTourneyDialogs();
    void CreateBlitzDialogs();
    void DestroyTourneyDialogs();
    void DestroyBlitzDialogs();
    void ModeMenuToMain(quarn::CGuiDialog* dialog, void (CMenuScene::*release)());
    void CreateExtrasDialogs();
    void DestroyExtrasDialogs();
    // The two ways from the extras menu into its pages.
    void CrossExtrasToPages(quarn::AWidget* pages);
    void Attach(const std::shared_ptr<quarn::AWidget>& widget);
    void Detach(const std::shared_ptr<quarn::AWidget>& widget);
    // Closes a dialog on the way back to the main menu. Leaving, it holds no
    // input, as the pause does leaving the shop: the menu takes the player's as
    // the dim lifts off it, and a click on a panel is acted on once the main
    // state is back.
    void CloseForMain(const std::shared_ptr<quarn::AWidget>& dialog);
    // A dialog that let go as it left claims input again once it has closed or
    // comes back; every one does when the menu's run ends.
    void ReclaimLeftInput(bool all);

    StateRecord _state;
    Cross _running_cross = nullptr;
    CSoundTheme _sound_theme;
    quarn::channel_handle _splash_music;
    bool _keep_music = false;
    bool _reconstruct_city = false;
    bool _play_intro = false;
    std::shared_ptr<CCommonDialogs> _common_dialogs;
    std::shared_ptr<CCommonCity> _common_city;
    Ptr<CTopMenuPanel> _top_panel;
    Ptr<CSocialPanel> _social_panel;
    Ptr<CGameCenterPanel> _game_center_panel;
    Ptr<CBottomMenuPanel> _bottom_panel;
    Ptr<COptionsDialog> _options_dialog;
    Ptr<CDownloadNextGameDialog> _download_next_game_dialog;
    Ptr<CAdventureRestartDialog> _restart_fail_dialog;
    Ptr<CAdventureRestartDialog> _restart_complete_dialog;
    Ptr<CUserSelectDialog> _user_select_dialog;
    Ptr<CAddUserDialog> _add_user_dialog;
    Ptr<CAddUserDialog> _new_user_dialog;
    Ptr<CUserExistsDialog> _user_exists_dialog;
    Ptr<CDeleteUserDialog> _delete_user_dialog;
    Ptr<CExitDialog> _exit_dialog;
    Ptr<quarn::CGuiDialogEx> _hint_dialog;
    Ptr<CTourneyStartLevelDialog> _tourney_start_level_dialog;
    Ptr<CTourneyDialog> _tourney_dialog;
    Ptr<CBlitzDialog> _blitz_dialog;
    Ptr<CBlitzHelpDialog> _blitz_help_dialog;
    Ptr<CBlitzStartDialog> _blitz_start_dialog;
    Ptr<CBlitzContinueDialog> _blitz_continue_dialog;
    bool _extras_built = false;
    Ptr<CExtrasDialog> _extras_dialog;
    Ptr<CExtrasPlayDeniedDialog> _extras_denied_dialog;
    Ptr<CExtrasPagesDialog> _tips_dialog;
    Ptr<CExtrasPagesDialog> _dev_diary_dialog;
    Ptr<CScreenFader> _dimmer;
    Ptr<CScreenFader> _curtain;
    std::vector<int> _pending_hints;
    // The dialogs leaving for the main menu that let go of their input.
    std::vector<std::weak_ptr<quarn::AWidget>> _leaving;
    std::string _hint_event_id;
    std::unique_ptr<CSocialPost> _social_post;
    ISocialWall* _social_wall = nullptr;
    int _debug_reward_type = 1;
    std::unique_ptr<CMenuCrossPromo> _cross_promo;
};
