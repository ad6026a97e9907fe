/*
 * Shows the extras menu, plays its own sound theme while open, and opens the wallpaper and
 * soundtrack folders. Four buttons go out as codes for the menu scene, while ID_WALLPAPERS and
 * ID_SOUNDTRACKS are handled on the spot and have no code in the table.
 */
#include "velmora/scenes/menu/extras_dialog.h"

#include "quarn/os/os_io.h"
#include "quarn/os/os_run.h"
#include "quarn/registry/os.h"
#include "velmora/scenes/common/debug_key_event.h"
#include "velmora/scenes/menu/click_codes.h"

#include <filesystem>

namespace {

const ClickCode k_extras_codes[]
    = { { "ID_BACK", 1 }, { "ID_DEV_DIARY", 4 }, { "ID_TIPS_AND_TRICKS", 5 }, { "ID_PLAY", 6 } };

} // namespace

CExtrasDialog::CExtrasDialog(const quarn::CXmlNode& node)
    : CGuiDialog(node, nullptr, quarn::view_closed)
    , AObserver(k_debug_key_event)
{
    const quarn::CXmlNode theme = node.SelectFirstNode("SoundTheme");
    if (theme.IsValid())
        _theme.Load(theme);
    const quarn::CXmlNode folders = node.SelectFirstNode("Settings").SelectFirstNode("Folders");
    if (folders.IsValid()) {
        _soundtracks_folder = folders.GetAttrAsString("soundtracks", "");
        _wallpapers_folder = folders.GetAttrAsString("wallpapers", "");
    }
}

CExtrasDialog::~CExtrasDialog() = default;

// The theme follows the dialog: it is restarted here and stopped in DoClose, so the two must stay
// paired.
void CExtrasDialog::DoOpen()
{
    _theme.Restart();
}

void CExtrasDialog::DoClose()
{
    _theme.Stop();
}

void CExtrasDialog::OnControlClick(quarn::CGuiControl* control)
{
    ReportClick(*this, control, k_extras_codes);
    if (!control)
        return;
    if (control->GetId() == "ID_WALLPAPERS")
        OpenFolder(_wallpapers_folder);
    else if (control->GetId() == "ID_SOUNDTRACKS")
        OpenFolder(_soundtracks_folder);
}

void CExtrasDialog::OnEvent(int, const quarn::core::param&, const quarn::core::param&)
{
}

void CExtrasDialog::OpenFolder(const std::string& folder) const
{
    if (!quarn::os::io.available() || !quarn::os::run.available())
        return;
    // A null program folder is taken as an empty one, which leaves a relative path. The path
    // operator adds a separator only where one is lacking, so /game/ and wallpapers give
    // /game/wallpapers.
    const char* exec = quarn::os::io->GetExecFolder();
    // The program's folder may end with its separator: the path is shown to the player.
    const std::string path = (std::filesystem::path(exec ? exec : "") / folder).string();
    quarn::os::run->OpenFolder(path.c_str());
}
