#pragma once

#include "user_defaults.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace quarn::desktop {

// The game centre on the desktop: scores and achievements are recorded to a
// file of the save folder ("game_centre.txt") instead of a service, and its
// screens are a page beside it ("game_centre.html") opened in the browser. It
// answers available only when the settings enable it; otherwise every request
// is logged as the device logged it and dropped.
class CGameCentre {
public:
    using Log = std::function<void(const std::string&)>;
    // Opens a page's address; false when nothing took it.
    using Opener = std::function<bool(const std::string& address)>;

    // path: the record file; it is read at once, so earned achievements are not
    // reported twice across runs.
    CGameCentre(bool enabled, std::string path, Log log, Opener opener = nullptr);

    bool IsAvailable() const { return _enabled; }
    // Keeps the board's best score.
    void ReportScore(std::uint64_t score, const std::string& board);
    // Reports progress: an achievement already at 100, or at the percentage or
    // more, is not reported again.
    void SubmitAchievement(const std::string& id, double percent);
    void ResetAchievements();
    // The screens: the board's best score, or every achievement, written as the
    // page and opened; where no page opens, the log says what it would show.
    void ShowLeaderboard(const std::string& board);
    void ShowAchievements();

    std::uint64_t BestScore(const std::string& board) const;
    double Achievement(const std::string& id) const;

private:
    bool CheckAvailable() const;
    void Say(const std::string& text) const;
    // Writes the page with the title and rows (name, value) and opens it.
    bool ShowPage(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows);

    bool _enabled;
    Log _log;
    Opener _opener;
    std::string _page;
    // "score <board>" and "achievement <id>", the names escaped.
    CUserDefaults _record;
};

} // namespace quarn::desktop
