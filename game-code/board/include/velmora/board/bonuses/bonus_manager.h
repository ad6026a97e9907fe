#pragma once

#include "quarn/core/geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

class IBonus;
class IBonusDataSource;

// The bonuses of the level being played: at most one selected bonus, waiting for
// its cell, and the bonuses at work, in activation order. It tells the field
// whether chip falls must wait.
class CBonusManager {
public:
    static constexpr std::uint32_t k_none = 0xFFFFFFFFu;
    // The longest a bonus may work; one still at work then is ended with a logged error.
    static constexpr float k_max_work_seconds = 30.0f;

    explicit CBonusManager(IBonusDataSource* data_source);
    virtual ~CBonusManager();
    CBonusManager(const CBonusManager&) = delete;
    CBonusManager& operator=(const CBonusManager&) = delete;

    // Selects bonus index 0 to 8 pressed at the point (the panel button's left-top
    // corner); a kind that needs no cell is activated at once. False when the bonus
    // data gives none or a bonus is selected already.
    bool SelectBonus(std::uint32_t index, const quarn::core::point2<float>& point);
    // Activates the selected bonus on the cell (-1 for kinds that need none).
    bool ActivateBonus(std::uint32_t cell);
    // Cancels the selection with the picture's flight back; false without one.
    bool UnSelectBonus(bool play_sound);
    void InstantUnselectBonus();
    bool CanActivateBonus(std::uint32_t cell) const;
    // The cells the selected bonus would hit; the list is untouched without one.
    void PredictHittedCellsForSelectedBonus(std::uint32_t cell, std::vector<std::uint32_t>& cells) const;
    void Update(float dt);
    void Render();
    virtual bool IsChipsFallProhibited() const;
    void PauseActiveBonuses();
    void ResumeActiveBonuses();
    void InstantFinishActiveBonuses();

    bool HasSelectedBonus() const { return _selected_index != k_none; }
    bool HasActiveBonuses() const { return !_active.empty(); }
    std::uint32_t GetSelectedIndex() const { return _selected_index; }
    const std::shared_ptr<IBonus>& GetSelectedBonus() const { return _selected; }
    const std::vector<std::shared_ptr<IBonus>>& GetActiveBonuses() const { return _active; }
    IBonusDataSource* GetDataSource() const { return _data_source; }

private:
    void GlideCursor(const IBonus& bonus, const quarn::core::point2<float>& point) const;
    void FlyBack(const IBonus& bonus) const;

    IBonusDataSource* _data_source;
    std::shared_ptr<IBonus> _selected;
    std::uint32_t _selected_index = k_none;
    std::vector<std::shared_ptr<IBonus>> _active;
    std::vector<float> _active_seconds; // how long each active bonus has worked
};
