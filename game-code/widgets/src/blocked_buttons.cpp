/*
 * Disables the enabled buttons inside a set of panels and later enables those same buttons again.
 * Block walks the panels through Collect, which remembers what it disabled; Lift, which the
 * destructor also runs, undoes it. A second Block before a Lift is ignored, even for other panels.
 */
#include "velmora/widgets/blocked_buttons.h"

#include "quarn/gui/gui_button.h"
#include "quarn/gui/widget_container.h"

CBlockedButtons::~CBlockedButtons()
{
    Lift();
}

void CBlockedButtons::Block(std::initializer_list<quarn::AWidgetContainer*> panels)
{
    if (_blocked)
        return;
    _blocked = true;
    for (quarn::AWidgetContainer* panel : panels) {
        if (panel)
            Collect(*panel);
    }
}

void CBlockedButtons::Collect(quarn::AWidgetContainer& container)
{
    for (const std::shared_ptr<quarn::AWidget>& child : container.GetWidgets()) {
        if (auto* inner = dynamic_cast<quarn::AWidgetContainer*>(child.get())) {
            Collect(*inner);
        } else if (dynamic_cast<quarn::CGuiButton*>(child.get()) && child->IsEnabled()) {
            // A button that was already disabled is not remembered, so Lift leaves it disabled.
            child->Disable();
            _buttons.push_back(child);
        }
    }
}

void CBlockedButtons::Lift()
{
    if (!_blocked)
        return;
    _blocked = false;
    // A button destroyed during the block is skipped, as the list does not keep it alive.
    for (const std::weak_ptr<quarn::AWidget>& held : _buttons) {
        if (const std::shared_ptr<quarn::AWidget> button = held.lock())
            button->Enable();
    }
    // The list keeps its room for the next block.
    _buttons.clear();
}
