/*
 * Plays the images in a dialog while it is open: DoUpdate starts them on the first update that
 * finds it open, and DoClose stops them.
 */
#include "velmora/scenes/shop/dialogs/fanfare_dialog.h"

#include "quarn/gui/gui_image.h"

CFanfareDialog::CFanfareDialog(const quarn::CXmlNode& node)
    : CGuiDialogEx(node, nullptr, quarn::view_closed)
{
}

CFanfareDialog::~CFanfareDialog() = default;

bool CFanfareDialog::DoUpdate(float dt)
{
    CGuiDialogEx::DoUpdate(dt);
    if (!_playing && IsOpen()) {
        ForEach(&CFanfareDialog::PlayFanfares);
        // The flag keeps the images from being restarted in every frame; DoClose clears it so that
        // the next opening plays them again.
        _playing = true;
    }
    return true;
}

void CFanfareDialog::DoClose()
{
    CGuiDialogEx::DoClose();
    ForEach(&CFanfareDialog::StopFanfares);
    _playing = false;
}

void CFanfareDialog::PlayFanfares(const std::shared_ptr<quarn::AWidget>& child)
{
    if (const auto image = std::dynamic_pointer_cast<quarn::CGuiImage>(child))
        image->Play();
}

void CFanfareDialog::StopFanfares(const std::shared_ptr<quarn::AWidget>& child)
{
    if (const auto image = std::dynamic_pointer_cast<quarn::CGuiImage>(child))
        image->Break();
}
