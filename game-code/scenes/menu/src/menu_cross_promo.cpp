/*
 * Runs the menu's cross-promotion as a pair: a banner dialog and the small panel it folds into, of
 * which Open shows one according to *_hidden. Init creates both or neither, so a null _dialog
 * stands for both missing and turns the other methods into no-ops. Process, called from the main
 * menu, waits for running moves to end, brings in new art and then answers the clicks.
 */
#include "velmora/scenes/menu/menu_cross_promo.h"

#include "quarn/gui/widget_container.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "quarn/xml/xml_node.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/menu/cross_promo_dialog.h"
#include "velmora/scenes/menu/cross_promo_panel.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/cross_promo.h"
#include "velmora/widgets/crossing_steps.h"

using crossing_steps::Closing;
using crossing_steps::Opening;
using crossing_steps::Take;

// The flag may live outside, as CMenuScene passes one from its image so that the folded state can
// outlast the scene; it is not owned and must outlive this object.
CMenuCrossPromo::CMenuCrossPromo(bool* hidden)
    : _hidden(hidden ? hidden : &_own_hidden)
{
}

CMenuCrossPromo::~CMenuCrossPromo() = default;

void CMenuCrossPromo::Init(const quarn::CXmlNode& dialogs, quarn::AWidgetContainer& scene)
{
    if (CrossPromo::IsDisabled())
        return;
    _dialog = std::make_shared<CCrossPromoDialog>(dialogs.SelectFirstNode("CrossPromoDialog"), nullptr);
    _panel = std::make_shared<CCrossPromoPanel>(dialogs.SelectFirstNode("CrossPromoPanel"), nullptr);
    scene.AttachWidget(_dialog);
    scene.AttachWidget(_panel);
    _ready = CrossPromo::IsReady();
}

void CMenuCrossPromo::Open()
{
    if (!_dialog || !_ready || !quarn::os::ios.available() || !quarn::os::ios->IsInternetConnected())
        return;
    if (*_hidden) {
        _dialog->Close();
        _panel->Open();
    } else {
        _dialog->Open();
        _panel->Close();
    }
}

void CMenuCrossPromo::Close()
{
    if (!_dialog)
        return;
    _dialog->Close();
    _panel->Close();
}

void CMenuCrossPromo::InstantClose()
{
    if (!_dialog)
        return;
    _dialog->InstantClose();
    _panel->InstantClose();
}

void CMenuCrossPromo::Precache()
{
    if (!_dialog)
        return;
    PrecacheScreen(_dialog.get(), nullptr, false);
    PrecacheScreen(_panel.get(), nullptr, false);
}

bool CMenuCrossPromo::IsBusy() const
{
    return Opening(_dialog.get()) || Closing(_dialog.get()) || Opening(_panel.get()) || Closing(_panel.get());
}

bool CMenuCrossPromo::IsMouseOver() const
{
    return _dialog && (_dialog->IsMouseOver() || _panel->IsMouseOver());
}

void CMenuCrossPromo::Process()
{
    if (!_dialog || IsBusy())
        return;
    // New art takes two passes when the banner is unfolded: the first folds it and returns, and
    // once nothing moves the second loads the images and unfolds it. _updated stays set in
    // between.
    if (_updated) {
        if (!*_hidden) {
            // The banner folds first; the new one unfolds from the panel next.
            *_hidden = true;
            Open();
            return;
        }
        _dialog->UpdateImages();
        _updated = false;
        _ready = true;
        *_hidden = false;
        Open();
    }
    switch (Take(_dialog.get())) {
    case 2:
        // When the call reports that the no-connection alert was shown, the banner stays up and no
        // conversion is counted.
        if (quarn::os::ios.available() && quarn::os::ios->ShowNoInternetConnectionAllert())
            break;
        *_hidden = true;
        Open();
        CrossPromo::Conversion();
        break;
    case 1:
        analytics_utils::LogEvent("CrossPromoSkip", { { "Level", analytics_utils::CurrentLevel() } });
        *_hidden = true;
        Open();
        break;
    default:
        break;
    }
    if (Take(_panel.get()) == 2) {
        *_hidden = false;
        Open();
    }
}
