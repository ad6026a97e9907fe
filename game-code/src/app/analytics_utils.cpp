/*
 * Turns the player's mode, level and bonus numbers into the words analytics events carry, and
 * passes events on. CurrentLevel reads the user data and leaves the wording to LevelToString; the
 * shared parameters build on it. LogEvent writes to the kernel log and to the iOS service
 * independently, each only where it is available.
 */
#include "app/analytics_utils.h"

#include "app/pending_subsystems.h"
#include "quarn/kernel/log.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "user/user.h"
#include "user/user_data.h"

#include <iterator>

namespace analytics_utils {

namespace {

// Indexed by mode number, so the order matters; the first entry also stands in for modes past
// either end.
const char* const k_mode_names[] = { "Unknown", "Adventure", "Tourney", "Blitz", "Extras", "Limit" };
const char* const k_bonus_names[] = { "HAMMER", "BOMB", "FIREBALL", "TIME", "LIGHTNING", "PLUS-or-SUPERBOMB",
    "MIXER", "STAR", "LASTCHANCE" };
constexpr std::uint32_t k_no_level = 0xFFFFFFFFu;

} // namespace

std::string LevelToString(int mode, std::uint32_t level)
{
    // Both must match: mode 0 at level 3 reads "Unknown-3", and mode 2 at level 7 reads
    // "Tourney-7".
    if (mode == 0 && level == k_no_level)
        return "0";
    // A mode past the table reads as unknown rather than past its end.
    const bool known = mode >= 0 && static_cast<std::size_t>(mode) < std::size(k_mode_names);
    return std::string(known ? k_mode_names[mode] : k_mode_names[0]) + "-" + std::to_string(level);
}

std::string CurrentLevel()
{
    if (!data::user.avail())
        return LevelToString(0, k_no_level);
    const int mode = data::user->GetGameMode();
    return LevelToString(mode, data::user->GetLevel(mode, 0));
}

std::string BonusToString(std::uint32_t index)
{
    return index < std::size(k_bonus_names) ? k_bonus_names[index] : "Unknown";
}

std::map<std::string, std::string> GetStdLogEventParams()
{
    return { { "users count", std::to_string(pending::GetProfilesCount()) }, { "level", CurrentLevel() } };
}

void LogEvent(const char* name, const std::map<std::string, std::string>& parameters)
{
    // The desktop has no analytics service: the log keeps what would have been sent.
    if (quarn::kernel::log.available()) {
        // A map iterates in key order, whatever order it was filled in: "level=Tourney-7, users
        // count=2".
        std::string text;
        for (const auto& [key, value] : parameters)
            text += (text.empty() ? "" : ", ") + key + "=" + value;
        quarn::kernel::log->Info("Analytics: %s {%s}", name, text.c_str());
    }
    if (quarn::os::ios.available())
        quarn::os::ios->AnalyticsLogEvent(name, parameters);
}

} // namespace analytics_utils
