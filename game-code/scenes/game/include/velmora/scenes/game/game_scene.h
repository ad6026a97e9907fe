#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/gui/scene.h"
#include "quarn/kernel/channel.h"
#include "quarn/systems/observer.h"
#include "velmora/board/gamefield/game_field_scene.h"
#include "velmora/model/depots/hint_target.h"
#include "velmora/model/user/user_event_types.h"
#include "velmora/scenes/game/game_frame_decision.h"
#include "velmora/scenes/game/panels/bonus_panel_owner.h"
#include "velmora/scenes/game/playing_level_data.h"
#include "velmora/widgets/blocked_buttons.h"
#include "velmora/widgets/scene_state_ex.h"
#include "velmora/widgets/sound_theme.h"

#include <boost/serialization/version.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class CGuiDialogEx;
class CPicture;
class CXmlNode;
} // namespace quarn
class AGameTopPanel;
class CAdventureBuyExtraTimeDialog;
class CAdventureGameOverDialog;
class CAdventureLevelCompleteDialog;
class CAdventureLivesLeftDialog;
class CAdventureMisericordeDialog;
class CBlitzCupGainDialog;
class CBlitzTopPanel;
class CBlitzGameOverDialog;
class CBlitzRestartDialog;
class CBonusGamePanel;
class CCommonDialogs;
class CExtrasGameCompleteDialog;
class CExtrasTopPanel;
class CExtrasLevelCompleteDialog;
class CExtrasTryAgainDialog;
class CFlyingChipsWidget;
class CGameField;
class CLevelResultDialog;
class CScreenFader;
class CSocialPost;
class CTimeGamePanel;
class CTourneyCancelDialog;
class CTourneyTopPanel;
class CTourneyLevelCompleteDialog;
class CTourneyLevelFailDialog;
class ISocialWall;
struct UserEventHintData;

