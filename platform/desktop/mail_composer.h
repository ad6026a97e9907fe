#pragma once

#include "quarn/os/os_run.h"
#include "user_defaults.h"

#include <ctime>
#include <functional>
#include <string>

namespace quarn::desktop {

// Tell-a-friend and newsletter mails on the desktop: the composed message, an
// HTML body with the banner picture beside it, is written as a multipart
// message to a file of the save folder ("mail/<kind>.eml", marked unsent, typed
// as a mail by its first header) and that file is handed to the desktop, which
// opens it in the mail program; where nothing takes it, at once or seconds
// later, a mailto address with the plain text is handed over instead, and
// where nothing takes that either the player is told in a box. A mail counts
// as sent once a program took it. The offer of the subscription mail and the
// "a mail went out this run" flag are kept as the device kept them.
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
    // What became of an address handed over; none given: taken at once.
    using Handed = std::function<IOsRun::url_state(const std::string& address)>;
    // Tells the player something (title, message) without waiting.
    using Alert = std::function<void(const std::string& title, const std::string& message)>;
    // The time a message is written, as its Date header shows it.
    using Clock = std::function<std::string()>;
    // The banner picture's bytes (a JPEG); empty when it cannot be read.
    using Banner = std::function<std::string()>;
    using Log = std::function<void(const std::string&)>;

    CMailComposer(const Settings& settings, CUserDefaults& defaults, std::string folder, Texts texts,
        Opener opener, Banner banner = nullptr, Log log = nullptr, Handed handed = nullptr,
        Alert alert = nullptr, Clock clock = nullptr);

    // Once a frame: a mail handed over that no program took goes on to the next
    // way, or is said to the player.
    void Update();

    void OpenBlankMailView();
    void OpenMailViewForSubscription();
    bool IsSubscriptionEnabled() const { return _subscription_enabled; }
    bool IsSubscriptionEmailSend() const { return _email_sent; }
    void SetSubscriptionEmailSend(bool sent) { _email_sent = sent; }

    // The mailto address of a message, every part percent-escaped.
    static std::string MailtoAddress(
        const std::string& to, const std::string& subject, const std::string& body);
    // The whole message: headers (the date first, which tells the desktop that
    // the file is a mail), the HTML body and the banner (when given) as a related
    // part the body shows by its content id; every part in Base64.
    static std::string Message(const std::string& date, const std::string& to, const std::string& subject,
        const std::string& body, const std::string& banner);
    // The time as a mail's Date header writes it ("Mon, 2 Jan 2006 15:04:05 +0000").
    static std::string DateHeader(std::time_t time);

private:
    // False when the message could neither be written nor handed over.
    bool Compose(const char* kind, const std::string& to, const char* subject, const char* body);
    // Hands the address over and waits for its answer; false when it could not
    // even be started.
    bool HandOver(const std::string& address);
    void Taken();
    // Nothing took the mail: the next way, else the player hears of it.
    void Refused();

    Settings _settings;
    std::string _folder;
    Texts _texts;
    Opener _opener;
    Banner _banner;
    Log _log;
    Handed _handed;
    Alert _alert;
    Clock _clock;
    // The address whose answer is awaited, the mailto address to try after it
    // (empty once tried) and the message file kept for the player.
    std::string _waiting;
    std::string _next;
    std::string _path;
    bool _subscription_enabled = false;
    bool _email_sent = false;
};

} // namespace quarn::desktop
