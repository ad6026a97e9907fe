#pragma once

#include "quarn/xml/xml_node.h"
#include "velmora/board/gamefield/match_combo_desc.h"
#include "velmora/board/gamefield/match_desc.h"
#include "velmora/board/gamefield/matched_cell_desc.h"
#include "velmora/board/gamefield/score_desc.h"
#include "velmora/model/user/game_types.h"

#include <cstdint>
#include <string>
#include <vector>

class CChipsField;
class IExplosionContainer;
class IGameFieldScene;
class LevelPlayStatistics;

// What a match is worth and how the board shows it: the credit of score and
// resources when a matched cell is hit, the bonus chips flying to their
// counters, blitz's time gains, and the labels of particle digits. The player's
// current mode decides what is credited and shown.
class CFieldScoring {
public:
    // What a matched cell's hit brought.
    struct Credit {
        int label = 0; // the value its label shows; 0 for none
        bool flies = false; // the chip flies to the bonus panel, carrying fly_amount
        int fly_amount = 0;
    };

    static ScoreDesc _s_score_label_desc;
    static MatchComboDesc _s_match_combo_desc;
    static float _s_combo_match_offset; // between the match and the combo label

    CFieldScoring(IExplosionContainer& explosions, CChipsField& chips, LevelPlayStatistics& statistics);
    CFieldScoring(const CFieldScoring&) = delete;
    CFieldScoring& operator=(const CFieldScoring&) = delete;

    // The labels' settings of the game field's settings node.
    static void LoadSettings(const quarn::CXmlNode& node);
    void SetScene(IGameFieldScene* scene) { _scene = scene; }

    // Before a match search: whether the level's bonus can still be collected; the
    // flights of this move start without delay.
    void BeginMove();
    // Credits the cell's record: score for every type the cell matched through,
    // resources by mode; power_left says the hit got past ice and locks.
    Credit CreditMatchedCell(std::uint32_t cell, const MatchedCellDesc& record, bool power_left);
    // Sends the cell's chip to its bonus counter carrying the amount; each further
    // chip of the move flies longer by the flight's cell delay.
    void FlyBonusChip(std::uint32_t cell, int amount);
    // The chip's credit in particle digits at the cell (not in the tourney, not for 0).
    void ShowChipLabel(std::uint32_t cell, int value);
    // The longest match through the swap and the number of combos, near the swap.
    void ShowMatchAndComboLabels(std::uint32_t first, std::uint32_t second,
        const std::vector<MatchedCellDesc>& records, const std::vector<MatchDesc>& matches,
        std::size_t combos);
    // Blitz gains: every match, a chip killed without a match, a bomb chip's blast.
    void AddMatchTimes(const std::vector<MatchDesc>& matches);
    void AddKillTime(std::uint32_t chip_score);
    void AddBombKillTime();
    // Adds blitz seconds (a difficulty-0 value) scaled by the player's blitz time rate.
    void AddBlitzTime(float seconds);
    // The counter plus what is flying to it reaches the top of its range.
    bool IsBonusFull(ResourceType type) const;
    // Particle digits of the number: the first at the point, each next moved by step.
    void ShowDigits(const std::string (&digits)[ScoreDesc::k_digits], int number, float x, float y,
        const quarn::core::vector2f& step) const;

    bool CanCollectBonus() const { return _can_collect_bonus; }

private:
    void Increase(ResourceType type, int amount);
    void ShowMatchComboLabel(
        const MatchComboDesc::LabelEmitterDesc& label, float x, float y, std::uint32_t number) const;

    IExplosionContainer& _explosions;
    CChipsField& _chips;
    LevelPlayStatistics& _statistics;
    IGameFieldScene* _scene = nullptr;
    bool _can_collect_bonus = false;
    float _flight_stagger = 0.0f; // seconds the next bonus chip of this move waits
};
