#pragma once

#include "quarn/gui/gui_event_receiver.h"
#include "quarn/gui/widget.h"

#include <cstdint>
#include <string>

namespace quarn {

// The base of every control: a widget built from one XML node that reports what
// the player does to it to one receiver (none: the control stays silent). The
// base sends the pointer's enter, leave and hold; concrete controls send the
// rest. Controls are open unless their node says "visible" is false.
class CGuiControl : public AWidget {
public:
    // The widget from the node with the control's input wishes, open; then the
    // receiver and "mouse_transparency" (default 0).
    CGuiControl(
        const CXmlNode& node, IGuiEventReceiver* receiver, KeyboardInputType keyboard, MouseInputType mouse);
    // A control made in code: widget defaults, open, transparency 0.
    CGuiControl(IGuiEventReceiver* receiver, KeyboardInputType keyboard, MouseInputType mouse);
    // The widget's copy with the same receiver and transparency 0.
    CGuiControl(const CGuiControl& other);

    IGuiEventReceiver* GetEventReceiver() const { return _receiver; }
    // Where the control reports from now on; its owner's copy retargets it.
    void SetEventReceiver(IGuiEventReceiver* receiver) { _receiver = receiver; }
    std::int32_t GetMouseTransparency() const { return _mouse_transparency; }

protected:
    // Does nothing; no engine code calls it.
    virtual void DoDestroy() { }

    void DoEnterMouse() override;
    void DoLeaveMouse() override;
    void DoHoldMouse() override;

    void SetMouseTransparency(std::int32_t threshold) { _mouse_transparency = threshold; }
    // Whether the pointer is over the control now.
    bool IsPointerOver() const;
    // The receiver calls of a pointer press and release: down; up, then a click
    // when the pointer is still over the control; the same with the other button.
    void ReportDown();
    void ReportUpAndClick();
    void ReportDownAux();
    void ReportUpAndClickAux();
    // A design-mode description: the word, then the node's attribute as
    // name="value" when it is not empty.
    static std::string DescribeAttr(const char* word, const CXmlNode* node, const char* attr);

private:
    IGuiEventReceiver* _receiver;
    // Alpha threshold of hit tests through a sprite (0: the bounding shape only).
    std::int32_t _mouse_transparency = 0;
};

} // namespace quarn
