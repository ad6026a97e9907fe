#include "shell_services.h"

#include "quarn/kernel/file_system.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/kernel/window.h"
#include "quarn/os/impl/os_services_provider.h"
#include "quarn/os/os_run.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/os.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/xml/xml_file.h"
#include "velmora/app/platform_services.h"
#include "velmora/widgets/shell_settings.h"
#include "web_fetch/web_common.h"

#include <SDL.h>
#include <chrono>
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

// A file address in the save folder, where the shell writes its mails and the
// other-games page: a file from anywhere else could be a program.
bool IsOwnFile(const std::string& address)
{
    if (!kernel::store.available())
        return false;
    const std::string folder = "file://" + net::WebCommon::Escape(kernel::store->GetFolder(), "/");
    return address.size() > folder.size() && address.compare(0, folder.size(), folder) == 0
        && address.find("/..", folder.size() - 1) == std::string::npos;
}

// Pages to the browser, mails to the mail program and the shell's own files as
// local pages; nothing else.
bool OpenAddress(const std::string& address)
{
    if (!os::run.available())
        return false;
    if (address.compare(0, 7, "mailto:") == 0)
        return os::run->OpenMail(address);
    if (address.compare(0, 7, "file://") == 0)
        return IsOwnFile(address) && os::run->OpenLocalPage(address);
    return os::run->OpenUrl(address);
}

// A mailto address, or a message the shell wrote, to the mail program.
bool OpenMailAddress(const std::string& address)
{
    if (!os::run.available())
        return false;
    if (address.compare(0, 7, "file://") == 0 && !IsOwnFile(address))
        return false;
    return os::run->OpenMail(address);
}

