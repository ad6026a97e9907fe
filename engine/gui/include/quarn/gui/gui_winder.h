#pragma once

#include "quarn/core/param.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/objects/label.h"
#include "quarn/xml/gui_label_desc.h"

#include <memory>
#include <string>

namespace quarn {

// A label control ("WINDER") whose text shows a number as its first parameter
// and, given a new number, counts toward it at "wind_speed" units a second, never
// for longer than "wind_max_time" seconds (0: no limit). Game controls derive from
// it to print the number their own way (DoSetLabel).
class CGuiWinder : public CGuiControl, public GuiControlCreator<CGuiWinder> {
public:
    CGuiWinder(const CXmlNode& node, IGuiEventReceiver* receiver);
    // A winder made in code, without a receiver.
    CGuiWinder(const GuiLabelDesc& desc, float x, float y, float wind_speed, float wind_max_time,
        unsigned int mouse_transparency);
    CGuiWinder(const CGuiWinder& other);
    ~CGuiWinder() override;

    std::shared_ptr<CGuiWinder> Clone() const;

    // A new number (a string or a number that is not finite changes nothing): wound toward when wind is true
    // and a speed or a longest time is set, else shown at once; relabel_now puts it in the label now rather
    // than at the next update.
    void SetValue(core::param value, bool wind, bool relabel_now);
    // Shows the number the other winder shows and goes on with its count, so
    // that one number drawn in turn by two winders never jumps between them.
    void TakeCountFrom(const CGuiWinder& other);
    // Negative becomes 0; a winding under way restarts from the current number.
    void SetWindSpeed(float speed);
    void SetWindMaxTime(float seconds);
    // The running winding's length in seconds and its rate in units a second.
    void GetCurrentWindParameters(float& duration, float& rate) const;
    float GetWindSpeed() const { return _wind_speed; }
    float GetWindMaxTime() const { return _wind_max_time; }

    float GetValue() const { return _value; }
    float GetTarget() const { return _target; }
    bool IsFloat() const { return _is_float; }
    CLabel& GetLabel() { return _label; }
    const CLabel& GetLabel() const { return _label; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    core::rect2<float> DesignModeGetRect() const override;

protected:
    // Puts the number shown into the label; called whenever it changed.
    virtual void DoSetLabel();

    bool DoContains(float x, float y) const override;
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    std::shared_ptr<AWidget> DoClone() const override;

    mutable CLabel _label;
    float _wind_speed = 0.0f;
    float _wind_max_time = 0.0f;
    bool _is_float = false;
    float _value = 0.0f;
    float _target = 0.0f;
    float _rate = 0.0f;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
    bool _relabel = true;

private:
    void Restart();
    // Asks the frame loop for the frame the number shown changes in next.
    void AskForTheNextStep() const;
};

} // namespace quarn
