#pragma once

#include "user_defaults.h"

#include <functional>
#include <string>

namespace quarn::desktop {

// Tell-a-friend and newsletter mails on the desktop: the composed message is
// written to a file of the save folder ("mail/<kind>.eml") and handed to the
// desktop's mail client as a mailto address, by argument vector. The offer of
// the subscription mail and the "a mail went out this run" flag are kept as
// the device kept them.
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

    CMailComposer(
        const Settings& settings, CUserDefaults& defaults, std::string folder, Texts texts, Opener opener);

    void OpenBlankMailView();
    void OpenMailViewForSubscription();
    bool IsSubscriptionEnabled() const { return _subscription_enabled; }
    bool IsSubscriptionEmailSend() const { return _email_sent; }
    void SetSubscriptionEmailSend(bool sent) { _email_sent = sent; }

    // The mailto address of a message, every part percent-escaped.
    static std::string MailtoAddress(
        const std::string& to, const std::string& subject, const std::string& body);

private:
    // False when the message could neither be written nor handed over.
    bool Compose(const char* kind, const std::string& to, const char* subject, const char* body);

    Settings _settings;
    std::string _folder;
    Texts _texts;
    Opener _opener;
    bool _subscription_enabled = false;
    bool _email_sent = false;
};

} // namespace quarn::desktop