// The scene in which every level is played, in all four modes. It owns the
// board, the bonus and time panels, the current mode's dialogs, two faders (the
// dim one behind dialogs, the black one of entries and exits) and the flying
// chips; it borrows the common dialogs while it runs. A state machine drives
// it: each frame the play timer runs while the board is really played, then
// the board's result, a pressed button or a due hint requests a crossing, which
// runs frame by frame and sets the next state. One level per mode slot is kept
// (and saved with the profile), so a level left for the city, the shop, the
// menu or a closed program resumes where it was. Exit codes: 1 the city view,
// 3 the menu, 4 the shop.
class CGameScene : public quarn::AScene,
                   public quarn::AObserver,
                   public IGameFieldScene,
                   public IBonusPanelOwner {
public:
    using PlayingLevelData = ::PlayingLevelData;
    using StateType = GameSceneState;
    using StateRecord = CSceneStateEx<CGameScene, GameSceneState, gss_cross>;
    using Cross = StateRecord::Cross;
    // The records, in this order.
    enum LevelSlot : int {
        ls_adventure = 0,
        ls_blitz_easy = 1,
        ls_blitz_normal = 2,
        ls_blitz_hard = 3,
        ls_tourney = 4,
        ls_extras = 5,
        k_level_slot_count = 6
    };
    static constexpr std::int32_t k_exit_city = 1;
    static constexpr std::int32_t k_exit_menu = 3;
    static constexpr std::int32_t k_exit_shop = 4;
    // A hint queued by the rules, a debug key.
    static constexpr int k_event_hint = 100;
    static constexpr int k_event_debug_key = 1001;

    // Builds nothing: files are read by DoInit, so a profile's image can be made
    // without the engine.
    static CGameScene* Create(const std::shared_ptr<CCommonDialogs>& dialogs);
    CGameScene();
    explicit CGameScene(const std::shared_ptr<CCommonDialogs>& dialogs);
    ~CGameScene() override;

    // The game object hands them over before the scene is built.
    void SetCommonDialogs(const std::shared_ptr<CCommonDialogs>& dialogs) { _common_dialogs = dialogs; }
    // Writes the board on screen into the current record; nothing without one.
    void SaveCurrentLevel();
    // The level of the current mode into _cur_level: the saved board when the
    // player has one in progress, else a fresh level.
    void InitLevel();
    // The level-time step: time panel, statistics, named values, danger, the
    // blitz last chance and the tourney medal, the rules' time hook.
    void ProcessUpdateLevelTime();
    // Due when the front hint's delay has passed and the board is stable (at
    // once for a delay of 0 or less).
    bool NeedShowHint();
    HintTarget GetTargetForHint(const UserEventHintData& hint) const;
    // What the arrow of a hint whose rule has the condition points at: a cell
    // of the board, a move (its two cells), a move of two cells one above the
    // other, a panel beside the board, or nothing, and then the arrow never shows.
    enum class HintAim { nothing, cell, move, upright_move, panel };
    static HintAim AimOfHint(UserEventIfType condition);
    // What the hint points at can be seen: a ready bonus's hint needs its slot
    // on the open bonus panel and the bonus still ready; other hints always.
    bool IsHintTargetOnScreen(const UserEventHintData& hint) const;
    // Where a hint's dialog is anchored: the target moved by the hint's offset,
    // both points on the first one's column.
    static HintTarget AnchorForHint(const HintTarget& target, const quarn::core::vector2f& offset);

    // The social network posts go here instead of the platform (tests).
    void SetSocialWall(ISocialWall* wall) { _social_wall = wall; }

    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;
    bool Hibernate() override;
    bool Restore() override;
    // Lifts the panels' block first when the box that held it has gone from
    // the picture on the screen, which the input answers.
    void ProcessInput(float dt) override;
    bool ProcessMouse(float dt) override;

    // IGameFieldScene.
    quarn::core::point2<float> GetResourceIndicatorPos(ResourceType type) override;
    quarn::core::point2<float> GetTimeIndicatorPos() override;
    void StartTimeWaterFall() override;
    void StopTimeWaterFall() override;
    bool IsTimeWaterFallAlive() override;
    void AddLevelTime(float seconds) override;
    quarn::core::point2<float> GetBonusIndicatorCenter(std::uint32_t index) override;
    void ResetBonus(std::uint32_t index) override;
    void StartChipFlight(const std::shared_ptr<CFlyingChip>& chip) override;
    int GetFlyingResourceAmount(ResourceType type) override;
    bool HasFlyingChips() override;
    // IBonusPanelOwner.
    CGameField* GetGameField() override { return _field.get(); }
    const CFlyingChipsWidget* GetFlyingChips() const override { return _flights.get(); }

    StateType GetState() const { return _state.GetState(); }
    const StateRecord& GetStateRecord() const { return _state; }
    // The crossing running now; null outside one.
    bool IsRunningCross(Cross cross) const { return _state.IsCrossing() && _running_cross == cross; }
    const std::shared_ptr<CGameField>& GetField() const { return _field; }
    const std::shared_ptr<AGameTopPanel>& GetTopPanel() const { return _cur_top_panel; }
    const std::shared_ptr<CTimeGamePanel>& GetTimePanel() const { return _time_panel; }
    const std::shared_ptr<CBonusGamePanel>& GetBonusPanel() const { return _bonus_panel; }
    const std::shared_ptr<CScreenFader>& GetDimFader() const { return _dim_fader; }
    const std::shared_ptr<quarn::CPicture>& GetBackground() const { return _background; }
    const std::shared_ptr<CScreenFader>& GetScreenFader() const { return _screen_fader; }
    const std::shared_ptr<quarn::CGuiDialogEx>& GetHintDialog() const { return _hint_dialog; }
    const CSoundTheme& GetSoundTheme() const { return _sound_theme; }
    const std::shared_ptr<CTourneyCancelDialog>& GetTourneyCancelDialog() const { return _tourney_cancel; }
    const std::shared_ptr<CBlitzRestartDialog>& GetBlitzRestartDialog() const { return _blitz_restart; }
    // The current tourney medal: 0 gold, 1 silver, 2 bronze, 3 none.
    static int GetTourneyMedal();

    // The crossings, each run once a frame while the state is the crossing.
    void CrossEnter();
    void CrossGameToPause();
    void CrossPauseToGame();
    void CrossPauseToHelp();
    // The time panel's help: the board and panels go as for the pause, the help opens instead.
    void CrossGameToHelp();
    void CrossHelpToGame();
    void CrossPauseToRestart();
    void CrossExitToMenu();
    void CrossPauseToTourneyLevelCancel();
    void CrossGameToTrophyRoom();
    void CrossTrophyRoomToGame();
    void CrossExitToCityView();
    void CrossGameToHint();
    void CrossHintToGame();
    void CrossHintToFacebook();
    // Drops the queue's front hints that show nothing here (an empty slot, a
    // tutorial step left for a later level); true when one to show remains.
    bool NextHintShows();
    // Once a hint's box has gone: the won level it held up, the next hint and
    // then the crossing that waits after a level's result, or play.
    void GoOnAfterHint();
    // A won level: recorded in the player and the charts, then the mode's
    // result dialog and the next level, the same one again, the shop or the menu.
    void CrossPrepareLevelCompletion();
    void CrossGameToAdventureLevelComplete();
    void CrossAdventureLevelCompleteToShop();
    void CrossAdventureLevelCompleteToNextLevel();
    void CrossGameToTourneyLevelComplete();
    void CrossGameToBlitzNextLevel();
    void CrossGameToExtrasLevelComplete();
    void CrossExtrasLevelCompleteToNextLevel();
    void CrossExtrasLevelCompleteToExtrasComplete();
    // A level whose time ran out: bought time, a lost life, the game's end or
    // a second chance in the adventure; replay or leave in the other modes.
    void CrossGameToAdventureBuyExtraTime();
    void CrossAdventureBuyExtraTimeToGame();
    void CrossAdventureBuyExtraTimeToLostLife();
    void CrossAdventureLifeLost();
    void CrossAdventureGameFail();
    void CrossGameToTourneyLevelFail();
    void CrossGameToBlitzOver();
    void CrossGameToExtrasTryAgain();

    // The current mode's dialogs; empty in another mode.
    const std::shared_ptr<CAdventureLevelCompleteDialog>& GetAdventureLevelCompleteDialog() const
    {
        return _adventure_level_complete;
    }
    const std::shared_ptr<CAdventureLivesLeftDialog>& GetAdventureLivesLeftDialog() const
    {
        return _adventure_lives_left;
    }
    const std::shared_ptr<CAdventureBuyExtraTimeDialog>& GetAdventureBuyExtraTimeDialog() const
    {
        return _adventure_buy_extra_time;
    }
    const std::shared_ptr<CAdventureMisericordeDialog>& GetAdventureMisericordeDialog() const
    {
        return _adventure_misericorde;
    }
    const std::shared_ptr<CAdventureGameOverDialog>& GetAdventureGameOverDialog() const
    {
        return _adventure_game_over;
    }
    const std::shared_ptr<CTourneyLevelFailDialog>& GetTourneyLevelFailDialog() const
    {
        return _tourney_level_fail;
    }
    const std::shared_ptr<CTourneyLevelCompleteDialog>& GetTourneyLevelCompleteDialog() const
    {
        return _tourney_level_complete;
    }
    const std::shared_ptr<CBlitzGameOverDialog>& GetBlitzGameOverDialog() const { return _blitz_game_over; }
    const std::shared_ptr<CBlitzCupGainDialog>& GetBlitzCupGainDialog() const { return _blitz_cup_gain; }
    const std::shared_ptr<CExtrasTryAgainDialog>& GetExtrasTryAgainDialog() const
    {
        return _extras_try_again;
    }
    const std::shared_ptr<CExtrasLevelCompleteDialog>& GetExtrasLevelCompleteDialog() const
    {
        return _extras_level_complete;
    }
    const std::shared_ptr<CExtrasGameCompleteDialog>& GetExtrasGameCompleteDialog() const
    {
        return _extras_game_complete;
    }

    // The five records but the tourney's, then the hints. Writing first lets
    // the board save the level on screen; reading leaves no current record.
    template <class Archive> void serialize(Archive& archive, const unsigned int version);

    PlayingLevelData _levels[k_level_slot_count];
    PlayingLevelData* _cur_level = nullptr; // one of _levels while a level is played
    std::vector<int> _hints_to_show; // hint slots of the user events

protected:
    bool DoInit() override;
    void DoDestroy() override;
    void DoPreRun() override;
    void DoPostRun() override;
    void DoUseKeys() override;
    bool DoUpdate(float dt) override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoRenderAfterWidgets() override;

private:
    template <class Dialog> using DialogPtr = std::shared_ptr<Dialog>;

    void RequestCross(Cross cross);
    void FinishCross();
    void FinishCrossInto(StateType state);
    void ChainCross(Cross cross);
    void SetCrossStep(int step) { _state.SetCrossStep(step); }
    void RepeatCross() { _state.RepeatCross(); }
    int CrossStep() const { return _state.GetCrossStep(); }
    void RequestCross(GameCrossing crossing);
    void EndScene(std::int32_t code);

    // Builds the mode's dialogs from their nodes unless built; a node the file
    // lacks leaves its dialog out.
    void CreateModeDialogs(int mode);
    void DestroyModeDialogs(int mode);
    void SelectBackground(std::uint32_t index);
    void PrecacheGame(bool with_particles);
    // The slot of the player's mode; false (logged) for a mode, difficulty or
    // level the data do not hold.
    bool ChooseSlot(PlayingLevelData*& slot);
    void StartMusic();

    bool IsPlaying() const;
    bool IsBonusSelected() const;
    void OpenPanels();
    void ClosePanels();
    void InstantClosePanels();
    // Puts the dim over every panel of the board and under the dialogs.
    void LayDimOverPanels();
    bool PanelsMayOpen() const;
    bool PanelsSettled() const;
    void StartPanelDelay();
    // A box stands over play, or one is coming: a dialog that is not a panel is
    // opening, open, or closing and not yet faded out to nothing; the dim
    // darkens for one; or the level has ended, until play is back.
    bool BoxOverPlay() const;
    // The top and time panels' buttons show blocked while a box stands over
    // play, and take clicks again from the first frame drawn without it.
    void BlockPanelsUnderABox();
    void ClearBoardEffects();
    // Out of play behind the dialog: the board and panels close, the scene dims.
    void CrossOutOfPlayInto(quarn::CGuiDialogEx* dialog, GameSceneState state);
    quarn::CGuiDialogEx* PauseDialog() const;
    void ProcessDebugKey(const quarn::core::param& first, const quarn::core::param& second);
    bool PanelsClosing() const;
    // The adventure data's level-complete sample on the scene's channel; it has
    // finished when no channel was had or the channel stopped.
    void PlayLevelCompleteSample();
    bool LevelCompleteSampleFinished();
    // The mode's level again after a result: a fresh board in a fresh
    // background with the player's music, the profile saved.
    void SetUpNextLevel(bool renew_media);
    // The steps every outcome ends with once the board is set up and the
    // screen faded back: the board opens, then the panels, then play.
    void ReopenBoardAndPanels(int open_step);
    // Steps 0 to 2 of a won level: the panels close under the level-complete
    // sample, then the board, then the result dialog opens over the dimming.
    void ShowLevelResult(CLevelResultDialog* dialog, bool stop_theme);
    // What answering a won level's box leads to, put in the player before the
    // box comes up so that it is on disk with the box: the level finished (its
    // bonus in the counters) and the shop, the menu or the next level, which
    // blitz sets up at once. Once done it does nothing.
    void SettleWonLevel();
    // From the result dialog to the mode's next level.
    void ResultToNextLevel(CLevelResultDialog* dialog, bool renew_media);
    // The board closes under the dimming, the level starts afresh behind the
    // dialog (a life taken first when asked), and play resumes once answered.
    void RestartBehindDialog(quarn::CGuiDialogEx* dialog, bool lose_life);

    StateRecord _state { this };
    Cross _running_cross = nullptr;
    int _sounds_group = -1;
    CSoundTheme _sound_theme;
    bool _music_restart = true;
    // Each mode's music where the player's own has none ("ModeMusic").
    std::string _mode_music[5];
    std::shared_ptr<quarn::CPicture> _background;
    std::uint32_t _background_index = 0xFFFFFFFFu;
    std::shared_ptr<CCommonDialogs> _common_dialogs;
    std::shared_ptr<CGameField> _field;
    std::shared_ptr<AGameTopPanel> _cur_top_panel;
    std::shared_ptr<CTimeGamePanel> _time_panel;
    std::shared_ptr<CBonusGamePanel> _bonus_panel;
    std::shared_ptr<quarn::CGuiDialogEx> _hint_dialog;
    // The panels' buttons while a box stands over play.
    CBlockedButtons _blocked_buttons;
    // A click on the top or time panel's live button while the scene crosses
    // back to play, for play's first frame.
    int _kept_top_panel_code = 0;
    int _kept_time_panel_code = 0;
    DialogPtr<CAdventureLevelCompleteDialog> _adventure_level_complete;
    DialogPtr<CAdventureLivesLeftDialog> _adventure_lives_left;
    DialogPtr<CAdventureBuyExtraTimeDialog> _adventure_buy_extra_time;
    DialogPtr<CAdventureMisericordeDialog> _adventure_misericorde;
    DialogPtr<CAdventureGameOverDialog> _adventure_game_over;
    DialogPtr<CTourneyTopPanel> _tourney_top_panel;
    DialogPtr<CTourneyLevelFailDialog> _tourney_level_fail;
    DialogPtr<CTourneyLevelCompleteDialog> _tourney_level_complete;
    DialogPtr<CTourneyCancelDialog> _tourney_cancel;
    DialogPtr<CBlitzTopPanel> _blitz_top_panel;
    DialogPtr<CBlitzGameOverDialog> _blitz_game_over;
    DialogPtr<CBlitzRestartDialog> _blitz_restart;
    DialogPtr<CBlitzCupGainDialog> _blitz_cup_gain;
    DialogPtr<CExtrasTopPanel> _extras_top_panel;
    DialogPtr<CExtrasTryAgainDialog> _extras_try_again;
    DialogPtr<CExtrasLevelCompleteDialog> _extras_level_complete;
    DialogPtr<CExtrasGameCompleteDialog> _extras_game_complete;
    // Each mode's dialogs in building order, for detaching.
    std::vector<std::shared_ptr<quarn::CGuiDialogEx>> _mode_dialogs[5];
    bool _mode_built[5] = {};
    std::shared_ptr<CFlyingChipsWidget> _flights;
    std::shared_ptr<CScreenFader> _dim_fader;
    std::shared_ptr<CScreenFader> _screen_fader;
    bool _hint_delay_armed = false;
    quarn::core::delay_timer<quarn::app_time> _hint_delay;
    std::string _hint_owner;
    ISocialWall* _social_wall = nullptr;
    std::unique_ptr<CSocialPost> _social_post;
    bool _completion_pending = false;
    // Hints the win itself raised (a trophy for the levels won): they show once
    // the player has taken the level's result, then _after_hints goes on.
    std::vector<int> _win_hints;
    Cross _after_hints = nullptr;
    // Where a won level's box leads once answered, chosen as it was settled.
    Cross _after_win = nullptr;
    quarn::channel_handle _level_complete_channel;
    quarn::core::delay_timer<quarn::app_time> _panel_delay;
    float _panel_delay_seconds = 0.0f;
    bool _inited = false;
    bool _leave_for_menu = false; // the entry found nothing it could play
    float _frame_dt = 0.0f; // the frame's time, for the crossings that wait on a clock
};

BOOST_CLASS_VERSION(CGameScene, 102)
