#pragma once

#include <cstdint>
#include <map>
#include <string>

// The short texts that go with analytics events.
namespace analytics_utils {

// "0" for no mode and level -1; otherwise the mode's name ("Adventure",
// "Tourney", ...), "-" and the level, as "Adventure-12".
std::string LevelToString(int mode, std::uint32_t level);
// LevelToString of the player's current mode and level.
std::string CurrentLevel();
// The bonus's name by index 0 to 8 ("HAMMER" ... "LASTCHANCE"); empty past them.
std::string BonusToString(std::uint32_t index);
// What many events carry: "users count" (the profiles) and "level" (CurrentLevel).
std::map<std::string, std::string> GetStdLogEventParams();
// Sends the event to the OS services' analytics; the desktop has no analytics
// service, so the log keeps what would have been sent.
void LogEvent(const char* name, const std::map<std::string, std::string>& parameters);

} // namespace analytics_utils
