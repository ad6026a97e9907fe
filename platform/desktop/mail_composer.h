#pragma once

#include "user_defaults.h"

#include <functional>
#include <string>

namespace quarn::desktop {

// Tell-a-friend and newsletter mails on the desktop: the composed message, an
// HTML body with the banner picture beside it, is written as a multipart
// message to a file of the save folder ("mail/<kind>.eml", marked unsent) and
// that file is handed to the desktop, which opens it in the mail program; where
// nothing takes it, a mailto address with the plain text is handed over
// instead. The offer of the subscription mail and the "a mail went out this
// run" flag are kept as the device kept them.
class CMailComposer {
public:
    struct Settings {
        bool enabled = false;
        bool html_body = true;
        // The subscription mailbox; the shipped settings leave it empty, and the
        // subscription mail is then unavailable.
        std::string vesk_address;
    };
    // The localized text of an alias; %@ in it takes the game's name.
    using Texts = std::function<std::string(const char* alias)>;
    // Hands an address to the desktop's opener; false when nothing took it.
    using Opener = std::function<bool(const std::string& address)>;
    // The banner picture's bytes (a JPEG); empty when it cannot be read.
    using Banner = std::function<std::string()>;
    using Log = std::function<void(const std::string&)>;

    CMailComposer(const Settings& settings, CUserDefaults& defaults, std::string folder, Texts texts,
        Opener opener, Banner banner = nullptr, Log log = nullptr);

    void OpenBlankMailView();
    void OpenMailViewForSubscription();
    bool IsSubscriptionEnabled() const { return _subscription_enabled; }
    bool IsSubscriptionEmailSend() const { return _email_sent; }
    void SetSubscriptionEmailSend(bool sent) { _email_sent = sent; }

    // The mailto address of a message, every part percent-escaped.
    static std::string MailtoAddress(
        const std::string& to, const std::string& subject, const std::string& body);
    // The whole message: headers, the HTML body and the banner (when given) as a
    // related part the body shows by its content id; every part in Base64.
    static std::string Message(const std::string& to, const std::string& subject, const std::string& body,
        const std::string& banner);

private:
    // False when the message could neither be written nor handed over.
    bool Compose(const char* kind, const std::string& to, const char* subject, const char* body);

    Settings _settings;
    std::string _folder;
    Texts _texts;
    Opener _opener;
    Banner _banner;
    Log _log;
    bool _subscription_enabled = false;
    bool _email_sent = false;
};

} // namespace quarn::desktop
