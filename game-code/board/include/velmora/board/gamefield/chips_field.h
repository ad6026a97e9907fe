#pragma once

#include "level_file/level_data.h"
#include "quarn/core/geometry.h"
#include "quarn/xml/xml_node.h"
#include "velmora/board/gamefield/chip_place.h"
#include "velmora/board/gamefield/match_finder.h"
#include "velmora/model/depots/chip_desc.h"
#include "velmora/model/depots/hint_target.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IChipEffectFinish;
struct ChipsFieldStatistic;

// The layer of the board that holds the chips: one place per cell, new chips in
// generator cells, straight falls and diagonal slides, ice and locks, the chips'
// state animations, and the counts and questions of the game field. The game
// field decides when a fall step starts and ends. Cell arguments off the field
// answer false, 0 or nothing. A neighbour across a row's edge is no neighbour.
class CChipsField {
public:
    static std::uint32_t _s_n_falls_for_kill_freeze;
    static float _s_chip_fall_time; // seconds per cell
    static float _s_chip_grow_time;
    static float _s_chip_die_time;
    static float _s_chip_mix_time;
    static float _s_delay_before_fall_chips;
    static float _s_chip_swap_time;
    static float _s_chip_back_swap_time;
    static std::string _s_swap_mismatch_sound;

    CChipsField();
    CChipsField(const CChipsField&) = delete;
    CChipsField& operator=(const CChipsField&) = delete;

    // The tuning from the game field's settings node; each default is the current value.
    static void LoadSettings(const quarn::CXmlNode& node);
    void Init(IChipEffectFinish* receiver) { _receiver = receiver; }

    // The chips of the level's Field; statistics (a fresh level) chooses the kinds
    // in play anew and counts the locks and ice, null keeps the file's kinds.
    void LoadLevel(const quarn::CXmlNode& level, ChipsFieldStatistic* statistics);
    // What the level file keeps of the cell's place.
    void SaveCell(std::uint32_t cell, level_file::LevelData::Ball& out) const;
    // The kinds in play, for the level file.
    std::vector<std::uint32_t> GetUsedChipTypes() const;

    // Creation.
    void CreateChipsAtStart();
    void CreateChip(std::uint32_t cell, std::uint32_t type, std::uint32_t locks, FieldObjectState state);
    void CreateRandomChip(std::uint32_t cell);
    bool CreateChips();
    // Bomb chips in the listed places that are empty now; the others stay listed.
    void CreateBombChips(std::vector<std::uint32_t>& cells);
    void ReplaceMixedChip(std::uint32_t cell);
    // Starts turning the chip into a random kind in play; false when it cannot change.
    bool ChangeChip(std::uint32_t cell, std::uint32_t type);

