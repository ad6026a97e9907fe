/*
 * Keeps a pointer to the caller's statistics, not a copy, so they must outlive the dialog's use of
 * them.
 */
#include "velmora/scenes/game/dialogs/level_result_dialog.h"

CLevelResultDialog::CLevelResultDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CLevelResultDialog::~CLevelResultDialog() = default;

void CLevelResultDialog::Open(const LevelPlayStatistics& statistics)
{
    _statistics = &statistics;
    CGuiDialogEx::Open();
}
