#include "shell_services.h"

#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os_run.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "velmora/app/platform_services.h"
#include "velmora/widgets/shell_settings.h"
#include "web_fetch/web_common.h"

#include <SDL.h>
#include <cstring>

namespace quarn::desktop {

namespace {

// The name the localized texts put in for %@.
std::string GameName()
{
    if (engine::rm::locale_cache.available())
        return engine::rm::locale_cache->GetString("game_title").str();
    return "Velmora";
}

std::string LocalizedText(const char* alias)
{
    if (!engine::rm::locale_cache.available())
        return {};
    std::string text = engine::rm::locale_cache->GetString(alias).str();
    const std::string name = GameName();
    for (std::size_t at = text.find("%@"); at != std::string::npos; at = text.find("%@", at + name.size()))
        text.replace(at, 2, name);
    return text;
}

bool OpenAddress(const std::string& address)
{
    return os::run.available() && os::run->OpenUrl(address);
}

bool OpenMailAddress(const std::string& address)
{
    return os::run.available() && os::run->OpenMail(address);
}

// The rating question as a message box; headless nothing is shown and the
// answer is "later", so it can ask again.
int AskWithMessageBox(const std::string& title, const std::string& message, const std::string& rate,
    const std::string& no, const std::string& later)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0)
        return 2;
    const SDL_MessageBoxButtonData buttons[] = {
        { SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 2, later.c_str() },
        { 0, 0, no.c_str() },
        { SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, rate.c_str() },
    };
    const SDL_MessageBoxData box { SDL_MESSAGEBOX_INFORMATION, SDL_GL_GetCurrentWindow(), title.c_str(),
        message.c_str(), 3, buttons, nullptr };
    int answer = 2;
    if (SDL_ShowMessageBox(&box, &answer) != 0)
        return 2;
    return answer;
}

void AnswerRating(bool rated)
{
    if (RateCallback callback = GetRateCallback())
        callback(rated);
}

} // namespace

std::unique_ptr<CShellServices> CShellServices::Create()
{
    const CShellSettings& settings = CShellSettings::Get();
    os_impl::SetScreenKeyboardLatinOnly(settings.GetBool("InputSupport", "LatinSymbolsOnly", false));
    Setup setup;
    setup.folder = kernel::store.available() ? std::string(kernel::store->GetFolder()) : std::string();
    setup.log = [](const std::string& text) {
        if (kernel::log.available())
            kernel::log->Info("%s", text.c_str());
    };
    setup.texts = &LocalizedText;
    setup.opener = &OpenAddress;
    setup.mail_opener = &OpenMailAddress;
    setup.ask = &AskWithMessageBox;
    setup.rate_answer = &AnswerRating;
    setup.game_centre = settings.IsEnabled("GameCenterSupport");
    setup.rater.enabled = settings.IsEnabled("RateItSupport");
    setup.rater.app_id = settings.GetInt("RateItSupport", "AppId", 0);
    setup.mail.enabled = settings.IsEnabled("MotivatedSubscriptionSupport");
    setup.mail.html_body = settings.GetBool("MotivatedSubscriptionSupport", "HtmlBody", true);
    setup.mail.vesk_address = settings.GetString("MotivatedSubscriptionSupport", "VeskAddress");
    setup.social.enabled = settings.IsEnabled("FacebookSupport");
    setup.social.app_id = settings.GetString("FacebookSupport", "AppId");
    setup.social.suffix = settings.GetString("FacebookSupport", "Suffix");
    setup.analytics = settings.IsEnabled("AnalyticsSupport")
        && !settings.GetString("AnalyticsSupport", "api_key").empty();
    return std::make_unique<CShellServices>(setup);
}

CShellServices::CShellServices(const Setup& setup, CSocialClient::IClient* social_client)
    : _setup(setup)
    , _defaults(setup.folder.empty() ? std::string() : setup.folder + "user_defaults.txt")
    , _game_centre(setup.game_centre, setup.folder.empty() ? std::string() : setup.folder + "game_centre.txt",
          setup.log)
    , _mail(setup.mail, _defaults, setup.folder, setup.texts, setup.mail_opener)
    , _rater(
          setup.rater, _defaults, setup.ask, setup.texts, setup.opener,
          [this](const char* event) { AnalyticsLogEvent(event, {}); }, setup.rate_answer)
    , _social(setup.social, social_client, [this](const char* event) { AnalyticsLogEvent(event, {}); })
{
    os_impl::SetShellServices(this);
}

CShellServices::~CShellServices()
{
    os_impl::SetShellServices(nullptr);
}

void CShellServices::Log(const std::string& text) const
{
    if (_setup.log)
        _setup.log(text);
}

void CShellServices::Update()
{
    _social.Update(CSocialClient::Clock::now());
}

void CShellServices::ReportScore(std::uint32_t score, const char* board)
{
    _game_centre.ReportScore(score, board ? board : "");
}

void CShellServices::SubmitAchievement(const char* id)
{
    _game_centre.SubmitAchievement(id ? id : "", 100.0);
}

void CShellServices::OpenUrlInWebView(const char* address, float, float, float, float, bool)
{
    const std::string page = address ? address : "";
    if (!net::WebCommon::IsWebAddress(page)) {
        Log("Web view: refused to open '" + page + "', which is not a web page");
        return;
    }
    if (_setup.opener)
        _setup.opener(page);
}

void CShellServices::AnalyticsLogEvent(const char* name, const string_map& parameters)
{
    if (!_setup.analytics || !name)
        return;
    std::string line = std::string("Analytics: ") + name;
    for (const auto& [key, value] : parameters)
        line += " " + key + "=" + value;
    Log(line);
}

void CShellServices::AnalyticsLogTimedEvent(const char* name, const string_map& parameters)
{
    AnalyticsLogEvent(name, parameters);
}

void CShellServices::AnalyticsEndTimedEvent(const char* name)
{
    if (_setup.analytics && name)
        Log(std::string("Analytics: end ") + name);
}

} // namespace quarn::desktop
