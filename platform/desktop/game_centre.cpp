/*
 * Keeps best scores and achievement progress as text values in a keyed record, and shows them as
 * an HTML page passed to the opener. Requests that write or show pass CheckAvailable first, while
 * the two getters read the record directly. Names are escaped on the way into a key and unescaped
 * only when the achievements are listed. When ShowPage returns false, the screens fall back to a
 * log line.
 */
#include "game_centre.h"

#include "markup_text/markup_text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace quarn::desktop {

namespace {

using markup_text::MarkupText;

// Ids and boards are escaped, so a name is one key whatever it holds.
std::string Escape(const std::string& text)
{
    static const char k_hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The percent sign is escaped too, so that Unescape can reverse the result: "Top 10%"
        // becomes "Top%2010%25". The unsigned cast keeps bytes of 128 and more from giving a
        // negative index into k_hex.
        if (byte <= ' ' || byte == '%' || byte == '=' || byte >= 127) {
            out += '%';
            out += k_hex[byte >> 4];
            out += k_hex[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::string Unescape(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Two characters must follow the percent sign, or it is copied as it stands. For "%3D" the
        // two digits give '=', and i moves past them.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string ScoreKey(const std::string& board)
{
    return "score " + Escape(board);
}

std::string AchievementKey(const std::string& id)
{
    return "achievement " + Escape(id);
}

} // namespace

// The initializers run in the order the members are declared: _page reads path before _record
// moves it away, and _record is given the _log already filled. "/saves/game_centre.txt" gives the
// page "/saves/game_centre.html".
CGameCentre::CGameCentre(bool enabled, std::string path, Log log, Opener opener)
    : _enabled(enabled)
    , _log(std::move(log))
    , _opener(std::move(opener))
    , _page(path.empty() ? std::string() : path.substr(0, path.find_last_of('/') + 1) + "game_centre.html")
    , _record(enabled ? std::move(path) : std::string(), _log, _log)
{
}

bool CGameCentre::ShowPage(
    const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows)
{
    if (!_opener || _page.empty() || _page[0] != '/')
        return false;
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>"
        + MarkupText::Html(title, false) + "</title></head>\n<body style=\"font-family:sans-serif\"><h1>"
        + MarkupText::Html(title, false) + "</h1>\n<table>\n";
    for (const auto& [name, value] : rows)
        html += "<tr><td>" + MarkupText::Html(name, false) + "</td><td>" + MarkupText::Html(value, false)
            + "</td></tr>\n";
    html += "</table></body></html>\n";
    {
        std::ofstream out(_page, std::ios::binary | std::ios::trunc);
        out << html;
        // A buffered write may fail only when flushed, so the flush comes before the check. The
        // block then closes the file before the opener is given its address.
        if (!out.flush()) {
            Say("Game centre: the page " + _page + " could not be written");
            return false;
        }
    }
    return _opener("file://" + _page);
}

void CGameCentre::Say(const std::string& text) const
{
    if (_log)
        _log(text);
}

bool CGameCentre::CheckAvailable() const
{
    if (!_enabled)
        Say("Game Center not available in plist file.");
    return _enabled;
}

void CGameCentre::ReportScore(std::uint64_t score, const std::string& board)
{
    if (!CheckAvailable())
        return;
    if (board.empty()) {
        Say("Score for category '' is not reported. The leaderboard has no name.");
        return;
    }
    // BestScore gives 0 for an unknown board, so Has is asked first and a first score of 0 is
    // still recorded. With 500 kept, 500 is dropped and 501 replaces it.
    if (_record.Has(ScoreKey(board)) && BestScore(board) >= score)
        return;
    _record.Set(ScoreKey(board), std::to_string(score));
}

void CGameCentre::SubmitAchievement(const std::string& id, double percent)
{
    if (!CheckAvailable() || id.empty())
        return;
    // A first report is stored even at 0 percent. After 60, a report of 40 is dropped and 80 is
    // stored; from 100 on nothing replaces the value.
    if (_record.Has(AchievementKey(id))) {
        const double known = Achievement(id);
        if (known >= 100.0 || known >= percent)
            return;
    }
    _record.Set(AchievementKey(id), std::to_string(percent));
}

void CGameCentre::ResetAchievements()
{
    if (!CheckAvailable())
        return;
    for (const std::string& key : _record.Keys()) {
        // 12 is the length of "achievement " with its space, so the score keys stay.
        if (key.compare(0, 12, "achievement ") == 0)
            _record.Remove(key);
    }
}

void CGameCentre::ShowLeaderboard(const std::string& board)
{
    if (!CheckAvailable())
        return;
    const std::string best = std::to_string(BestScore(board));
    if (!ShowPage("Leaderboard " + board, { { "Best score", best } }))
        Say("Game centre: leaderboard '" + board + "' best " + best);
}

void CGameCentre::ShowAchievements()
{
    if (!CheckAvailable())
        return;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& key : _record.Keys()) {
        if (key.compare(0, 12, "achievement ") != 0)
            continue;
        char percent[32];
        // The value is stored with six decimals; %g drops the trailing zeros, so "50.000000" shows
        // as "50%".
        std::snprintf(
            percent, sizeof percent, "%g%%", std::strtod(_record.GetString(key, "0").c_str(), nullptr));
        rows.emplace_back(Unescape(key.substr(12)), percent);
    }
    if (!ShowPage("Achievements", rows))
        Say("Game centre: the achievements are recorded in the save folder's game_centre.txt");
}

std::uint64_t CGameCentre::BestScore(const std::string& board) const
{
    return std::strtoull(_record.GetString(ScoreKey(board), "0").c_str(), nullptr, 10);
}

double CGameCentre::Achievement(const std::string& id) const
{
    return std::strtod(_record.GetString(AchievementKey(id), "0").c_str(), nullptr);
}

} // namespace quarn::desktop
