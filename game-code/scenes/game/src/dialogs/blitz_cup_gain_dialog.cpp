/*
 * Presents a won cup in two steps. Open chooses the cup's page and DoOpen hides the cup and clears
 * the effect; then DoUpdate starts the emitter, the sound and a delay once the dialog is fully
 * open, and shows the cup when the delay has run out. The flag _cup_started and the timer carry
 * this sequence from frame to frame.
 */
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"

#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/media.h"
#include "quarn/xml/xml_node.h"
#include "velmora/scenes/common/button_codes.h"

namespace {

constexpr ButtonCode k_blitz_cup_gain_buttons[] = {
    { "ID_OK", 2 },
};

} // namespace

CBlitzCupGainDialog::CBlitzCupGainDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _cups(GetWidget<quarn::CGuiPageControl>("ID_CUPS"))
    , _emitter(GetWidget<quarn::CGuiEmitter>("ID_CUP_EMITTER"))
{
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    _cup_sound = settings.GetAttrAsString("cup_sound", "");
    _cup_delay = settings.GetAttrAsFloat("cup_delay", 0.0f);
}

CBlitzCupGainDialog::~CBlitzCupGainDialog() = default;

void CBlitzCupGainDialog::Open(const std::string& cup)
{
    _cup = cup;
    // The page is chosen before the base opens the dialog, since Cup() searches the current page.
    if (_cups)
        _cups->SelectPage(cup);
    CGuiDialogEx::Open();
}

std::shared_ptr<quarn::AWidget> CBlitzCupGainDialog::Cup() const
{
    if (!_cups || !_cups->GetCurrentPage())
        return nullptr;
    return _cups->GetCurrentPage()->GetWidget("ID_CUP");
}

void CBlitzCupGainDialog::DoOpen()
{
    if (_emitter)
        _emitter->Kill();
    if (const auto cup = Cup())
        cup->InstantClose();
    // Cleared on each opening so that the effect plays again when the dialog is reused.
    _cup_started = false;
}

bool CBlitzCupGainDialog::DoUpdate(float)
{
    if (!IsOpen())
        return true;
    if (!_cup_started) {
        if (_emitter)
            _emitter->Revive(false);
        if (!_cup_sound.empty() && quarn::engine::media.available())
            quarn::engine::media->PlaySample(_cup_sound);
        _cup_timer.restart_seconds(_cup_delay);
        _cup_started = true;
    }
    if (_cup_timer.elapsed()) {
        if (const auto cup = Cup())
            cup->Open();
        // Stopped so that later frames do not open the cup again.
        _cup_timer.stop();
    }
    return true;
}

void CBlitzCupGainDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_blitz_cup_gain_buttons);
}
