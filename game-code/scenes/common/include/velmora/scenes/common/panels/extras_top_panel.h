#pragma once

#include "velmora/scenes/common/panels/game_top_panel.h"

#include <memory>

namespace quarn {
class CGuiLabel;
}

// The extras' strip across the top: the number of the level being played. It
// has no danger look of its own.
class CExtrasTopPanel : public AGameTopPanel {
public:
    CExtrasTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CExtrasTopPanel() override;

protected:
    bool DoUpdate(float dt) override;
    void DoStartDanger() override { }
    void DoStopDanger() override { }

private:
    int _shown_level = 0;
    std::shared_ptr<quarn::CGuiLabel> _level;
};
