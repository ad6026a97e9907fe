/*
 * Finds where a player dialog's widgets live: the current page of its ID_BOX, or the dialog itself
 * when there is none.
 */
#include "velmora/scenes/menu/dialog_container.h"

#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/gui_page_control.h"

#include <memory>

quarn::AWidgetContainer* PlayerDialogContainer(quarn::CGuiDialog& dialog)
{
    const auto box = std::dynamic_pointer_cast<quarn::CGuiPageControl>(dialog.FindWidget("ID_BOX"));
    if (box && box->GetCurrentPage())
        return box->GetCurrentPage().get();
    return &dialog;
}