IOsRun::url_state MailHandedState(const std::string& address)
{
    return os::run.available() ? os::run->GetUrlState(address) : IOsRun::url_refused;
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

void ShowAlert(const std::string& title, const std::string& message)
{
    if (os::sys.available())
        os::sys->PopupMessage(sys::message_info, message.c_str(), title.c_str());
}

bool ReadContent(const std::string& name, std::string& bytes)
{
    if (!kernel::fs.available())
        return false;
    const read_data_handle data = kernel::fs->ReadFile(name.c_str());
    if (!data)
        return false;
    bytes.assign(reinterpret_cast<const char*>(data->GetData()), data->GetSize());
    return true;
}

// The desktop's information dictionary: the application's name and version.
constexpr const char* k_info_file = "settings/info.xml";
// The name whose resolving tells that the internet answers: reserved for
// examples, so asking it tells nobody anything.
constexpr const char* k_connectivity_name = "example.com";
// How long a connectivity answer stands.
constexpr auto k_connectivity_time_to_live = std::chrono::seconds(5);
// The services' exit link of the other-games page, and the services that hear
// the addresses that open the game.
constexpr const char* k_other_games_exit = "velmora://other-games/exit";
CShellServices* g_live = nullptr;

bool TakeOpeningAddress(const char* address)
{
    return g_live && address && g_live->TakeAddress(address);
}

void ReadInformation(CShellServices::Setup& setup)
{
    std::string text;
    if (!ReadContent(k_info_file, text)) {
        setup.log("Error: the information dictionary " + std::string(k_info_file) + " cannot be read.");
        return;
    }
    CXmlFile document(text.c_str(), CXmlFile::xml_text);
    const CXmlNode info = document.SelectFirstNode("Info");
    setup.app_name = info.SelectFirstNode("CFBundleName").GetAttrAsString("value", setup.app_name.c_str());
    setup.app_version = info.SelectFirstNode("CFBundleVersion").GetAttrAsString("value", "");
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
    setup.errors = [](const std::string& text) {
        if (kernel::log.available())
            kernel::log->Error("%s", text.c_str());
    };
    setup.texts = &LocalizedText;
    setup.opener = &OpenAddress;
    setup.mail_opener = &OpenMailAddress;
    setup.mail_handed = &MailHandedState;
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
    ReadInformation(setup);
    setup.postfix = settings.GetString("postfix", "value");
    setup.quick_connectivity = CConnectivity::RouteProbe();
    setup.connectivity = CConnectivity::SystemProbe(k_connectivity_name);
    setup.alert = &ShowAlert;
    setup.other_games.enabled = settings.IsEnabled("OtherGamesSupport");
    setup.other_games.game_code = settings.GetString("OtherGamesSupport", "GameCode");
    setup.other_games.url_for_main_js = settings.GetString("OtherGamesSupport", "UrlForMainJs");
    setup.other_games.url_for_other_games = settings.GetString("OtherGamesSupport", "UrlForOtherGames");
    setup.other_games.interval_for_main_js = settings.GetFloat("OtherGamesSupport", "IntervalForMainJs");
    setup.other_games.interval_for_other_games
        = settings.GetFloat("OtherGamesSupport", "IntervalForOtherGames");
    setup.language = os::sys.available() ? os::sys->GetDefaultLocaleId() : std::string();
    setup.content = &ReadContent;
    return std::make_unique<CShellServices>(setup);
}

CShellServices::CShellServices(const Setup& setup, CSocialClient::IClient* social_client)
    : _setup(setup)
    , _defaults(setup.folder.empty() ? std::string() : setup.folder + "user_defaults.txt",
          setup.errors ? setup.errors : setup.log, setup.log)
    , _connectivity(setup.connectivity ? std::make_unique<CConnectivity>(
                        setup.quick_connectivity, setup.connectivity, k_connectivity_time_to_live)
                                       : nullptr)
    , _game_centre(setup.game_centre, setup.folder.empty() ? std::string() : setup.folder + "game_centre.txt",
          setup.log, setup.opener)
    , _mail(
          setup.mail, _defaults, setup.folder, setup.texts, setup.mail_opener,
          [content = setup.content] {
              std::string banner;
              if (content)
                  content("textures/mail_big_banner.jpg", banner);
              return banner;
          },
          setup.log, setup.mail_handed, setup.alert)
    , _rater(
          setup.rater, _defaults, setup.ask, setup.texts, setup.opener,
          [this](const char* event) { AnalyticsLogEvent(event, {}); }, setup.rate_answer,
          [this] { return IsInternetConnected(); })
    , _social(
          setup.social, social_client, [this](const char* event) { AnalyticsLogEvent(event, {}); },
          [this] { return ShowNoInternetConnectionAllert(); })
    , _other_games(
          setup.other_games, _defaults, setup.folder, setup.language, setup.content, setup.opener, setup.log)
    , _sections(setup.folder, setup.log)
{
    os_impl::SetShellServices(this);
    g_live = this;
    if (kernel::window_internal.available())
        kernel::window_internal->SetCallback(app_callback_open_url, &TakeOpeningAddress);
}

CShellServices::~CShellServices()
{
    if (kernel::window_internal.available())
        kernel::window_internal->OffCallback(app_callback_open_url, &TakeOpeningAddress);
    g_live = nullptr;
    os_impl::SetShellServices(nullptr);
}

void CShellServices::Log(const std::string& text) const
{
    if (_setup.log)
        _setup.log(text);
}

void CShellServices::Update()
{
    RunAnsweredRequests();
    _social.Update(CSocialClient::Clock::now());
    _other_games.Update();
    _mail.Update();
}

bool CShellServices::TakeAddress(const std::string& address)
{
    const std::size_t length = std::char_traits<char>::length(k_other_games_exit);
    if (address.compare(0, length, k_other_games_exit) != 0
        || (address.size() > length && address[length] != '?'))
        return false;
    _other_games.UpdateRevisionFromUrl(address);
    return true;
}

bool CShellServices::IsInternetConnected()
{
    return !_connectivity || _connectivity->IsConnected();
}

bool CShellServices::ShowNoInternetConnectionAllert()
{
    if (IsInternetConnected())
        return false;
    ShowNoConnectionAlert();
    return true;
}

void CShellServices::ShowNoConnectionAlert()
{
    if (_setup.alert)
        _setup.alert(_setup.app_name, Text("No Internet Connection"));
}

void CShellServices::WhenConnectivityKnown(std::function<void(bool connected)> request)
{
    if (!_connectivity) {
        request(true);
        return;
    }
    // The first question starts the full check; the quick one knows no names.
    const bool connected = _connectivity->IsConnected();
    if (_connectivity->HasAnswered()) {
        request(connected);
        return;
    }
    _waiting.push_back({ std::move(request), std::chrono::steady_clock::now() + _setup.connectivity_wait });
}

void CShellServices::RunAnsweredRequests()
{
    if (_waiting.empty())
        return;
    const bool answered = _connectivity->HasAnswered();
    const bool connected = answered && _connectivity->IsConnected();
    const auto now = std::chrono::steady_clock::now();
    std::vector<WaitingRequest> ready;
    for (auto request = _waiting.begin(); request != _waiting.end();) {
        if (answered || now >= request->deadline) {
            ready.push_back(std::move(*request));
            request = _waiting.erase(request);
        } else {
            ++request;
        }
    }
    for (WaitingRequest& request : ready)
        request.go(connected);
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
    WhenConnectivityKnown([this, page](bool connected) {
        if (!connected)
            ShowNoConnectionAlert();
        else if (_setup.opener)
            _setup.opener(page);
    });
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

bool CShellServices::IsPreferencesSectionExist(const std::string& name)
{
    if (_setup.folder.empty())
        return IShellServices::IsPreferencesSectionExist(name);
    return _sections.Exists(name);
}

bool CShellServices::ReadPreferencesSection(const std::string& name, std::string& bytes)
{
    if (_setup.folder.empty())
        return IShellServices::ReadPreferencesSection(name, bytes);
    return _sections.Read(name, bytes);
}

void CShellServices::WritePreferencesSection(const std::string& name, const std::string& bytes)
{
    if (_setup.folder.empty())
        IShellServices::WritePreferencesSection(name, bytes);
    else
        _sections.Write(name, bytes);
}

void CShellServices::AnalyticsEndTimedEvent(const char* name)
{
    if (_setup.analytics && name)
        Log(std::string("Analytics: end ") + name);
}

} // namespace quarn::desktop
