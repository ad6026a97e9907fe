#pragma once

#include "quarn/core/delay_timer.h"
#include "quarn/gui/resultable.h"
#include "quarn/gui/widget.h"
#include "quarn/xml/xml_file.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/board/gamefield/available_move_hint.h"
#include "velmora/board/gamefield/bonus_data_source.h"
#include "velmora/board/gamefield/chip_effect_finish.h"
#include "velmora/board/gamefield/chips_field.h"
#include "velmora/board/gamefield/explosion_container.h"
#include "velmora/board/gamefield/field_appearance.h"
#include "velmora/board/gamefield/field_scoring.h"
#include "velmora/board/gamefield/selection.h"
#include "velmora/board/gamefield/tiles_field.h"
#include "velmora/board/level_time.h"
#include "velmora/model/explosion_container_interface.h"
#include "velmora/model/shape_cell.h"
#include "velmora/model/statistics/game_move_statistics.h"
#include "velmora/model/statistics/level_play_statistics.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IGameFieldScene;

// The board of a level: one widget over the chips and tiles layers, the
// highlights, the move hint, the explosions and the bonuses. It turns touches
// into swaps, runs the cascade (matches, kills, falls, new chips) frame by
// frame, applies the no-moves rule, reports moves and the settled board to the
// rules, and publishes the level's result (1 completed, 4 failed) once the board
// is stable. A board is loaded from a level document and saved back as one.
class CGameField : public quarn::AWidget,
                   public quarn::AResultable,
                   public IExplosionContainer,
                   public IChipEffectFinish,
                   public IBonusDataSource {
public:
    // 1 the time ran out, 2 completion forced by the scene, 3 all puzzle layers collected.
    enum LevelFinishType : int { LFT_NONE = 0, LFT_TIME_OUT = 1, LFT_FORCED = 2, LFT_PUZZLES = 3 };
    // Published results.
    static constexpr std::int32_t k_result_completed = 1;
    static constexpr std::int32_t k_result_failed = 4;

    // A swap of two cells; empty while both are -1.
    struct SwapChips {
        std::uint32_t first = k_none;
        std::uint32_t second = k_none;
        bool forward = true; // the player's swap, not the swap back

        bool InFlight() const { return first != second; }
    };

    static std::uint32_t _s_hide_chips_time; // ms
    static std::uint32_t _s_show_chips_time; // ms
    static std::string _s_start_level_emitter_alias;
    static quarn::core::vector2f _s_start_level_emitter_offset;
    static std::string _s_start_level_sound_alias;
    static std::string _s_selected_cell_sprite;
    static std::string _s_mouse_over_sprite;
    static std::string _s_bonus_over_sprite;
    static std::uint32_t _s_no_moves_delay; // ms
    static std::uint32_t _s_no_moves_n_kills;
    static std::uint32_t _s_min_moves_at_start;
    static std::vector<ShapeCell> _s_multichip_expl_shape;
    static std::vector<ShapeCell> _s_bombchip_expl_shape;
    static std::vector<std::string> _s_fall_sounds;

    // The scene hosts the field; null for a field on its own (flights land at once).
    explicit CGameField(IGameFieldScene* scene);
    ~CGameField() override;

    // The board's tuning from the Common element of game_settings.xml, once a run.
    static void LoadSettings(const quarn::CXmlNode& node);

    // Loads the level afresh (no saved statistics) or restores a saved board with its
    // statistics. A document that breaks the level rules is refused with a logged
    // error, leaving no level loaded: false.
    bool LoadLevel(const quarn::CXmlNode& level, const LevelPlayStatistics* saved, int key);
    // The board as level text and a copy of the statistics; false, with empty text and
    // zero statistics, without a level.
    bool SaveLevel(std::string& text, LevelPlayStatistics& statistics) const;
    bool HasLevel() const { return _chips.GetCellCount() != 0; }

    // Opens, finishing a running close first; closes, finishing a running opening first.
    void OpenEx();
    void CloseEx();
    void EnableMoves();
    // Mode 0 also hides and stops the move hint.
    void DisableMoves(int mode);
    // Stores the finish code, published once the board is stable.
    void FinishLevel(int type);
    // Back to play after extra time.
    void ReviveLevel();
    bool IsFieldStable() const;
    void HideChips();
    void ShowChips();
    // The chips are hidden or on their way out or back.
    bool AreChipsHidden() const { return _appearance.AreChipsHidden(); }
    const CFieldAppearance& GetAppearance() const { return _appearance; }
    // Drops the explosions and rising labels at once.
    void ClearEffects() { _explosions.Clear(); }
    // Ends the active bonuses at once; the board looks at itself again.
    void InstantFinishActiveBonuses();
    // The board looks at itself again at its next update (matches, moves, result).
    void Reexamine() { _settled = true; }
    // While looping, the move hint shows again and again.
    void LoopMoveHint(bool loop) { _hint.Loop(loop); }
    // The selected bonus could act on the cell under the touch point.
    bool CanSelectedBonusActAt(const quarn::core::point2<float>& at) const;
    // The touch point of a selected bonus lies on one of the field's cells.
    bool IsBonusTouchOnField(const quarn::core::point2<float>& at) const;
    void RenderActiveBonuses();
    bool SelectBonus(std::uint32_t index, const quarn::core::point2<float>& point);
    bool UnSelectBonus(bool play_sound);
    void InstantUnselectBonus();
    void ActivateLastChance();
    // The blitz award for a full clock, once per completed move.
    void OnBllitzFullTime();

    HintTarget GetHintTargetToMoveHint() const { return _hint.GetHintTarget(); }
    HintTarget GetHintTargetToPuzzleTile(std::uint32_t count) const;
    HintTarget GetHintTargetToChip(std::uint32_t type) const { return _chips.GetHintTargetToChip(type); }
    HintTarget GetHintTargetToLockedChip(std::uint32_t locks) const;
    HintTarget GetHintTargetToFreeze() const { return _chips.GetHintTargetToFreeze(); }
    // The move of two cells one above the other nearest the board's middle whose
    // swap would make a match of more than `length` cells; all zero without one.
    // A hint's target is one cell wide: an arrow from beside the board at one of
    // two cells side by side would lie over the other.
    HintTarget GetHintTargetToLongerMatch(std::uint32_t length);

    // The touch (main button) pressed, released and moved at a screen point; the
    // widget's mouse hooks call them with the pointer.
    void PressMainButton(const quarn::core::point2<float>& at);
    void ReleaseMainButton(const quarn::core::point2<float>& at);
    void PressOtherButton();
    void MoveTouch(const quarn::core::point2<float>& at) { _touch_pos = at; }

    // IChipEffectFinish, IExplosionContainer.
    void OnChipDieFinish(std::uint32_t cell) override;
    void AddExplosion(std::uint32_t cell, const std::string& alias, float scale) override;
    void AddExplosion(float x, float y, const std::string& alias, float scale) override;

    // IBonusDataSource.
    bool HitCell(std::uint32_t cell, std::uint32_t power) override;
    quarn::core::point2<float> GetResourceIndicatorPos(ResourceType type) override;
    quarn::core::point2<float> GetTimeIndicatorPos() override;
    void StartTimeWaterFall() override;
    void StopTimeWaterFall() override;
    bool IsTimeWaterFallAlive() override;
    void AddBonusTime(float seconds) override;
    bool IsValidCell(std::uint32_t cell) override;
    bool HasPuzzle(std::uint32_t cell) override;
    bool WasChip(std::uint32_t cell) override;
    bool HasStableChip(std::uint32_t cell) override;
    bool HasMultiChip(std::uint32_t cell) override;
    bool HasBombChip(std::uint32_t cell) override;
    bool HasLock(std::uint32_t cell) override;
    bool HasFreeze(std::uint32_t cell) override;
    bool ChangeChip(std::uint32_t cell, std::uint32_t type) override;
    std::uint32_t GetChipType(std::uint32_t cell) override;
    void BonusActivated(std::uint32_t index) override;
    void StartChipFlight(const std::shared_ptr<CFlyingChip>& chip) override;
    bool HasChip(std::uint32_t cell) const { return _chips.HasChip(cell); }

    bool Restore() override { return true; }
    quarn::core::rect2<float> DesignModeGetRect() const override;

    // What the scene writes (time, time left) and reads of the level being played.
    LevelPlayStatistics& Statistics() { return _statistics; }
    const LevelPlayStatistics& Statistics() const { return _statistics; }
    const CChipsField& Chips() const { return _chips; }
    const CBonusManager& Bonuses() const { return _bonus_manager; }
    const CTilesField& Tiles() const { return _tiles; }
    const CAvailableMoveHint& Hint() const { return _hint; }
    const CExplosionContainer& Explosions() const { return _explosions; }
    const SwapChips& GetSwap() const { return _swap; }
    std::uint32_t GetSelectedCell() const { return _selected.GetSelectedCell(); }
    bool AreMovesEnabled() const { return _moves_enabled; }
    bool IsFinished() const { return _finished; }
    int GetFinishCode() const { return _finish_code; }
    // The level has ended, in any mode and any way: its finish is stored or
    // published, and the board has not been loaded or opened for play since.
    bool HasLevelEnded() const { return _finish_code != LFT_NONE || _finished; }
    std::uint32_t GetCascadeCounter() const { return _cascade_counter; }
    // What the last move or cascade that matched did.
    const GameMoveStatistics& GetLastMoveStatistics() const { return _last_move; }
    // Moves and cascades reported to the rules since the level was loaded.
    std::uint32_t GetMovesReported() const { return _moves_reported; }
    // The score of those moves together.
    int GetScoreReported() const { return _score_reported; }
    // The no-moves timer runs (the board has no move and waits to remove chips).
    bool IsNoMovesTimerRunning() const { return _no_moves_timer.is_running(); }
    // Moves the field's next swap can make: the chips layer's count.
    std::uint32_t GetAvailableMovesCount() { return _chips.Matches().GetAvailableMovesCount(); }
    // The first available move in cell order; false without one.
    bool GetFirstAvailableMove(std::uint32_t& cell, std::uint32_t& partner)
    {
        return _chips.Matches().FirstAvailableMove(cell, partner);
    }
    // The cell under a screen point; -1 off the field.
    std::uint32_t ScrToCell(const quarn::core::point2<float>& at) const;

protected:
    bool DoMove(float& x, float& y) override;
    bool DoContains(float x, float y) const override;
    bool DoOpening() override;
    bool DoClosing() override;
    void DoPressMainButton() override;
    void DoReleaseMainButton() override;
    void DoPressOtherButton() override;
    void DoReleaseOtherButton() override { }
    bool DoUpdate(float dt) override;
    void DoRender() override;
    void DoPrecacheResources() override;

private:
    friend class CFieldAppearance;

    bool IsSelectable(std::uint32_t cell) const;
    void SelectCell(std::uint32_t cell, const quarn::core::point2<float>& at);
    void ClearSelection();
    void StartSwap(std::uint32_t cell);
    SwapChips UpdatePlayerMove(SwapChips& swap);
    bool ProcessResultsOfMoveOrNoMove(const SwapChips& result);
    bool KillMatchedChips(const SwapChips& swap, GameMoveStatistics& statistics);
    bool KillRandomChips(GameMoveStatistics& statistics, std::uint32_t n);
    bool KillBombChip(std::uint32_t cell);
    bool HitCell(std::uint32_t cell, std::uint32_t power, const MatchedCellDesc* record, bool player_move,
        bool silent);
    void HitShape(std::uint32_t cell, const std::vector<ShapeCell>& shape);
    void ProcessTouchMovement();
    void PredictBonusCells(std::uint32_t cell);
    void ReportMove(const GameMoveStatistics& statistics);
    void FinishFallStep(const SwapChips& result);
    void StartNoMovesTimer();
    void ClearLevel();
    quarn::core::point2<float> BonusTouch(const quarn::core::point2<float>& at) const;

    CChipsField _chips;
    CTilesField _tiles;
    quarn::core::point2<float> _press_pos;
    quarn::core::point2<float> _touch_pos;
    CSelection _mouse_over;
    CSelection _bonus_over;
    std::vector<std::uint32_t> _predicted_cells;
    CSelection _selected;
    SwapChips _swap;
    SwapChips _queued_swap;
    bool _pressed_on_selected = false;
    std::vector<std::uint32_t> _bomb_cells;
    CExplosionContainer _explosions;
    CAvailableMoveHint _hint;
    std::uint32_t _hint_reference_cell = k_none;
    quarn::core::delay_timer<CLevelTime> _no_moves_timer;
    std::uint32_t _cascade_counter = 0;
    bool _settled = false;
    bool _touch_held = false;
    bool _moves_enabled = false;
    bool _hint_enabled = false;
    float _fall_delay = 0.0f;
    bool _dirty = false;
    int _finish_code = LFT_NONE;
    bool _finished = false;
    float _time_carry = 0.0f;
    LevelPlayStatistics _statistics;
    CBonusManager _bonus_manager;
    IGameFieldScene* _scene;
    bool _full_time_award = false;
    GameMoveStatistics _last_move;
    std::uint32_t _moves_reported = 0;
    int _score_reported = 0;
    // The match search's results, kept to spare allocations.
    std::vector<MatchedCellDesc> _records;
    std::vector<std::uint32_t> _matched_cells;
    std::vector<MatchDesc> _matches;
    std::vector<MatchDesc> _combos;
    CFieldScoring _scoring;
    CFieldAppearance _appearance;
};
