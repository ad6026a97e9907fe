/*
 * Keeps a local web page about other games and a count of which revision of it the player has
 * seen. The seen revision and the request dates live in the user defaults, while the newest known
 * revision lives only in this object and starts out equal to the seen one. StartFunctionality may
 * start a request, Update collects its answer on a later call, and ShowOtherGames writes the page,
 * opens it and marks its revision as seen. The button's state is derived from the two revisions,
 * so UpdateButtonState has to follow a change to either.
 */
#include "other_games.h"

#include "velmora/model/user/save_file.h"
#include "web_fetch/web_common.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quarn::desktop {

namespace {

constexpr const char* k_copy_key = "OtherGamesCopy";
constexpr const char* k_main_js_date_key = "MainJsDate";
constexpr const char* k_other_games_date_key = "OtherGamesDate";
constexpr const char* k_revision_key = "OtherGamesRevision";
constexpr const char* k_revision_token = "%REVISION%";
// A revision is a number: a longer answer is not one.
constexpr std::size_t k_max_answer_bytes = 1024;

// Whole seconds since the clock's epoch, the form in which the dates are stored and compared.
long Seconds(COtherGames::Clock::time_point at)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count());
}

// The services' addresses are https; plain http only to this machine, for tests.
bool IsServiceAddress(const std::string& address)
{
    if (!net::WebCommon::IsWebAddress(address))
        return false;
    // The ':' or '/' behind the local address is part of the match; without it, a host name that
    // merely begins with those digits would pass.
    return address.compare(0, 8, "https://") == 0 || address.compare(0, 17, "http://127.0.0.1:") == 0
        || address.compare(0, 17, "http://127.0.0.1/") == 0;
}

// The integer a text begins with, as the tablet read it: 0 without one.
int IntegerValue(const std::string& text)
{
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would be
    // mistaken for this call's. Values outside int are clamped: "3000000000" gives 2147483647, and
    // "42abc" gives 42.
    errno = 0;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value > INT_MAX)
        return value < 0 ? INT_MIN : INT_MAX;
    return value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

} // namespace

const char* const COtherGames::_s_page_files[3] = { "update.html", "no_update.html", "main.js" };

COtherGames::COtherGames(const Settings& settings, CUserDefaults& defaults, std::string folder,
    std::string language, ReadContent content, Opener opener, Log log, Now now)
    : _settings(settings)
    , _defaults(defaults)
    , _folder(std::move(folder))
    , _language(std::move(language))
    , _content(std::move(content))
    , _opener(std::move(opener))
    , _log(std::move(log))
    , _now(now ? std::move(now) : Now([] { return Clock::now(); }))
{
    if (!_settings.enabled)
        return;
    CopyPageOnce();
    // Their first run stamps the dates: nothing is asked before one interval.
    CheckRequestCondition(k_main_js_date_key, _settings.interval_for_main_js, false);
    // Must come before GetRevision below: on a first run it resets the stored revision to 0, and
    // the requested revision has to start from that same value so that no news is shown.
    CheckRequestCondition(k_other_games_date_key, _settings.interval_for_other_games, true);
    _requested_revision = GetRevision();
    UpdateButtonState();
}

void COtherGames::Say(const std::string& text) const
{
    if (_log)
        _log(text);
}

int COtherGames::GetRevision() const
{
    return IntegerValue(_defaults.GetString(k_revision_key, "0"));
}

bool COtherGames::CopyPageOnce()
{
    std::error_code error;
    // The stored key alone is not enough: if the folder has been deleted since, the files are
    // copied again.
    if (_defaults.Has(k_copy_key) && std::filesystem::is_directory(PageFolder(), error))
        return true;
    bool copied = !_folder.empty() && _content;
    if (copied) {
        std::filesystem::create_directories(PageFolder(), error);
        for (const char* name : _s_page_files) {
            std::string bytes;
            // After the first failure the remaining files are skipped. The key is set only when
            // all three were written, so an incomplete copy is tried again on the next call.
            copied = copied && _content(std::string("other_games/") + name, bytes)
                && WriteSaveFile(PageFolder() + name, bytes.data(), bytes.size());
        }
    }
    if (!copied) {
        Say("Other games - Can't copy other_games to " + PageFolder());
        return false;
    }
    _defaults.Set(k_copy_key, "Copy");
    return true;
}

// Tells whether more than the interval has passed since the stored date. Without a date it stores
// the present one and answers false, so the first request waits a full interval. An interval of 60
// minutes is 3600 seconds: at 3600 the answer is still false, at 3601 it is true.
bool COtherGames::CheckRequestCondition(const char* date_key, double interval_minutes, bool other_games)
{
    if (!_settings.enabled)
        return false;
    const long now = Seconds(_now());
    if (_defaults.Has(date_key))
        return static_cast<double>(now - _defaults.GetInt(date_key)) > interval_minutes * 60.0;
    _defaults.SetInt(date_key, now);
    if (other_games)
        _defaults.SetInt(k_revision_key, 0);
    return false;
}

void COtherGames::StartFunctionality()
{
    // A button already shown does not ask again; FinishFunctionality has to hide it first.
    if (!_settings.enabled || _button_shown)
        return;
    _button_shown = true;
    if (CheckRequestCondition(k_other_games_date_key, _settings.interval_for_other_games, true))
        RequestForOtherGames();
}

