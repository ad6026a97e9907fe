#include "velmora/widgets/more_games.h"

#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/os/os_ios.h"
#include "quarn/os/os_run.h"
#include "quarn/os/os_sys.h"
#include "quarn/registry/os.h"
#include "quarn/systems/observers.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/widgets/analytics_utils.h"
#include "velmora/widgets/shell_settings.h"
#include "web_fetch/more_games_helper.h"

#include <memory>

namespace MoreGames {

namespace {

constexpr const char* k_section = "MoreGamesSupport";
// New more-games content: the menu refreshes the button's ribbon.
constexpr int k_event_updated = 602;

std::unique_ptr<net::MoreGamesHelper> g_helper;
// The store page handed to the browser, until it is known whether one took it.
std::string g_page;

void Log(const std::string& line)
{
    if (quarn::kernel::log.available())
        quarn::kernel::log->Info("%s", line.c_str());
}

// "InfoURL" or "URL": the address and its query arguments, in their order.
bool ReadAddress(
    const quarn::CXmlNode& section, const char* name, std::string& path, net::WebCommon::Query& query)
{
    const quarn::CXmlNode node = section.SelectFirstNode(name);
    if (!node.IsValid() || !node.GetAttr("AbsolutePath", path, "")
        || !node.SelectFirstNode("Query").IsValid())
        return false;
    const quarn::CXmlNodeList arguments = node.SelectFirstNode("Query").SelectNodes("Arg");
    for (std::size_t i = 0; i < arguments.GetLength(); ++i)
        query.emplace_back(
            arguments[i].GetAttrAsString("name", ""), arguments[i].GetAttrAsString("value", ""));
    return true;
}

net::MoreGamesSettings ReadSettings()
{
    net::MoreGamesSettings settings;
    const CShellSettings& shell = CShellSettings::Get();
    const quarn::CXmlNode section = shell.Section(k_section);
    settings.enabled = shell.IsEnabled(k_section);
    if (!section.IsValid())
        return settings;
    settings.has_info_url = ReadAddress(section, "InfoURL", settings.info_path, settings.info_query);
    settings.has_store_url = ReadAddress(section, "URL", settings.store_path, settings.store_query);
    const quarn::CXmlNode types = section.SelectFirstNode("GameTypes");
    settings.has_full_type = types.IsValid() && types.GetAttr("Full", settings.full_type, "");
    const quarn::CXmlNode view = section.SelectFirstNode("WebView");
    if (view.IsValid())
        settings.timeout = view.GetAttrAsFloat("TimeOut", 60.0f);
    return settings;
}

std::string CacheFolder()
{
    return quarn::kernel::store.available() ? std::string(quarn::kernel::store->GetFolder()) : std::string();
}

// The visit of a page a browser took: its revision is seen and the rules that
// reward a visit run.
void CountVisit()
{
    g_helper->MarkDisplayed();
    if (quarn::os::ios.available()) {
        quarn::os::ios->AnalyticsLogTimedEvent(
            "Enter MoreGames", { { "level", analytics_utils::CurrentLevel() } });
        // The page is in the browser: the visit ends at once for the game.
        quarn::os::ios->AnalyticsEndTimedEvent("Enter MoreGames");
    }
    if (data::user_events.avail())
        data::user_events->ProcessClickGameButton();
}

// What became of the store page; true when it was decided now.
bool TakePageOutcome()
{
    if (g_page.empty() || !quarn::os::run.available())
        return false;
    switch (quarn::os::run->GetUrlState(g_page)) {
    case quarn::IOsRun::url_opening:
        return false;
    case quarn::IOsRun::url_opened:
        CountVisit();
        break;
    default:
        // The OS services said so on screen.
        Log("MoreGames -- no browser took the store page: " + g_page);
        break;
    }
    g_page.clear();
    return true;
}

} // namespace

void Init()
{
    if (g_helper)
        return;
    const net::MoreGamesSettings settings = ReadSettings();
    // Nothing to fetch when the addresses ship empty: no log line for the default.
    if (settings.enabled || settings.has_info_url)
        g_helper
            = std::make_unique<net::MoreGamesHelper>(settings, CacheFolder(), net::DownloadLimits {}, &Log);
    else
        g_helper = std::make_unique<net::MoreGamesHelper>(
            net::MoreGamesSettings {}, CacheFolder(), net::DownloadLimits {}, nullptr);
}

bool IsDisabled()
{
    Init();
    return !g_helper->IsEnabled();
}

void Refresh()
{
    if (IsDisabled())
        return;
    if (quarn::os::ios.available() && quarn::os::ios->IsInternetConnected())
        g_helper->Refresh();
}

int GetActionStatus()
{
    return IsDisabled() ? 0 : g_helper->GetActionStatus();
}

bool Show()
{
    if (IsDisabled())
        return false;
    if (quarn::os::ios.available() && quarn::os::ios->ShowNoInternetConnectionAllert())
        return false;
    const std::string locale = quarn::os::sys.available() ? quarn::os::sys->GetDefaultLocaleId() : "en";
    const std::string address = g_helper->GetStoreUrlString(locale);
    if (!quarn::os::run.available())
        return false;
    if (!quarn::os::run->OpenUrl(address)) {
        Log("MoreGames -- the store page could not be opened: " + address);
        return IsVisible();
    }
    g_page = address;
    TakePageOutcome();
    return IsVisible();
}

bool IsVisible()
{
    return false;
}

void NotifyUpdated()
{
    if (!IsDisabled() && quarn::engine::observers.available())
        quarn::engine::observers->Broadcast(k_event_updated);
}

void Update()
{
    if (!g_helper || !g_helper->IsEnabled())
        return;
    // A visit counted later changes the badge.
    const bool visited = TakePageOutcome();
    if (g_helper->Update() || visited)
        NotifyUpdated();
}

void Destroy()
{
    g_page.clear();
    g_helper.reset();
}

} // namespace MoreGames
