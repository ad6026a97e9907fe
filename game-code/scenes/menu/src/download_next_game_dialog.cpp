/*
 * Offers the next game and reports 1 for back or 4 for download through ReportClick; the click
 * handler itself starts no download.
 */
#include "velmora/scenes/menu/download_next_game_dialog.h"

#include "velmora/scenes/menu/click_codes.h"

namespace {

const ClickCode k_download_next_game_codes[] = { { "ID_BACK", 1 }, { "ID_DOWNLOAD", 4 } };

} // namespace

CDownloadNextGameDialog::CDownloadNextGameDialog(
    const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CDownloadNextGameDialog::~CDownloadNextGameDialog() = default;

void CDownloadNextGameDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_download_next_game_codes);
}
