#include "mail_composer.h"

#include "web_fetch/web_common.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace quarn::desktop {

namespace {

constexpr const char* k_subscription_key = "SubscriptionEnable";

// One header line: no line break may start another header.
std::string HeaderValue(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

} // namespace

CMailComposer::CMailComposer(
    const Settings& settings, CUserDefaults& defaults, std::string folder, Texts texts, Opener opener)
    : _settings(settings)
    , _folder(std::move(folder))
    , _texts(std::move(texts))
    , _opener(std::move(opener))
{
    if (!defaults.Has(k_subscription_key))
        defaults.SetBool(k_subscription_key, true);
    _subscription_enabled
        = defaults.GetBool(k_subscription_key, true) && settings.enabled && !settings.vesk_address.empty();
}

std::string CMailComposer::MailtoAddress(
    const std::string& to, const std::string& subject, const std::string& body)
{
    return "mailto:" + net::WebCommon::Escape(to, "@") + "?subject=" + net::WebCommon::Escape(subject)
        + "&body=" + net::WebCommon::Escape(body);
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
    bool written = false;
    if (!_folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(_folder + "mail", error);
        std::ofstream out(_folder + "mail/" + kind + ".eml", std::ios::trunc);
        out << "To: " << HeaderValue(to) << "\r\nSubject: " << HeaderValue(subject_text)
            << "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n"
            << body_text << "\r\n";
        written = static_cast<bool>(out.flush());
    }
    const bool handed = _opener && _opener(MailtoAddress(to, subject_text, body_text));
    // Handed to the mail client counts as sent: the desktop hears nothing more.
    if (handed)
        _email_sent = true;
    return written || handed;
}

} // namespace quarn::desktop
