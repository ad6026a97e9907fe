#pragma once

#include <cstdint>
#include <map>
#include <string>

// The short texts that go with analytics events, and the parameters many events share.
namespace analytics_utils {

// "0" for mode 0 at level -1 (none); otherwise the mode's name, "-" and the level.
std::string LevelToString(int mode, std::uint32_t level);
// The player's current mode and level; "0" without a player.
std::string CurrentLevel();
// The bonus's name by its index 0..8; "Unknown" past the last.
std::string BonusToString(std::uint32_t index);
// "users count" (the profiles in the store) and "level" (CurrentLevel).
std::map<std::string, std::string> GetStdLogEventParams();
// Logs the event and sends it through the platform's analytics, when the OS services stand.
void LogEvent(const char* name, const std::map<std::string, std::string>& parameters);

} // namespace analytics_utils
