#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/texture.h"
#include "quarn/systems/observer.h"
#include "quarn/xml/xml_node.h"
#include "velmora/scenes/shop/puzzles/puzzle_listener.h"

#include <memory>
#include <string>
#include <vector>

class APuzzleWidget;
class CSoundTheme;

// Hosts the puzzle of the plan of one construction: counts down to a skip
// button that lets the puzzle solve itself, shows the score of a plan solved by
// the player with particle digits, and on closing pays that score and runs the
// solved-plan events. Results: 1 left without finishing, 2 finished.
class CPlanBuildDialog : public quarn::CGuiDialogEx, public IPuzzleListener, public quarn::AObserver {
public:
    // The look of the score label.
    struct ScoreDesc {
        void Load(const quarn::CXmlNode& node);

        std::vector<std::string> digit_emitters = std::vector<std::string>(10);
        std::string alias;
        std::string sound;
        quarn::core::vector2f offset;
        quarn::core::vector2f first_digit_offset;
        quarn::core::vector2f next_digit_offset;
    };

    static constexpr int k_result_back = 1;
    static constexpr int k_result_done = 2;

    CPlanBuildDialog(const quarn::CXmlNode& node, CSoundTheme* sound_theme);
    ~CPlanBuildDialog() override;

    // The construction of the current list whose plan the next open researches.
    void SetConstructionIdx(std::uint32_t index);
    const std::string& GetCurConstructionId() const { return _construction_id; }
    const std::shared_ptr<APuzzleWidget>& GetPuzzle() const { return _puzzle; }
    // The particle file the last open loaded.
    const std::string& GetParticleFile() const { return _particle_file; }

    void ShowScoreEmitter(int score);

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnPuzzleSolved() override;
    void OnPuzzleStartFinish() override;
    void OnPuzzleFinished() override;
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

protected:
    void DoOpen() override;
    void DoClose() override;
    bool DoUpdateAfterWidgets(float dt) override;

private:
    void View(const char* id, bool open);
    // Until the puzzle is solved; then only the way on is offered.
    bool MayLeaveUnfinished() const;
    void RestartSoundTheme();

    std::shared_ptr<APuzzleWidget> _puzzle;
    std::string _construction_id;
    std::uint32_t _construction_index = 0;
    quarn::core::elapse_timer<quarn::app_time> _skip_timer;
    unsigned _skip_time_ms = 0;
    quarn::CXmlNode _node;
    ScoreDesc _score_desc;
    CSoundTheme* _sound_theme;
    bool _abandoned = false;
    quarn::texture_handle _solved_texture;
    std::string _particle_file;
};
