/*
 * Asks the player to rate the game and opens the store's pages for it. The choice to be asked no
 * more is kept in the user defaults and mirrored in _show. OpenRateDialog turns the answer into
 * that stored choice, and both page openers end in OpenStorePage, which needs a positive app id.
 */
#include "rater.h"

namespace quarn::desktop {

namespace {

constexpr const char* k_show_key = "RateShow";
constexpr const char* k_store = "https://apps.apple.com";

} // namespace

CRater::CRater(const Settings& settings, CUserDefaults& defaults, Ask ask, Texts texts, Opener opener,
    Analytics analytics, Answer answer, Connected connected)
    : _settings(settings)
    , _defaults(defaults)
    , _ask(std::move(ask))
    , _texts(std::move(texts))
    , _opener(std::move(opener))
    , _analytics(std::move(analytics))
    , _answer(std::move(answer))
    , _connected(std::move(connected))
{
    if (!_defaults.Has(k_show_key))
        _defaults.SetBool(k_show_key, true);
    // The setting affects only this run's flag: while the prompt is disabled the stored value
    // stays as it was, so enabling it later can bring the prompt back.
    _show = _defaults.GetBool(k_show_key, true) && settings.enabled;
}

std::string CRater::ReviewPage(long app_id)
{
    return std::string(k_store) + "/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id="
        + std::to_string(app_id) + "&onlyLatestVersion=true&pageNumber=0&sortOrdering=1&type=Purple+Software";
}

std::string CRater::ProductPage(long app_id)
{
    return std::string(k_store) + "/WebObjects/MZStore.woa/wa/viewSoftware?id=" + std::to_string(app_id);
}

void CRater::OpenRateDialog()
{
    if (!CanShow() || !_ask || !IsConnected())
        return;
    const auto text = [this](const char* alias) { return _texts ? _texts(alias) : std::string(); };
    // The callback's number is the decision: 1 rates, 0 declines for good, and other values leave
    // both the flag and the stored key alone.
    switch (_ask(text("Rater Message Title"), text("Rater Message"), text("Rater Rate Button"),
        text("Rater Cancel Button"), text("Rater Rate Later"))) {
    case 1:
        _show = false;
        // Stored before the page is opened, so the prompt stays off whether or not the opener
        // succeeds.
        _defaults.SetBool(k_show_key, false);
        OpenRatePage();
        if (_answer)
            _answer(true);
        break;
    case 0:
        _show = false;
        _defaults.SetBool(k_show_key, false);
        if (_answer)
            _answer(false);
        break;
    default:
        break; // later: the prompt may come again
    }
}

void CRater::OpenRatePage()
{
    OpenStorePage(ReviewPage(_settings.app_id));
}

void CRater::OpenUpdatePage()
{
    // Checked here because OpenStorePage does not look at the connection; OpenRateDialog makes the
    // same check before it asks.
    if (IsConnected())
        OpenStorePage(ProductPage(_settings.app_id));
}

void CRater::OpenStorePage(const std::string& address)
{
    // Without a valid id there is no page to name, so neither the analytics event nor the opener
    // is reached.
    if (_settings.app_id <= 0)
        return;
    if (_analytics)
        _analytics("AppStoreProvider Rated");
    if (_opener)
        _opener(address);
}

} // namespace quarn::desktop
