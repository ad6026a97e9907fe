/*
 * Keeps the option widgets and the running services in step. Opening copies the live volumes,
 * cursor and window mode into the widgets; after that, volume and cursor changes take effect at
 * once, while a change of window mode waits for closing. Updates meanwhile follow outside changes
 * of the window mode and swap the login and logout controls. Widgets may be missing from a layout
 * and services may be unavailable, so their uses are guarded.
 */
#include "velmora/scenes/menu/options_dialog.h"

#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_track_bar.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/window.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/systems/cursor.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/widgets/analytics_utils.h"

namespace {

// False also when there is no window service, so DoClose has to check for the service itself
// before it applies a difference.
bool IsWindowed()
{
    return quarn::kernel::window.available() && quarn::kernel::window->IsWindowed();
}

} // namespace

// _logout is chosen by testing _login, so the class must declare _login first: members are
// initialised in declaration order, not in the order written here.
COptionsDialog::COptionsDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _music(GetWidget<quarn::CGuiTrackBar>("ID_MUSIC"))
    , _sound(GetWidget<quarn::CGuiTrackBar>("ID_SOUND"))
    , _custom_cursor(std::dynamic_pointer_cast<quarn::CGuiCheckBox>(FindWidget("ID_CUSTOM_CURSOR")))
    , _windowed(std::dynamic_pointer_cast<quarn::CGuiCheckBox>(FindWidget("ID_WINDOWED")))
    , _login(FindWidget("ID_FACEBOOK_LOGIN"))
    , _logout(_login ? GetWidget("ID_FACEBOOK_LOGOUT") : FindWidget("ID_FACEBOOK_LOGOUT"))
{
}

COptionsDialog::~COptionsDialog() = default;

void COptionsDialog::DoOpen()
{
    if (quarn::kernel::audio.available()) {
        if (_music)
            _music->SetValue(quarn::kernel::audio->GetGlobalMusicVolume());
        if (_sound)
            _sound->SetValue(quarn::kernel::audio->GetGlobalSoundVolume());
    }
    if (_custom_cursor && quarn::engine::cursor.available())
        _custom_cursor->SetChecked(quarn::engine::cursor->IsCustom());
    if (_windowed)
        _windowed->SetChecked(IsWindowed());
    _windowed_shown = IsWindowed();
}

void COptionsDialog::DoClose()
{
    if (_windowed && _windowed->IsChecked() != IsWindowed() && quarn::kernel::window.available())
        quarn::kernel::window->SetWindowed(_windowed->IsChecked());
}

// The mode is compared with the last one seen, not with the box: a player's tick that waits for
// DoClose differs from the window too and must not be undone here.
bool COptionsDialog::DoUpdate(float)
{
    // The mode may change by other means (a key of the window) while the dialog shows.
    if (_windowed && _windowed_shown != IsWindowed()) {
        _windowed_shown = IsWindowed();
        _windowed->SetChecked(_windowed_shown);
    }
    return true;
}

bool COptionsDialog::DoUpdateAfterWidgets(float)
{
    if (_login) {
        const bool logged_in = quarn::os::ios.available() && quarn::os::ios->IsFacebookLoggedIn();
        // With no iOS service the state counts as logged out, so login shows and logout hides.
        _login->View(!logged_in);
        if (_logout)
            _logout->View(logged_in);
    }
    return true;
}

void COptionsDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    if (id == "ID_BACK") {
        SetResult(1);
    } else if (id == "ID_HELP") {
        SetResult(4);
        analytics_utils::LogEvent("Help", { { "level", analytics_utils::CurrentLevel() } });
    } else if (id == "ID_FACEBOOK_LOGIN") {
        if (quarn::os::ios.available())
            quarn::os::ios->FaceboookLogIn();
        if (data::user.avail() && !data::user->_facebook_first_logined) {
            // Raised on the first click, so later clicks log nothing for the same user data.
            data::user->_facebook_first_logined = true;
            analytics_utils::LogEvent("FacebookLogin", { { "level", analytics_utils::CurrentLevel() } });
        }
    } else if (id == "ID_FACEBOOK_LOGOUT") {
        if (quarn::os::ios.available())
            quarn::os::ios->FaceboookLogOut();
    }
}

void COptionsDialog::OnTrackBarChange(quarn::CGuiTrackBar* bar)
{
    if (!bar || !quarn::kernel::audio.available())
        return;
    // bar is not null here, so a missing track bar, held as a null pointer, cannot match.
    if (bar == _music.get())
        quarn::kernel::audio->SetGlobalMusicVolume(bar->GetValue());
    else if (bar == _sound.get())
        quarn::kernel::audio->SetGlobalSoundVolume(bar->GetValue());
}

void COptionsDialog::OnCheckBoxChange(quarn::CGuiCheckBox* box)
{
    if (box && box == _custom_cursor.get() && quarn::engine::cursor.available())
        quarn::engine::cursor->UseCustom(box->IsChecked());
}
