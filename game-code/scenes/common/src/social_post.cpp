/*
 * Posts a trophy to the social network and credits its reward once the post is confirmed. Start
 * clears the previous attempt and hands the news to a wall; Update then polls the wall until the
 * post is confirmed, refused or has waited too long. ShowReward only displays what Confirm has
 * already credited. The wall is an interface, so another one can be passed in place of the
 * platform's.
 */
#include "velmora/scenes/common/social_post.h"

#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/rules_variant.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/facebook_reward_dialog.h"
#include "velmora/scenes/common/social_wall.h"
#include "velmora/widgets/analytics_utils.h"

namespace {

constexpr int k_post_code = 4;
constexpr int k_close_code = 2;

// GetFacebookState returns plain integers that Update compares with these, so the numbers must not
// be changed.
enum WallState : int {
    wall_initial = 0,
    wall_login_failed = 1,
    wall_logged_in = 2,
    wall_post_dialog = 3,
    wall_post_failed = 4,
    wall_posted = 5,
};

// The platform's social network.
class COsSocialWall : public ISocialWall {
public:
    void Post(const quarn::FacebookNewsDesc& news) override
    {
        if (quarn::os::ios.available())
            quarn::os::ios->FacebookFeedNewsToWall(news);
    }
    int GetState() override
    {
        // Without the platform service a post goes nowhere; reporting a failed login makes the
        // next Update refuse it instead of waiting.
        return quarn::os::ios.available() ? quarn::os::ios->GetFacebookState() : wall_login_failed;
    }
};

COsSocialWall g_platform_wall;

bool CanPost(const std::string& hint_owner)
{
    return !IsVlm1() && data::game::common.avail() && data::game::common->HasFacebookTrophyDesc(hint_owner);
}

} // namespace

// The wall is not owned and must outlive this object. Null selects the platform wall.
CSocialPost::CSocialPost(ISocialWall* wall)
    : _wall(wall ? wall : &g_platform_wall)
{
}

CSocialPost::~CSocialPost() = default;

int CSocialPost::HintCode(int code, const std::string& hint_owner)
{
    // Only the post code is ever replaced: 4 becomes 2 when this hint cannot be posted, and other
    // codes pass through.
    return code == k_post_code && !CanPost(hint_owner) ? k_close_code : code;
}

bool CSocialPost::Start(const std::string& hint_owner)
{
    _running = false;
    _outcome = post_waiting;
    _waited = 0.0f;
    _reward_type = RT_NONE;
    _reward_amount = 0;
    if (!CanPost(hint_owner))
        return false;
    const quarn::FacebookNewsDesc news = data::game::common->GetFacebookTrophyDesc(hint_owner);
    _post_name = news.name;
    _running = true;
    _wall->Post(news);
    return true;
}

CSocialPost::Outcome CSocialPost::Update(float dt)
{
    // Once an outcome is reached the wall is no longer polled, so Confirm runs at most once for
    // each Start.
    if (!_running || _outcome != post_waiting)
        return _outcome;
    switch (_wall->GetState()) {
    case wall_posted:
        Confirm();
        return _outcome;
    case wall_initial:
    case wall_logged_in:
    case wall_post_dialog:
        // The three pending states share one clock, so moving from login to the post dialog does
        // not extend the wait.
        _waited += dt;
        // A network that never answers must not hold the hint for ever.
        if (!(_waited < k_wait_limit))
            _outcome = post_refused;
        return _outcome;
    // Covers a failed login, a failed post and any state not listed above.
    default:
        _outcome = post_refused;
        return _outcome;
    }
}

void CSocialPost::Confirm()
{
    _outcome = post_confirmed;
    if (data::game::common.avail())
        data::game::common->GetFacebookReward(_reward_type, _reward_amount);
    // Credited here, once: a reward given only when its dialog closed was lost
    // to a quit in between.
    if (_reward_type != RT_NONE && data::user.avail())
        data::user->IncreaseResource(_reward_type, static_cast<int>(_reward_amount));
    if (quarn::os::ios.available()) {
        auto params = analytics_utils::GetStdLogEventParams();
        params["TrophyName"] = _post_name;
        quarn::os::ios->AnalyticsLogEvent("Trophy sent to Facebook", params);
    }
}

void CSocialPost::ShowReward(CFacebookRewardDialog& dialog) const
{
    dialog.Tune(_reward_type, static_cast<int>(_reward_amount));
    dialog.Open();
}
