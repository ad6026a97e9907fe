#pragma once

#include "quarn/core/geometry.h"

#include <cstdint>
#include <vector>

class IBonusDataSource;

// The bonuses of the level being played: at most one selected bonus and the
// bonuses at work. The bonuses themselves are not built yet: nothing can be
// selected, so nothing is ever at work and chip falls never wait.
class CBonusManager {
public:
    explicit CBonusManager(IBonusDataSource* data_source)
        : _data_source(data_source)
    {
    }
    virtual ~CBonusManager() = default;
    CBonusManager(const CBonusManager&) = delete;
    CBonusManager& operator=(const CBonusManager&) = delete;

    // Selects bonus index 0 to 8 pressed at the point; false while none can be made.
    bool SelectBonus(std::uint32_t index, const quarn::core::point2<float>& point);
    bool ActivateBonus(std::uint32_t cell);
    // Cancels the selection with the picture's flight back; always true.
    bool UnSelectBonus(bool play_sound);
    void InstantUnselectBonus();
    bool CanActivateBonus(std::uint32_t cell) const;
    // The cells the selected bonus would hit; the list is untouched without one.
    void PredictHittedCellsForSelectedBonus(std::uint32_t cell, std::vector<std::uint32_t>& cells) const;
    void Update(float dt);
    void Render();
    virtual bool IsChipsFallProhibited() const { return false; }
    void PauseActiveBonuses() { }
    void ResumeActiveBonuses() { }
    void InstantFinishActiveBonuses() { }

    bool HasSelectedBonus() const { return _selected_index != 0xFFFFFFFFu; }
    bool HasActiveBonuses() const { return false; }
    std::uint32_t GetSelectedIndex() const { return _selected_index; }
    IBonusDataSource* GetDataSource() const { return _data_source; }

private:
    IBonusDataSource* _data_source;
    std::uint32_t _selected_index = 0xFFFFFFFFu;
};
