/*
 * Wires the dialog's controls together by their ids: each handler checks which control called or
 * looks up the one it drives, and does nothing if that control is absent. The coins live outside
 * the dialog, in a named engine value. Handlers change that value directly and note the kind of
 * change in a shared flag word, which the value's update callback later hands over.
 */
#include "velmora/demo/demo_dialog.h"

#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_button_group.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/gui/gui_track_bar.h"
#include "quarn/gui/gui_video.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/systems/game_value.h"
#include "quarn/systems/values.h"

using namespace quarn;

namespace {

// Coins a tap on the star adds.
constexpr int k_coins_per_tap = 10;
// The indicator's bar runs over this many coins.
constexpr int k_coins_full = 100;

// Changes made to the coins since their last update.
int g_coin_changes = 0;

// Passes on the changes gathered since the last update and clears them, so each change is reported
// in one update. The flags are combined with |=, so a tap and a new option before the same update
// are both reported.
void UpdateCoins(CGameValue& value)
{
    value._changed = g_coin_changes;
    g_coin_changes = 0;
}

CGameValue* Coins()
{
    return engine::values.available() ? engine::values->Find(CDemoDialog::coins_value) : nullptr;
}

} // namespace

void CDemoDialog::CreateValues()
{
    // An existing value is left alone, so calling this again neither duplicates it nor resets the
    // coins.
    if (engine::values.available() && !Coins())
        engine::values->Create(
            coins_value, &UpdateCoins, core::param(0), core::param(0), core::param(k_coins_full));
}

CDemoDialog::CDemoDialog(const CXmlNode& node)
    : CGuiDialogEx(node, nullptr, view_closed)
{
    // The sparkles start at once: the box says so.
    if (const auto box = GetWidget<CGuiCheckBox>("ID_CHECK"))
        box->SetChecked(true);
}

void CDemoDialog::OnControlClick(CGuiControl* control)
{
    const std::string& id = control->GetId();
    if (id == "ID_OK") {
        CloseEx();
    } else if (id == "ID_NEXT") {
        if (const auto pages = GetWidget<CGuiPageControl>("ID_PAGES"))
            pages->SelectNextPage(true);
    } else if (id == "ID_PLAY") {
        PlayClip();
    } else if (id == "ID_STAR") {
        if (CGameValue* coins = Coins()) {
            // Each tap adds 10, so 30 becomes 40. Nothing stops the count here at the 100 coins
            // that fill the bar. The flag goes with the change, since UpdateCoins reports only
            // what was flagged.
            coins->_value = core::param(coins->_value.as_int() + k_coins_per_tap);
            g_coin_changes |= CGameValue::changed_value;
        }
    }
}

void CDemoDialog::PlayClip()
{
    const auto video = GetWidget<CGuiVideo>("ID_VIDEO");
    if (!video)
        return;
    // A clip already playing starts again from its beginning.
    video->Play(video->GetVideo());
    if (os::ios.available())
        os::ios->MovieAddSkipButton(video->GetId().c_str());
}

void CDemoDialog::EnableSlider(bool enable)
{
    if (const auto bar = GetWidget<CGuiTrackBar>("ID_TRACK"))
        bar->Enable(enable);
}

// Works as a pair with OnButtonUnlock. Both check the id because other buttons of the dialog may
// report here too.
void CDemoDialog::OnButtonLock(AGuiBaseButton* button)
{
    if (button->GetId() == "ID_LOCK")
        EnableSlider(false);
}

void CDemoDialog::OnButtonUnlock(AGuiBaseButton* button)
{
    if (button->GetId() == "ID_LOCK")
        EnableSlider(true);
}

void CDemoDialog::OnTrackBarChange(CGuiTrackBar* bar)
{
    // The slider's value goes to both displays unscaled, so its range has to suit the progress bar
    // and the percentage alike.
    if (const auto progress = GetWidget<CGuiProgressBar>("ID_PROGRESS"))
        progress->SetValue(static_cast<float>(bar->GetValue()), true);
    if (const auto percent = GetWidget<CGuiWinder>("ID_PERCENT"))
        percent->SetValue(core::param(bar->GetValue()), true, false);
}

void CDemoDialog::OnCheckBoxChange(CGuiCheckBox* box)
{
    const auto sparks = GetWidget<CGuiEmitter>("ID_SPARKS");
    if (!sparks)
        return;
    // Unchecking kills the emitter but leaves the control in the dialog, so checking the box again
    // can revive it.
    if (box->IsChecked())
        sparks->Revive(true);
    else
        sparks->Kill();
}

void CDemoDialog::OnButtonGroupSelectItem(CGuiButtonGroup*, unsigned long key, const std::string&)
{
    // The first option shows the coins as a count, the second as a bar.
    if (CGameValue* coins = Coins()) {
        // Key 1 selects state 1 and any other key state 0; the coin count itself is untouched.
        coins->_state = key == 1 ? 1 : 0;
        g_coin_changes |= CGameValue::changed_state;
    }
}

void CDemoDialog::DoUseKeys()
{
    // Space is a letter while the text box is being typed in.
    const auto edit = GetWidget<CGuiTextEdit>("ID_EDIT");
    if (edit && edit->IsFocused())
        return;
    if (kernel::keyboard->IsPressed(key::space))
        CloseEx();
}
