#include "velmora/scenes/game/dialogs/tap_dialog.h"

#include "quarn/kernel/mouse.h"
#include "quarn/registry/kernel.h"

CTapDialog::CTapDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CTapDialog::~CTapDialog() = default;

bool CTapDialog::ProcessMouse(float dt)
{
    const bool taken = CGuiDialogEx::ProcessMouse(dt);
    // A child that takes no mouse (the frame, a text) shields its container, so
    // the container's own release never comes over them: the tap is caught here.
    if (!quarn::kernel::mouse.available() || !quarn::kernel::mouse->IsReleased(quarn::btn::main))
        return taken;
    DoReleaseMainButton();
    return true;
}

void CTapDialog::DoReleaseMainButton()
{
    // Not while it opens or closes.
    if (IsOpen())
        SetResult(2);
}
