/*
 * Turns the game's state into the text that analytics events carry, and passes an event to the
 * engine log and the iOS services. CurrentLevel formats the user's mode and level through
 * LevelToString, and GetStdLogEventParams sets that beside the number of profiles. LogEvent does
 * not add these standard parameters itself: a caller that wants them passes them in.
 */
#include "velmora/widgets/analytics_utils.h"

#include "quarn/kernel/log.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

namespace analytics_utils {

namespace {

// Indexed by the game mode's number, so the order must follow the mode values.
const char* const k_mode_names[] = { "Unknown", "Adventure", "Tourney", "Blitz", "Extras", "Limit" };
const char* const k_bonus_names[k_bonus_count] = { "HAMMER", "BOMB", "FIREBALL", "TIME", "LIGHTNING",
    "PLUS-or-SUPERBOMB", "MIXER", "STAR", "LASTCHANCE" };
constexpr int k_mode_name_count = static_cast<int>(sizeof k_mode_names / sizeof k_mode_names[0]);

} // namespace

std::string LevelToString(int mode, std::uint32_t level)
{
    // Only both together give "0"; GM_NONE with another level still gets a name and a number.
    if (mode == GM_NONE && level == k_none)
        return "0";
    // A mode outside the table takes the first name: mode 1 at level 3 gives "Adventure-3", mode 9
    // gives "Unknown-3".
    const char* name = mode >= 0 && mode < k_mode_name_count ? k_mode_names[mode] : k_mode_names[0];
    return std::string(name) + "-" + std::to_string(level);
}

std::string CurrentLevel()
{
    if (!data::user.avail())
        return LevelToString(GM_NONE, k_none);
    const CUser& user = *data::user;
    return LevelToString(user._game_mode, user.GetLevel(GM_NONE, BD_NONE));
}

std::string BonusToString(std::uint32_t index)
{
    return index < k_bonus_count ? k_bonus_names[index] : std::string();
}

std::map<std::string, std::string> GetStdLogEventParams()
{
    const std::uint32_t users = data::profiles.avail() ? data::profiles->GetUsersCount() : 0;
    return { { "users count", std::to_string(users) }, { "level", CurrentLevel() } };
}

void LogEvent(const char* name, const std::map<std::string, std::string>& parameters)
{
    if (quarn::kernel::log.available()) {
        std::string text;
        // The map is sorted by key, so "level" is logged before "users count" whatever order the
        // caller wrote.
        for (const auto& [key, value] : parameters)
            text += (text.empty() ? "" : ", ") + key + "=" + value;
        quarn::kernel::log->Info("Analytics: %s {%s}", name, text.c_str());
    }
    if (quarn::os::ios.available())
        quarn::os::ios->AnalyticsLogEvent(name, parameters);
}

} // namespace analytics_utils
