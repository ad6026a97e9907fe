#pragma once

#include "quarn/gui/gui_control_creator.h"
#include "quarn/gui/gui_winder.h"

// A counter shown as a time ("TIMEWINDER"): the winder's number of seconds as
// "m:ss", or "h:mm:ss" from an hour on, relabelled only when the whole second changes.
class CGuiTimeWinder : public quarn::CGuiWinder, public quarn::GuiControlCreator<CGuiTimeWinder> {
public:
    CGuiTimeWinder(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);

    // The whole seconds last shown; -1 before the first.
    int GetShownSeconds() const { return _shown_seconds; }

protected:
    void DoSetLabel() override;

private:
    int _shown_seconds = -1;
};
