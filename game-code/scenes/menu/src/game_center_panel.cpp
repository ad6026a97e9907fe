/*
 * Handles the two Game Center buttons, achievements and leaderboard. Either click first sends the
 * player's trophies and adventure score, so that they go out before the page opens, and then shows
 * the page and logs the event. Without the iOS service its calls are skipped, while the trophies
 * call and the log remain.
 */
#include "velmora/scenes/menu/game_center_panel.h"

#include "quarn/gui/gui_control.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/os.h"
#include "quarn/systems/values.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/widgets/analytics_utils.h"

#include <algorithm>
#include <string>

CGameCenterPanel::CGameCenterPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CGameCenterPanel::~CGameCenterPanel() = default;

void CGameCenterPanel::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    const bool achievements = id == "ID_ACHIVMENTS";
    // Other controls leave before anything is sent.
    if (!achievements && id != "ID_LEADERBOARD")
        return;
    const std::string leaderboard = quarn::engine::values.available()
        ? quarn::engine::values->FindVal<std::string>("leaderboard_id", "")
        : std::string();
    const bool ios = quarn::os::ios.available();
    if (data::user.avail()) {
        data::user->SendGameCenterTrophies();
        // Held at 0 or above because the score is cast to an unsigned type: -1 would be reported
        // as 4294967295.
        const int score = std::max(data::user->GetScore(GM_ADVENTURE, BD_NONE), 0);
        if (ios)
            quarn::os::ios->ReportScore(static_cast<std::uint32_t>(score), leaderboard.c_str());
    }
    if (achievements) {
        if (ios)
            quarn::os::ios->ShowAchievements();
        analytics_utils::LogEvent("GameCenterAchievments", { { "level", analytics_utils::CurrentLevel() } });
    } else {
        if (ios)
            quarn::os::ios->ShowLeaderboard(leaderboard.c_str());
        analytics_utils::LogEvent("GameCenterLeaderboard", { { "level", analytics_utils::CurrentLevel() } });
    }
}
