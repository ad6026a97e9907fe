/*
 * Composes a mail, writes it to a file and offers it to the desktop, with a mailto address as the
 * second way. Compose fills _path and _next and calls HandOver, which puts the address in _waiting
 * and runs Update. Update ends the wait through Taken or Refused, or leaves it for a later call,
 * so it must be called repeatedly while an answer is pending. Refused tries _next once, then tells
 * the player.
 */
#include "mail_composer.h"

#include "base64.h"
#include "markup_text/markup_text.h"
#include "velmora/model/user/save_file.h"
#include "web_fetch/web_common.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace quarn::desktop {

namespace {

constexpr const char* k_subscription_key = "SubscriptionEnable";
// A fixed boundary is enough because both parts are Base64, whose standard alphabet has no hyphen:
// no line of content can look like a boundary line.
constexpr const char* k_boundary = "velmora-mail-part";
// The body's "cid:" link and the picture's Content-ID are both built from this name and must match
// for the picture to show.
constexpr const char* k_banner_id = "mail_big_banner";

// One header value: no line break may start another header, and a text beyond
// plain ASCII goes in the encoded-word form mail headers need.
std::string HeaderValue(const std::string& text)
{
    std::string out = text;
    bool plain = true;
    for (char& c : out) {
        if (c == '\r' || c == '\n')
            c = ' ';
        plain = plain && static_cast<unsigned char>(c) < 128;
    }
    if (plain)
        return out;
    return "=?utf-8?B?" + Base64Encode(out.data(), out.size(), false) + "?=";
}

// The address a file path has for the desktop's opener.
std::string FileAddress(const std::string& path)
{
    return "file://" + net::WebCommon::Escape(path, "/");
}

} // namespace

CMailComposer::CMailComposer(const Settings& settings, CUserDefaults& defaults, std::string folder,
    Texts texts, Opener opener, Banner banner, Log log, Handed handed, Alert alert, Clock clock)
    : _settings(settings)
    , _folder(std::move(folder))
    , _texts(std::move(texts))
    , _opener(std::move(opener))
    , _banner(std::move(banner))
    , _log(std::move(log))
    , _handed(std::move(handed))
    , _alert(std::move(alert))
    , _clock(std::move(clock))
{
    // The default is stored only when the key is missing, so a choice already kept is not
    // overwritten.
    if (!defaults.Has(k_subscription_key))
        defaults.SetBool(k_subscription_key, true);
    // Worked out once: a later change to the defaults or the settings does not reach this object.
    _subscription_enabled
        = defaults.GetBool(k_subscription_key, true) && settings.enabled && !settings.vesk_address.empty();
}

std::string CMailComposer::MailtoAddress(
    const std::string& to, const std::string& subject, const std::string& body)
{
    return "mailto:" + net::WebCommon::Escape(to, "@") + "?subject=" + net::WebCommon::Escape(subject)
        + "&body=" + net::WebCommon::Escape(body);
}

std::string CMailComposer::DateHeader(std::time_t time)
{
    // The names are spelled out because a mail's date is in English, while strftime would follow
    // the locale.
    static const char* const k_days[] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
    static const char* const k_months[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::tm local {};
    if (!localtime_r(&time, &local))
        return {};
    // The zone as the offset from UTC, which every mail program reads.
    const long offset = local.tm_gmtoff / 60;
    // Hours times 100 plus minutes, taken from the absolute value because the sign is printed
    // apart. An offset of -12600 seconds is -210 minutes, so 3 * 100 + 30 = 330, printed as
    // "-0330".
    const long zone = (offset < 0 ? -offset : offset) / 60 * 100 + (offset < 0 ? -offset : offset) % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %c%04ld", k_days[local.tm_wday % 7],
        local.tm_mday, k_months[local.tm_mon % 12], local.tm_year + 1900, local.tm_hour, local.tm_min,
        local.tm_sec, offset < 0 ? '-' : '+', zone);
    return text;
}

