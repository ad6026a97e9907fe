/*
 * Runs the pause menu: it shows the buttons that fit the game mode, turns clicks and Escape into
 * result codes, and ties two sliders to the global volumes. DoOpen loads the sliders from the
 * audio system, and OnTrackBarChange writes their changes back. The dialog is modal only until it
 * starts closing.
 */
#include "velmora/scenes/common/pause_dialog.h"

#include "quarn/gui/gui_track_bar.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/registry/kernel.h"
#include "velmora/scenes/common/button_codes.h"

#include <cstddef>
#include <memory>

namespace {

// In the order a click is matched.
constexpr ButtonCode k_pause_buttons[] = {
    { "ID_MENU", 4 },
    { "ID_TOURNEY", 5 },
    { "ID_BLITZ", 6 },
    { "ID_HELP", 7 },
    { "ID_RESTART", 8 },
    { "ID_BACK", 9 },
};
// Must equal the code of ID_BACK in the table above, so that Escape and the button give the same
// result.
constexpr int k_back = 9;

// Which of "ID_MENU", "ID_TOURNEY", "ID_BLITZ", "ID_HELP", "ID_RESTART" each
// mode shows.
constexpr bool k_mode_buttons[4][5] = {
    { true, false, false, true, false }, // adventure
    { false, true, false, false, true }, // tourney
    { false, false, true, false, true }, // blitz
    { true, false, false, true, false }, // extras
};

} // namespace

CPauseDialog::CPauseDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _modal_as_built(IsModal())
{
}

CPauseDialog::~CPauseDialog() = default;

void CPauseDialog::TuneFor(GameMode mode)
{
    if (mode < GM_ADVENTURE || mode > GM_EXTRAS)
        return;
    // Rows follow the order of the GameMode values, and columns the first five entries of
    // k_pause_buttons; reordering either means changing both. Blitz, row 2, shows ID_BLITZ and
    // ID_RESTART. ID_BACK is the sixth entry, so it is left alone.
    const bool* shown = k_mode_buttons[mode - GM_ADVENTURE];
    for (std::size_t i = 0; i < 5; ++i) {
        if (const std::shared_ptr<quarn::AWidget> button = GetWidget(k_pause_buttons[i].id))
            button->InstantView(shown[i]);
    }
}

void CPauseDialog::DoOpen()
{
    // DoClosing cleared the flag, so a dialog opened again needs its original setting back.
    SetModal(_modal_as_built);
    if (!quarn::kernel::audio.available())
        return;
    // Setting a slider reports back through OnTrackBarChange, which pulls a
    // volume outside the slider's range into it.
    if (const auto music = GetWidget<quarn::CGuiTrackBar>("ID_MUSIC"))
        music->SetValue(quarn::kernel::audio->GetGlobalMusicVolume());
    if (const auto sound = GetWidget<quarn::CGuiTrackBar>("ID_SOUND"))
        sound->SetValue(quarn::kernel::audio->GetGlobalSoundVolume());
}

bool CPauseDialog::DoClosing()
{
    // Cleared before the base class begins closing, so the dialog is no longer modal while it
    // closes.
    SetModal(false);
    return CGuiDialogEx::DoClosing();
}

void CPauseDialog::DoUseKeys()
{
    if (quarn::kernel::keyboard.available() && quarn::kernel::keyboard->IsPressed(quarn::key::escape))
        SetResult(k_back);
}

void CPauseDialog::OnControlClick(quarn::CGuiControl* control)
{
    StoreButtonCode(*this, control, k_pause_buttons);
}

void CPauseDialog::OnTrackBarChange(quarn::CGuiTrackBar* track_bar)
{
    if (!track_bar || !quarn::kernel::audio.available())
        return;
    if (track_bar->GetId() == "ID_MUSIC")
        quarn::kernel::audio->SetGlobalMusicVolume(track_bar->GetValue());
    else if (track_bar->GetId() == "ID_SOUND")
        quarn::kernel::audio->SetGlobalSoundVolume(track_bar->GetValue());
}
