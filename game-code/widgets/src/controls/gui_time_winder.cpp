/*
 * Shows a winder's value as a time, setting the label again only when the whole second changes:
 * going from 61.2 to 61.9 leaves it alone.
 */
#include "velmora/widgets/controls/gui_time_winder.h"

#include "velmora/widgets/controls/winder_time_text.h"

CGuiTimeWinder::CGuiTimeWinder(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiWinder(node, receiver)
{
    DoSetLabel();
}

void CGuiTimeWinder::DoSetLabel()
{
    const int seconds = static_cast<int>(GetValue());
    if (seconds == _shown_seconds)
        return;
    _label.SetParam(WinderTimeText(seconds));
    _shown_seconds = seconds;
}