std::string CMailComposer::Message(const std::string& date, const std::string& to, const std::string& subject,
    const std::string& body, const std::string& banner)
{
    std::string html = "<html><body><p>" + markup_text::MarkupText::Html(body, true) + "</p>";
    if (!banner.empty())
        html += std::string("<p><img src=\"cid:") + k_banner_id + "\"></p>";
    html += "</body></html>";

    std::string message = "Date: " + HeaderValue(date) + "\r\nTo: " + HeaderValue(to)
        + "\r\nSubject: " + HeaderValue(subject) + "\r\nMIME-Version: 1.0\r\nX-Unsent: 1\r\n";
    // The part begins with its own headers and a blank line, so it serves in two places. Without a
    // banner it continues the open header block of the message and completes it; with one it
    // follows the first boundary as a part.
    const std::string html_part
        = "Content-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n"
        + Base64Encode(html.data(), html.size(), true) + "\r\n";
    if (banner.empty())
        return message + html_part;
    message += std::string("Content-Type: multipart/related; type=\"text/html\"; boundary=\"") + k_boundary
        + "\"\r\n\r\n";
    message += std::string("--") + k_boundary + "\r\n" + html_part;
    message += std::string("--") + k_boundary + "\r\nContent-Type: image/jpeg; name=\"" + k_banner_id
        + ".jpg\"\r\nContent-Transfer-Encoding: base64\r\nContent-ID: <" + k_banner_id
        + ">\r\nContent-Disposition: inline; filename=\"" + k_banner_id + ".jpg\"\r\n\r\n"
        + Base64Encode(banner.data(), banner.size(), true) + "\r\n";
    // The two hyphens after the boundary mark the end of the last part.
    message += std::string("--") + k_boundary + "--\r\n";
    return message;
}

void CMailComposer::OpenBlankMailView()
{
    Compose("tell_a_friend", "", "Tell Friend Subject", "Tell Friend Body");
}

void CMailComposer::OpenMailViewForSubscription()
{
    if (_subscription_enabled)
        Compose("subscription", _settings.vesk_address, "Subscription Subject", "Email Body");
}

bool CMailComposer::Compose(const char* kind, const std::string& to, const char* subject, const char* body)
{
    const std::string subject_text = _texts ? _texts(subject) : std::string();
    const std::string body_text = _texts ? _texts(body) : std::string();
    const std::string banner = _banner ? _banner() : std::string();
    if (banner.empty() && _log)
        _log("Error: MailHelper: the banner textures/mail_big_banner.jpg cannot be read; the mail goes "
             "without it.");
    bool written = false;
    // Refused names this file to the player, so the path of an earlier mail must not remain if
    // this write fails.
    _path.clear();
    if (!_folder.empty()) {
        std::error_code error;
        // The error is not looked at here: if the folder is missing, the write below fails and its
        // reason is logged.
        std::filesystem::create_directories(_folder + "mail", error);
        // The folder must end in a slash: "/saves/" gives "/saves/mail/subscription.eml". The name
        // is the same for each mail of a kind.
        const std::string path = _folder + "mail/" + kind + ".eml";
        const std::string date = _clock ? _clock() : DateHeader(std::time(nullptr));
        const std::string message = Message(date, to, subject_text, body_text, banner);
        std::string reason;
        written = WriteSaveFile(path, message.data(), message.size(), true, &reason);
        if (written)
            _path = path;
        else if (_log)
            _log("Error: MailHelper: " + path + " was not written - " + reason + ".");
    }
    // The mail program takes the written message; where nothing does, the plain
    // text goes as a mailto address.
    _next = MailtoAddress(to, subject_text, body_text);
    _waiting.clear();
    if (written && HandOver(FileAddress(_path)))
        return true;
    // Emptied before the last try, so that a refusal of the mailto address does not offer it
    // again.
    const std::string mailto = std::move(_next);
    _next.clear();
    if (HandOver(mailto))
        return true;
    Refused();
    // Still true when nothing took the mail but its file was written.
    return written;
}

bool CMailComposer::HandOver(const std::string& address)
{
    if (!_opener || !_opener(address))
        return false;
    // Must be set before Update, which returns at once when nothing is awaited. The true returned
    // below means only that the opener accepted the address; Update may already have ended in
    // Refused.
    _waiting = address;
    Update();
    return true;
}

void CMailComposer::Update()
{
    if (_waiting.empty())
        return;
    switch (_handed ? _handed(_waiting) : IOsRun::url_opened) {
    case IOsRun::url_opened:
        Taken();
        break;
    case IOsRun::url_refused:
        Refused();
        break;
    default:
        // _waiting stays set, so the next call asks again.
        break; // still deciding
    }
}

void CMailComposer::Taken()
{
    // Handed to the mail program counts as sent: the desktop hears nothing more.
    _waiting.clear();
    _next.clear();
    _email_sent = true;
}

void CMailComposer::Refused()
{
    _waiting.clear();
    if (!_next.empty()) {
        // HandOver can come back into this method through Update. With _next already empty, that
        // inner call goes straight to telling the player, so there is at most one more round.
        const std::string mailto = std::move(_next);
        _next.clear();
        if (HandOver(mailto))
            return;
    }
    std::string text = "No mail program could open this mail.";
    // _path is set only after a successful write, so the player is never pointed to a file that
    // was not written.
    if (!_path.empty())
        text += "\nIt is kept in " + _path;
    if (_log)
        _log("MailHelper: " + text);
    if (_alert)
        _alert("Mail not sent", text);
}

} // namespace quarn::desktop
