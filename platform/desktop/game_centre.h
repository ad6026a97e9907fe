#pragma once

#include "user_defaults.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quarn::desktop {

// The game centre on the desktop: scores and achievements are recorded to a
// file of the save folder ("game_centre.txt") instead of a service. It answers
// available only when the settings enable it; otherwise every request is
// logged as the device logged it and dropped.
class CGameCentre {
public:
    using Log = std::function<void(const std::string&)>;

    // path: the record file; it is read at once, so earned achievements are not
    // reported twice across runs.
    CGameCentre(bool enabled, std::string path, Log log);

    bool IsAvailable() const { return _enabled; }
    // Keeps the board's best score.
    void ReportScore(std::uint64_t score, const std::string& board);
    // Reports progress: an achievement already at 100, or at the percentage or
    // more, is not reported again.
    void SubmitAchievement(const std::string& id, double percent);
    void ResetAchievements();
    // The desktop has no game-centre screens: the log says what they would show.
    void ShowLeaderboard(const std::string& board);
    void ShowAchievements();

    std::uint64_t BestScore(const std::string& board) const;
    double Achievement(const std::string& id) const;

private:
    bool CheckAvailable() const;
    void Say(const std::string& text) const;

    bool _enabled;
    Log _log;
    // "score <board>" and "achievement <id>", the names escaped.
    CUserDefaults _record;
};

} // namespace quarn::desktop