void COtherGames::FinishFunctionality()
{
    if (!_settings.enabled || !_button_shown)
        return;
    _button_shown = false;
    // The tablet refreshed the page's script here; the desktop keeps the shipped
    // one, since a downloaded script would run code from outside.
}

void COtherGames::RequestForOtherGames()
{
    if (!_settings.enabled || _revision_request.IsDownloading())
        return;
    // The service is told the revision the player has seen, not the newest one known: with 3
    // stored the address ends in "?rev=3".
    const std::string address = _settings.url_for_other_games + "?rev=" + std::to_string(GetRevision());
    if (!IsServiceAddress(address)) {
        Say("Other games - refused to ask " + address + ": only https addresses are asked");
        return;
    }
    net::DownloadLimits limits;
    limits.max_bytes = k_max_answer_bytes;
    if (_revision_request.StartDownload(address, limits))
        Say("Other games - Connection with url " + address + " started.");
}

void COtherGames::Update()
{
    switch (_revision_request.Poll()) {
    case net::DownloadHelper::finished: {
        const std::string& answer = _revision_request.Data();
        Say("Other games - Need to update: " + answer);
        // The date moves only when an answer has arrived, so the next interval counts from then
        // and not from the start of the request.
        _defaults.SetInt(k_other_games_date_key, Seconds(_now()));
        _requested_revision = IntegerValue(answer);
        UpdateButtonState();
        _revision_request.CancelDownload();
        break;
    }
    case net::DownloadHelper::failed:
        // No date is stored: the next start asks again.
        Say("Other games - Need to update - NSURLConnection error: " + _revision_request.Error());
        _revision_request.CancelDownload();
        break;
    default:
        break;
    }
}

void COtherGames::UpdateButtonState()
{
    _shows_update = _requested_revision != GetRevision();
}

std::string COtherGames::ButtonImage(bool pressed) const
{
    std::string image = pressed ? "more_games_btn_down" : "more_games_btn_over";
    if (_shows_update)
        image += "_!";
    return image + ".png";
}

void COtherGames::UpdateRevisionFromUrl(const std::string& address)
{
    if (!_settings.enabled)
        return;
    const std::size_t query = address.find('?');
    if (query == std::string::npos)
        return;
    // Split at every '=' and '&': key, value, key, value, ...
    std::vector<std::string> parts(1);
    for (std::size_t at = query + 1; at < address.size(); ++at) {
        if (address[at] == '=' || address[at] == '&')
            parts.emplace_back();
        else
            parts.back() += address[at];
    }
    // Keys stand at even places, each with its value behind it: "rev=7&x=1" splits into rev, 7, x,
    // 1 and stores 7. The bound i + 1 keeps a last key without a value from being read past the
    // end.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i] == "rev") {
            _defaults.SetInt(k_revision_key, IntegerValue(parts[i + 1]));
            UpdateButtonState();
            return;
        }
    }
}

bool COtherGames::UpdateManifest()
{
    if (!_settings.enabled)
        return false;
    std::string page;
    // Read from the shipped content and not from the copy, whose tokens an earlier call may
    // already have replaced with an older revision.
    if (!_content || !_content("other_games/update.html", page)) {
        Say("Other games - Can't load update.html from other_games with error: the file is missing");
        return false;
    }
    const std::string revision = std::to_string(_requested_revision);
    // Each search goes on behind the number just inserted, so the replaced text is not scanned
    // again.
    for (std::size_t at = page.find(k_revision_token); at != std::string::npos;
         at = page.find(k_revision_token, at + revision.size()))
        page.replace(at, std::char_traits<char>::length(k_revision_token), revision);
    std::error_code error;
    std::filesystem::create_directories(PageFolder(), error);
    std::string reason;
    if (!WriteSaveFile(PageFolder() + "update.html", page.data(), page.size(), false, &reason)) {
        Say("Other games - Can't save update.html with error: " + reason);
        return false;
    }
    Say("Other games - REVISION token in update.html replaced.");
    return true;
}

std::string COtherGames::PageAddress() const
{
    // Compares with the stored revision, so the address must be built before ShowOtherGames marks
    // the news as seen. With 3 seen and 5 requested it names update.html and its query ends in
    // "-5"; with 5 seen it names no_update.html without a number.
    const bool news = GetRevision() < _requested_revision;
    std::string address = "file://" + net::WebCommon::Escape(PageFolder(), "/")
        + (news ? "update.html" : "no_update.html") + "?" + net::WebCommon::Escape(_settings.game_code) + "-"
        + net::WebCommon::Escape(_language);
    if (news)
        address += "-" + std::to_string(_requested_revision);
    return address;
}

void COtherGames::ShowOtherGames()
{
    if (!_settings.enabled)
        return;
    // The order matters: a copy made after UpdateManifest would put the unfilled update.html back
    // over the one with the revision.
    CopyPageOnce();
    UpdateManifest();
    const std::string address = PageAddress();
    Say(address);
    // When the opener is missing or refuses, the revision stays unseen and the button keeps its
    // news.
    if (!_opener || !_opener(address)) {
        Say("Other games - no browser took the page " + address);
        return;
    }
    // The player has the page in front of him: its news is seen.
    _defaults.SetInt(k_revision_key, _requested_revision);
    UpdateButtonState();
}

} // namespace quarn::desktop
