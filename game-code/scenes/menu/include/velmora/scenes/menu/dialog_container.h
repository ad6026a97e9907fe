#pragma once

namespace quarn {
class AWidgetContainer;
class CGuiDialog;
} // namespace quarn

// Where a player dialog finds its controls: the page its "ID_BOX" page control
// shows when the dialog is built, or the dialog itself without one.
quarn::AWidgetContainer* PlayerDialogContainer(quarn::CGuiDialog& dialog);
