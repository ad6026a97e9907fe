#pragma once

#include "quarn/gui/gui_control_creator.h"
#include "quarn/gui/gui_emitter.h"

#include <memory>
#include <string>

namespace quarn {
class CGuiProgressBar;
}

// A particle emitter that fills a vertical gauge ("PROGRESSEMITTER"): it stands
// at the gauge's bottom centre and its particles show only up to the height the
// named progress bar's value fills. Nothing moves while its dialog opens or closes.
class CGuiProgressEmitter : public quarn::CGuiEmitter, public quarn::GuiControlCreator<CGuiProgressEmitter> {
public:
    CGuiProgressEmitter(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CGuiProgressEmitter() override;

    // Finds the bar among the container's widgets and stands at the gauge's bottom centre.
    void Init();
    bool Update(float dt) override;
    void Render() override;

    // The part of the gauge filled, 0..1; 0 without a bar or with an empty range.
    float GetFill() const;
    bool IsPlaced() const { return _placed; }

    std::string DesignModeGetDesc(const quarn::CXmlNode* node) const override;
    quarn::core::rect2<float> DesignModeGetRect() const override;

private:
    bool IsContainerMoving() const;

    int _gauge_width;
    int _gauge_height;
    std::shared_ptr<quarn::CGuiProgressBar> _progress_bar;
    std::string _progress_bar_id;
    bool _placed = false;
};
