#include "app/xml_readers.h"
#include "game_rig.h"
#include "quarn/os/os_ios.h"
#include "quarn/registry/os.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

TEST(XmlReaders, ResourceCreditVectorsAlwaysStartEmpty)
{
    std::vector<ResourceCredit> credits { { 9, 9 } };
    EXPECT_TRUE(ParseResourceCreditVector(
        GameRig::Node(R"(<Price><Resource type="1" amount="500"/><Resource amount="7"/></Price>)", "Price"),
        credits));
    ASSERT_EQ(credits.size(), 2u);
    EXPECT_EQ(credits[0].type, 1);
    EXPECT_EQ(credits[0].amount, 500);
    EXPECT_EQ(credits[1].type, 0);
    EXPECT_EQ(credits[1].amount, 7);

    credits = { { 9, 9 } };
    EXPECT_TRUE(ParseResourceCreditVector(GameRig::Node("<Price/>", "Price"), credits));
    EXPECT_TRUE(credits.empty());

    ResourceCredit credit { 3, 3 };
    ParseResourceCredit(GameRig::Node(R"(<ResCredit type="12"/>)", "ResCredit"), credit);
    EXPECT_EQ(credit.type, 12);
    EXPECT_EQ(credit.amount, 0);
}

TEST(XmlReaders, ShapeCells)
{
    std::vector<ShapeCell> cells { { 5, 5, 5 } };
    EXPECT_TRUE(ParseShapeCellVector(
        GameRig::Node(R"(<Shape><Cell dx="-1" dy="2" power="3"/><Cell/></Shape>)", "Shape"), cells));
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].dx, -1);
    EXPECT_EQ(cells[0].dy, 2);
    EXPECT_EQ(cells[0].power, 3);
    EXPECT_EQ(cells[1].power, 0);
}

// The device family's postfix as the platform reports it.
class PostfixOs : public IOsIOS {
public:
    std::string postfix;

    std::string GetGamePostfix() override { return postfix; }
    core::ustring GetSharedDocumentsFolder() override { return {}; }
    void PlayVideo(const char*, const char*, float, float, float, float) override { }
    bool IsVideoPlaying(const char*) override { return false; }
    void MovieAddSkipButton(const char*) override { }
    void StopVideo(const char*) override { }
    bool IsScreenKeyboardVisible() override { return false; }
    void ShowScreenKeyboard(const char*, unsigned) override { }
    bool HideScreenKeyboard() override { return false; }
    void SetScreenKeyboardText(const char*) override { }
    bool GetScreenKeyboardText(char*, unsigned) override { return false; }
    void OpenRatePage() override { }
    void OpenUpdatePage() override { }
    bool IsInternetConnected() override { return false; }
    bool ShowNoInternetConnectionAllert() override { return false; }
    void StartOtherGamesFunctionality() override { }
    void ShowOtherGames() override { }
    void FinishOtherGamesFunctionality() override { }
    bool IsOtherGamesActive() override { return false; }
    void SendTellAFriendsEmail() override { }
    void SendMotivatedEmail() override { }
    bool isSubscriptionEnabled() override { return false; }
    bool isSubscriptionEmailSend() override { return false; }
    void setSubscriptionEmailSend(bool) override { }
    void ReportScore(std::uint32_t, const char*) override { }
    void SubmitAchievement(const char*) override { }
    void ShowAchievements() override { }
    void ShowLeaderboard(const char*) override { }
    bool IsGameCenterAvailable() override { return false; }
    bool IsFacebookLoggedIn() override { return false; }
    void FaceboookLogIn() override { }
    void FaceboookLogIn(const std::vector<std::string>*) override { }
    void FaceboookLogOut() override { }
    void OpenUrlInFBWebView(const char*, bool) override { }
    int GetFacebookState() override { return 0; }
    void OpenUrlInWebView(const char*, bool) override { }
    void OpenUrlInWebView(const char*, float, float, float, float, bool) override { }
    bool IsWebViewOpen() override { return false; }
    int GetOrientation() override { return 2; }
    bool MultiOrientationsEnabled() override { return false; }
    void SetMultiOrientationsEnabled(bool) override { }
    void AnalyticsLogEvent(const char*) override { }
    void AnalyticsLogEvent(const char*, const string_map&) override { }
    void AnalyticsLogError(const char*, const char*) override { }
    void AnalyticsLogTimedEvent(const char*) override { }
    void AnalyticsLogTimedEvent(const char*, const string_map&) override { }
    void AnalyticsEndTimedEvent(const char*) override { }
    void AnalyticsSetUserID(const char*) override { }
    void AnalyticsSetAge(int) override { }
    bool IsOsVersionSupported(const char*) override { return true; }
    std::string GetAppVersion() override { return "1.0"; }
};

TEST(XmlReaders, PostfixGoesBeforeTheLastDot)
{
    PostfixOs os;
    const ScopedSlot<os::layer, IOsIOS> slot(os::ios, &os);
    const struct {
        const char* postfix;
        const char* name;
        const char* expected;
    } cases[] = {
        { "", "Settings/game_cfg.xml", "Settings/game_cfg.xml" },
        { "_hd", "Settings/game_cfg.xml", "Settings/game_cfg_hd.xml" },
        { "_hd", "rules.v2.xml", "rules.v2_hd.xml" },
        { "_hd", "rules", "rules_hd" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        os.postfix = c.postfix;
        EXPECT_EQ(AddPostfix(c.name), c.expected);
    }
}

} // namespace
} // namespace quarn::test
