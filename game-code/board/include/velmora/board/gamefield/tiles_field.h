#pragma once

#include "level_file/level_data.h"
#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/xml/xml_node.h"
#include "velmora/board/gamefield/cell.h"
#include "velmora/board/level_time.h"
#include "velmora/model/depots/hint_target.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quarn {
class AEmitter;
}
struct TilesFieldStatistic;

// The layer of the board beneath the chips: one cell per cell of the level with
// its floor tile and puzzle layers. It breaks and restores layers when the game
// field hits cells, counts them into the level's statistics, and runs two idle
// animations: a light wave sweeping diagonally over the tiles now and then, and
// a glow with emitters on the last few cells that still hold layers.
class CTilesField {
public:
    struct GlowingCell {
        std::uint32_t cell = 0;
        std::uint32_t emitter_index = 0; // which glow emitter alias it shows
        std::shared_ptr<quarn::AEmitter> emitter;

        bool operator==(const GlowingCell& other) const { return cell == other.cell; }
    };

    static std::uint32_t _s_lightwave_cell_delay; // ms
    static std::uint32_t _s_lightwave_period_max; // ms
    static std::uint32_t _s_lightwave_period_min; // ms
    static std::uint32_t _s_glowing_period; // ms
    static std::uint32_t _s_start_glowing_delay; // ms
    static std::uint32_t _s_n_puzzles_left_for_glow;
    static std::vector<std::string> _s_glow_emitter_alias;

    CTilesField();
    ~CTilesField();
    CTilesField(const CTilesField&) = delete;
    CTilesField& operator=(const CTilesField&) = delete;

    static void LoadSettings(const quarn::CXmlNode& node);
    // The record the layer counts into; set before the first Update.
    void Init(TilesFieldStatistic* statistics) { _statistics = statistics; }
    // The cells of the level's Field element; count_statistics for a fresh level.
    void Load(const quarn::CXmlNode& field, bool count_statistics);
    void SaveCell(std::uint32_t cell, level_file::LevelData::Tile& out) const;

    bool HasView(std::uint32_t cell) const;
    bool HasPuzzles(std::uint32_t cell) const;
    std::uint32_t GetPuzzlesLeft(std::uint32_t cell) const;
    FieldObjectState GetState(std::uint32_t cell) const;
    void GetCellSprites(std::uint32_t cell, std::vector<std::shared_ptr<quarn::CSprite>>& out) const;
    // Breaks the top layer; false when the cell has none to break.
    bool KillPuzzle(std::uint32_t cell, bool with_effects);
    // Sets the cell's layer count; the change (0 without a view).
    int ResetPuzzle(std::uint32_t cell, std::uint32_t count);
    // The lowest-numbered cell with exactly count layers left; all zero for none.
    HintTarget GetHintTargetToPuzzleTile(std::uint32_t count) const;

    void Update(float dt);
    void Render(bool with_glow);
    void MoveBy(const quarn::core::vector2f& offset);
    // A new pause before the next light wave.
    void ResetLightWaveDelay();
    // Ends a running wave and holds the next until ResetLightWaveDelay or Load.
    void StopLightwave();

    std::uint32_t GetCellCount() const { return static_cast<std::uint32_t>(_cells.size()); }
    const std::vector<GlowingCell>& GetGlowingCells() const { return _glowing_cells; }
    bool IsWaveRunning() const { return _wave_running; }
    bool IsWaveStopped() const { return _wave_stopwatch.is_stopped(); }
    std::uint32_t GetWavePeriod() const { return _wave_period; }

private:
    void UpdateLightWave();
    void ArmLightWave();
    void UpdateLastPuzzlesGlow(float dt);
    GlowingCell CreateGlowingCell(std::uint32_t cell) const;
    void ChooseWavePeriod();
    bool IsInside(std::uint32_t cell) const { return cell < _cells.size(); }

    std::vector<CCell> _cells;
    unsigned _change_mark = 0;
    std::vector<GlowingCell> _glowing_cells;
    quarn::core::delay_timer<CLevelTime> _glow_stopwatch;
    quarn::core::elapse_timer<quarn::app_time> _wave_stopwatch;
    std::uint32_t _wave_period = 0;
    bool _wave_running = false;
    std::vector<quarn::core::delay_timer<quarn::app_time>> _cell_timers;
    TilesFieldStatistic* _statistics = nullptr;
};
