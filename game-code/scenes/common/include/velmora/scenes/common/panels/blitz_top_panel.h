#pragma once

#include "quarn/systems/observer.h"
#include "velmora/scenes/common/blitz_difficulty_names.h"
#include "velmora/scenes/common/panels/game_top_panel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class CGuiEmitter;
class CGuiLabel;
class CGuiPageControl;
} // namespace quarn

// The blitz strip across the top: the difficulty's name, the cup the run has
// reached (particles when it changes), the place the run would take in the
// difficulty's chart, and the score and level counters brought to their values
// when it opens. The danger times scale by the difficulty's clock against the
// hard one's. With the debug aids on, keys move the cup shown (never the player).
class CBlitzTopPanel : public AGameTopPanel, public quarn::AObserver {
public:
    CBlitzTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CBlitzTopPanel() override;

    // On entering a blitz level and after a replay: the difficulty and the run's cup.
    void StartBlitz();
    // After the next level is set up: the cup of the run's wins, with particles when it is a new one.
    void UpdateCup();
    // Shows the cup of the id, the page "NONE" for the empty id.
    void SetCup(const std::string& cup);
    // Brings the score and level counters to their values at once.
    void FinishWinding();

    const std::string& GetCup() const { return _cup_id; }
    std::uint32_t GetWins() const { return _wins; }
    // The chart place shown, from 0.
    std::uint32_t GetPlace() const { return _place; }
    float GetDangerTimeScale() const { return _danger_time_scale; }

    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

protected:
    void DoOpen() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoStartDanger() override { }
    void DoStopDanger() override { }

private:
    // Moves the debug wins one at a time to the next cup that differs; step is +1 or -1.
    void StepCup(int step);
    void ReviveChanging();

    std::shared_ptr<quarn::CGuiPageControl> _cups;
    CBlitzDifficultyNames _difficulty_names;
    std::uint32_t _wins = 0;
    std::string _cup_id;
    std::shared_ptr<quarn::CGuiLabel> _place_label;
    std::uint32_t _place = 0;
    std::shared_ptr<quarn::CGuiEmitter> _cup_changing;
};
