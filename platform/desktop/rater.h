#pragma once

#include "user_defaults.h"

#include <functional>
#include <string>

namespace quarn::desktop {

// The rating prompt on the desktop: asks the player once to rate the game and
// opens the store's review or product page in the browser. The answer is kept
// across runs ("RateShow"); "later" lets it ask again. Without a store id (the
// shipped settings) the prompt is unavailable and never shows.
class CRater {
public:
    struct Settings {
        bool enabled = false;
        long app_id = 0;
    };
    // Shows the question; answers the button: 0 no, 1 rate, 2 later.
    using Ask = std::function<int(const std::string& title, const std::string& message,
        const std::string& rate, const std::string& no, const std::string& later)>;
    using Texts = std::function<std::string(const char* alias)>;
    using Opener = std::function<bool(const std::string& address)>;
    using Analytics = std::function<void(const char* event)>;
    using Answer = std::function<void(bool rated)>;

    // Whether the internet is reachable; without it neither the prompt nor the
    // product page shows, and nothing says why.
    using Connected = std::function<bool()>;

    CRater(const Settings& settings, CUserDefaults& defaults, Ask ask, Texts texts, Opener opener,
        Analytics analytics, Answer answer, Connected connected = nullptr);

    bool CanShow() const { return _show && _settings.app_id > 0; }
    void OpenRateDialog();
    void OpenRatePage();
    void OpenUpdatePage();

    static std::string ReviewPage(long app_id);
    static std::string ProductPage(long app_id);

private:
    void OpenStorePage(const std::string& address);
    bool IsConnected() const { return !_connected || _connected(); }

    Settings _settings;
    CUserDefaults& _defaults;
    Ask _ask;
    Texts _texts;
    Opener _opener;
    Analytics _analytics;
    Answer _answer;
    Connected _connected;
    bool _show = false;
};

} // namespace quarn::desktop
