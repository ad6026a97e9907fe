#pragma once

// The widgets a player sees: the first open widget of an id under a container,
// through the current pages of page controls, and a click on its middle; and
// whether a dialog is drawn.
#include "quarn/gui/gfx_transformer.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/widget_container.h"

#include <memory>
#include <string>

namespace quarn::test {

inline const AWidget* Shown(const AWidgetContainer& in, const std::string& id)
{
    for (const std::shared_ptr<AWidget>& child : in.GetWidgets()) {
        const AWidget* found = nullptr;
        if (child->IsClosed())
            continue;
        if (child->GetId() == id)
            found = child.get();
        else if (const auto pages = std::dynamic_pointer_cast<CGuiPageControl>(child);
                 pages && pages->GetCurrentPage())
            found = Shown(*pages->GetCurrentPage(), id);
        else if (const auto inner = std::dynamic_pointer_cast<AWidgetContainer>(child))
            found = Shown(*inner, id);
        if (found)
            return found;
    }
    return nullptr;
}

// The middle of a widget, in world units.
inline core::point2<int> Middle(const AWidget& widget)
{
    return { static_cast<int>(widget.GetLeft() + widget.GetWidth() / 2.0f),
        static_cast<int>(widget.GetTop() + widget.GetHeight() / 2.0f) };
}

// The dialog is drawn: open, or closing and not yet faded out to nothing.
inline bool Drawn(const CGuiDialogEx& dialog)
{
    const CGfxTransformer* move = dialog.GetOpeningTransformer().get();
    return !dialog.IsClosed() && !(move && move->IsPlaying() && move->GetAlpha() <= 0.0f);
}

} // namespace quarn::test
