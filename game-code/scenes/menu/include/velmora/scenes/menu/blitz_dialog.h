#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/systems/observer.h"
#include "velmora/scenes/common/panels/alpha_pulser.h"
#include "velmora/widgets/sound_theme.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quarn {
class CGuiImage;
class CGuiLabel;
} // namespace quarn

// The blitz mode's menu: a play button per difficulty ("ID_PLAY_LOW" 4,
// "ID_PLAY_MEDIUM" 5, "ID_PLAY_HIGH" 6; "ID_BACK" 1), a chart of the best runs
// of each difficulty with the player's run in progress ranked in, whose levels
// and score columns take turns with a cross-fade, and the cup reached in each
// difficulty. A better cup in the current difficulty is shown with a burst and
// a sound once the dialog is fully open; in another difficulty it shows at once.
class CBlitzDialog : public quarn::CGuiDialog, public quarn::AObserver {
public:
    // A chart column's label and the shade alpha it had when it joined.
    using ColumnLabel = std::pair<std::shared_ptr<quarn::CGuiLabel>, std::uint32_t>;

    explicit CBlitzDialog(const quarn::CXmlNode& node);
    ~CBlitzDialog() override;

    // Refreshes the play and continue captions and the highlight; the menu calls
    // it after it has started or finished a run.
    void UpdateButtons();
    // Rebuilds the difficulty's chart and cup; 0 rebuilds all three and restarts
    // the column alternation.
    void ResetResults(int difficulty);
    // The score with at most "n_digits" significant digits, in thousands,
    // millions or billions ("1.23" for 1,234,567 with three digits).
    std::string ConvertScoreToString(int score) const;
    // The suffix that goes with the shortened score: empty, or the kilo, mega or giga text.
    std::string GetScoreValueAbbreviation(int score) const;

    int GetColumnPhase() const { return _column_phase; }
    bool IsCupPending() const { return _cup_pending; }
    bool IsCupAppearing() const { return _cup_timer.is_running(); }
    std::uint32_t GetDigits() const { return _n_digits; }
    const std::vector<ColumnLabel>& GetScoreLabels() const { return _score_labels; }
    const std::vector<ColumnLabel>& GetLevelLabels() const { return _level_labels; }
    const CSoundTheme& GetTheme() const { return _sound_theme; }

    void OnControlClick(quarn::CGuiControl* control) override;
    // The debug key 62 replays the three cup bursts and the cup sound.
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

protected:
    void DoOpen() override;
    void DoClose() override;
    bool DoUpdate(float dt) override;

private:
    void ResetChart(int difficulty);
    void UpdateColumns();
    static void SetLabelsAlpha(const std::vector<ColumnLabel>& labels, std::uint32_t alpha);
    // How many thousands the score is divided by to fit the digits: 1000^k, k at most 3.
    std::int64_t ShorteningDivisor(int score) const;

    CSoundTheme _sound_theme;
    std::string _score_abbreviations[3];
    std::string _decimal_point;
    std::uint32_t _n_digits = 3;
    std::vector<ColumnLabel> _score_labels;
    std::vector<ColumnLabel> _level_labels;
    std::uint32_t _column_period = 10000;
    quarn::core::elapse_timer<quarn::app_time> _column_timer;
    std::uint32_t _column_deadline = 0;
    std::uint32_t _column_fade_time = 1000;
    int _column_phase = 0;
    std::uint32_t _cup_delay = 0;
    std::string _cup_sound;
    std::string _new_cup_id;
    quarn::core::elapse_timer<quarn::app_time> _cup_timer;
    std::uint32_t _cup_deadline = 0;
    bool _cup_pending = false;
    std::shared_ptr<quarn::CGuiImage> _highlight;
    CAlphaPulser _highlight_pulser;
};