    // Falls. A pass moves every chip at most one cell.
    bool CompressAndFallChips();
    bool FallChipsDownward(int column, bool animate);
    bool FallChipsSideward(int column, bool animate);
    // -1 left, +1 right, 0 straight down.
    int SelectFallSide(std::uint32_t cell) const;
    bool HasMoveChipsUponCell(std::uint32_t cell) const;
    // The empty, enabled diagonal run below the cell towards direction (-1, +1).
    std::uint32_t GetFallLength(std::uint32_t cell, int direction) const;
    // The fall step ended: every travelling chip but those of the four cells settles.
    void MoveFinished(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    // Chips.
    bool SwapChips(std::uint32_t a, std::uint32_t b, bool forward);
    void SetChipState(std::uint32_t cell, FieldObjectState state, bool with_effects);
    void SetChipStable(std::uint32_t cell);
    void KillChip(std::uint32_t cell);
    void KillChipToFlyAway(std::uint32_t cell);
    void StartChipsBounce();
    void BreakFreeze(std::uint32_t cell, bool with_effects);
    void BreakLock(std::uint32_t cell, bool with_effects);
    // A place whose last ice layer broke counts at once (its wait cut short): it
    // holds its chip settled again and the disabled cells below it open.
    void SettleBrokenFreeze(std::uint32_t cell);
    // Ice layers broken by chips that fell onto them.
    std::uint32_t KillFreezes();
    bool HitFreezeByOverChip(std::uint32_t cell);
    // Exchanges two chips where they stand, without animation (the move search).
    void ExchangeChipsInPlace(std::uint32_t a, std::uint32_t b);

    // Questions.
    bool IsInside(std::uint32_t cell) const { return cell < _places.size(); }
    bool IsActive(std::uint32_t cell) const { return IsInside(cell) && _places[cell].IsActive(); }
    // A chip, Occupied and enabled.
    bool IsStable(std::uint32_t cell) const;
    // Stable, without lock or ice, and at rest.
    bool IsSelectable(std::uint32_t cell) const;
    // A chip, Occupied, enabled, no ice.
    bool IsSuitableForMatch(std::uint32_t cell) const;
    bool HasChip(std::uint32_t cell) const { return IsInside(cell) && _places[cell].HasChip(); }
    bool HasMultiChip(std::uint32_t cell) const
    {
        return GetChipKind(cell) == CK_MULTI_BALL && HasChip(cell);
    }
    bool HasBombChip(std::uint32_t cell) const { return GetChipKind(cell) == CK_BOMB_BALL && HasChip(cell); }
    bool HasLock(std::uint32_t cell) const { return GetLocks(cell) != 0; }
    bool HasFreeze(std::uint32_t cell) const { return GetFreezes(cell) != 0; }
    bool WasChip(std::uint32_t cell) const { return IsInside(cell) && _places[cell].HadChip(); }
    std::uint32_t GetChipType(std::uint32_t cell) const;
    ChipKind GetChipKind(std::uint32_t cell) const;
    std::uint32_t GetLocks(std::uint32_t cell) const;
    std::uint32_t GetFreezes(std::uint32_t cell) const;
    FieldObjectState GetChipState(std::uint32_t cell) const;
    // The chip's kind record; null without a chip.
    const ChipDescEx* GetChipDescFromCell(std::uint32_t cell) const;
    // The credit resource of the level's bonus chip kind; 0 without one.
    ResourceType GetBonusType() const;
    // The kind record of a special chip or of a kind in play; null otherwise.
    const ChipDesc* QueryChipByType(std::uint32_t type) const;
    // A kind in play at random; -1 without kinds.
    std::uint32_t RandomUsedType() const;
    bool IsAnyChipDying() const;
    bool IsAnyChipCreating() const;
    bool IsAnyFreezeDying() const;
    bool IsAnyChipStopping() const;
    std::uint32_t GetBombsOnField() const { return _bombs_on_field; }
    std::uint32_t GetPuzzleChipsOnField() const { return _puzzle_chips_on_field; }

    // The neighbour of the cell dx columns and dy rows on; -1 off the field.
    std::uint32_t Neighbour(std::uint32_t cell, int dx, int dy) const;
    // The cell one step (as an index difference of a neighbour) on; -1 off the field.
    std::uint32_t Step(std::uint32_t cell, int step) const;
    // Horizontal or vertical neighbours.
    bool AreNeighbours(std::uint32_t a, std::uint32_t b) const;
    int GetWidth() const { return _width; }
    int GetHeight() const { return _height; }
    std::uint32_t GetCellCount() const { return static_cast<std::uint32_t>(_places.size()); }
    const CChipPlace& GetPlace(std::uint32_t cell) const { return _places[cell]; }

    // Hint targets; all zero when nothing is found.
    HintTarget GetHintTargetToChip(std::uint32_t type) const;
    HintTarget GetHintTargetToLockedChip(std::uint32_t locks) const;
    HintTarget GetHintTargetToFreeze() const;

    void Update(float dt);
    void Render();
    void MoveBy(const quarn::core::vector2f& offset);
    void GetCellSprites(std::uint32_t cell, std::vector<std::shared_ptr<quarn::CSprite>>& out) const;

    // The chips changed: the moves are searched again and the hint gathers anew.
    void MarkMovesChanged()
    {
        _matches.MarkDirty();
        _moves_changed = true;
    }
    bool AreMovesChanged() const { return _moves_changed; }
    void ClearMovesChanged() { _moves_changed = false; }
    CMatchFinder& Matches() { return _matches; }
    const CMatchFinder& Matches() const { return _matches; }

private:
    void SetChipEffect(std::uint32_t cell, FieldObjectState state);
    // Moves the chip of from into to (a fall or slide): animated, or by states only.
    void FallInto(std::uint32_t from, std::uint32_t to, bool animate);
    // A free target of a fall: Empty, enabled and without ice.
    bool IsFreeForFall(std::uint32_t cell) const;
    // A chip that may fall out of its place.
    bool CanLeave(const CChipPlace& place) const;
    // Places in state Dying (not FreezeBroken) whose delay ran out.
    void UpdatePlaceDelay(CChipPlace& place);
    void UpdateChipAnimation(CChipPlace& place);
    void EnableColumnBelow(std::uint32_t cell);
    // A random kind in play not among the types; -1 when every kind is taken.
    std::uint32_t SelectChipType(const std::vector<std::uint32_t>& taken) const;
    std::uint32_t MapLoadedType(std::uint32_t type) const;

    CMatchFinder _matches { *this };
    bool _moves_changed = true;
    std::vector<std::uint32_t> _generator_cells;
    std::vector<std::uint32_t> _refill_cells;
    std::vector<std::uint32_t> _freeze_cells;
    IChipEffectFinish* _receiver = nullptr;
    std::vector<CChipPlace> _places;
    std::uint32_t _bombs_on_field = 0;
    std::uint32_t _puzzle_chips_on_field = 0;
    int _width = 0;
    int _height = 0;
};
