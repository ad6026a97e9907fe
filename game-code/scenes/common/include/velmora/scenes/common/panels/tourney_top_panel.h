#pragma once

#include "velmora/scenes/common/panels/game_top_panel.h"

#include <memory>
#include <string>

namespace quarn {
class CGuiEmitter;
class CGuiLabel;
} // namespace quarn

// The tourney's strip across the top: the running time, the medal it still
// earns (a sound and particles at each change), the rival time to beat (the
// chart's best, or the player's own once behind it) and the place the running
// time takes in the level's chart. It has no danger look of its own.
class CTourneyTopPanel : public AGameTopPanel {
public:
    CTourneyTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTourneyTopPanel() override;

    // 0 gold, 1 silver, 2 bronze, 3 none, as last computed.
    int GetMedal() const { return _medal; }

protected:
    void DoOpen() override;
    bool DoUpdate(float dt) override;
    void DoStartDanger() override { }
    void DoStopDanger() override { }

private:
    int _medal = 0;
    std::string _medal_change_sound;
    // The widgets each frame writes; empty when the layout leaves one out.
    std::shared_ptr<quarn::CGuiLabel> _time;
    std::shared_ptr<quarn::CGuiLabel> _rival_time;
    std::shared_ptr<quarn::CGuiLabel> _champion;
    std::shared_ptr<quarn::CGuiLabel> _your_best;
    std::shared_ptr<quarn::CGuiLabel> _place;
    std::shared_ptr<quarn::CGuiEmitter> _cup_changing;
};
