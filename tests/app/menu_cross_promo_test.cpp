// The main menu's cross-promotion banner and more-games button on the headless
// frame stepper, against a service the test starts on 127.0.0.1: the banner
// shows only when its content arrived whole, folds into its panel and back,
// opens the advertised page, takes new content, and no frame waits for the
// network. Frames are counted, never timed, except where a frame that waited
// for a stalled service is what the test looks for.
#include "game_stepper.h"
#include "online_rig.h"
#include "quarn/gui/gui_image.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "route_server.h"
#include "velmora/scenes/menu/cross_promo_dialog.h"
#include "velmora/scenes/menu/cross_promo_panel.h"
#include "velmora/scenes/menu/menu_cross_promo.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/menu_scene_image.h"
#include "velmora/widgets/cross_promo.h"
#include "velmora/widgets/more_games.h"
#include "velmora/widgets/shell_settings.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using quarn::test::GameStepper;
using quarn::test::MenuDriver;
using web_test::Answer;
using web_test::Reply;

// Only an upper bound: each wait ends as soon as its condition holds.
constexpr int k_fetch_frames = 20000;
// Frames after a finished fetch in which a banner that should not come could show.
constexpr int k_quiet_frames = 60;

using online_rig::Png;

std::vector<std::vector<std::string>>& g_started = online_rig::Started();

std::string Description(int revision, const std::string& banner, const std::string& ribbon)
{
    return "{\"revision\":" + std::to_string(revision)
        + ",\"link\":\"https://store.example/next\",\"image\":\"" + banner + "\",\"ACTION\":\"" + ribbon
        + "\"}";
}

bool Open(const std::shared_ptr<quarn::CGuiDialogEx>& widget)
{
    return widget && widget->GetViewState() == quarn::view_open;
}

// A banner's service: its description (revision 2 unless told) names the
// 224 x 160 banner, or another picture of the same server, and the ribbon.
struct BannerService {
    explicit BannerService(int revision = 2, const std::string& banner = "/banner.png")
        : pictures({ { "/banner.png", Reply(200, Png(224, 160), "image/png") },
            { "/banner3.png", Reply(200, Png(200, 100), "image/png") },
            { "/ribbon.png", Reply(200, Png(32, 32), "image/png") } })
        , service({ { "/xpromo.json",
              Reply(200, Description(revision, pictures.Url(banner), pictures.Url("/ribbon.png"))) } })
    {
    }

    web_test::RouteServer pictures;
    web_test::RouteServer service;
};

class MenuCrossPromo : public GameStepper {
public:
    void SetUp() override
    {
        GameStepper::SetUp();
        _services.emplace();
        // The shell polls the fetches once a frame.
        on_frame = [] { CrossPromo::Update(); };
    }
    void TearDown() override
    {
        _services.reset();
        GameStepper::TearDown();
    }

    // The shell's settings with the banner's description at this address.
    static void UseAddress(const std::string& address)
    {
        CShellSettings::Use(
            "<VeskSettings><CrossPromoSupport Enabled=\"1\" URL=\"" + address + "\"/></VeskSettings>");
    }
    // The main menu at rest in its main state.
    bool StartToMain() { return GameStepper::StartToMenu(); }
    CMenuScene& Menu() { return *MenuDriver::Menu(*game); }
    const CMenuCrossPromo& Promo() { return Menu().GetCrossPromo(); }
    // Frames until the fetches have ended (the service asked first), then a
    // few more in which the menu may act on them.
    bool SettleFetch(const web_test::RouteServer& service)
    {
        if (!RunUntil([&] { return !service.Requests().empty() && !CrossPromo::IsBusy(); }, k_fetch_frames))
            return false;
        for (int i = 0; i < k_quiet_frames; ++i)
            if (!Frame())
                return false;
        return true;
    }
    // The shell's settings with the more-games service on or off, its news at
    // this address; the shell polls it once a frame too.
    void UseMoreGames(bool enabled, const std::string& info)
    {
        CShellSettings::Use(std::string("<VeskSettings><MoreGamesSupport Enabled=\"") + (enabled ? "1" : "0")
            + "\"><InfoURL AbsolutePath=\"" + info
            + "\"><Query/></InfoURL><URL AbsolutePath=\"https://store.example/games\"><Query/></URL>"
              "<GameTypes Full=\"full\"/></MoreGamesSupport></VeskSettings>");
        on_frame = [] {
            CrossPromo::Update();
            MoreGames::Update();
        };
    }
    bool BannerShown() { return Open(Promo().GetDialog()) && !Open(Promo().GetPanel()); }
    bool PanelShown() { return Open(Promo().GetPanel()) && !Open(Promo().GetDialog()); }
    bool Rested()
    {
        return RunUntil([this] { return Menu().GetState() == CMenuScene::mss_main && !Promo().IsBusy(); });
    }

    // The real menu at rest with the banner the service sent.
    bool ServedToMain(const BannerService& banner)
    {
        UseAddress(banner.service.Url("/xpromo.json"));
        return StartToMain() && SettleFetch(banner.service);
    }

    std::optional<online_rig::OnlineServices> _services;
};

// Stands for the description of the pictures the case's server holds.
const char* const k_description = "%description%";

struct ServiceCase {
    const char* name;
    Answer info;
    Answer banner;
    bool shown;
};

void PrintTo(const ServiceCase& c, std::ostream* out)
{
    *out << c.name;
}

class MenuBannerFromService : public MenuCrossPromo, public testing::WithParamInterface<ServiceCase> { };

TEST_P(MenuBannerFromService, ShowsOnlyContentThatArrivedWhole)
{
    const ServiceCase& c = GetParam();
    web_test::RouteServer pictures(
        { { "/banner.png", c.banner }, { "/ribbon.png", Reply(200, Png(32, 32), "image/png") } });
    const std::string info = c.info.bytes.find(k_description) != std::string::npos
        ? Reply(200, Description(2, pictures.Url("/banner.png"), pictures.Url("/ribbon.png"))).bytes
        : c.info.bytes;
    web_test::RouteServer service({ { "/xpromo.json", { c.info.kind, info } } });
    UseAddress(service.Url("/xpromo.json"));
    ASSERT_TRUE(StartToMain());
    ASSERT_NE(Promo().GetDialog(), nullptr) << "built while the service is on";
    ASSERT_TRUE(SettleFetch(service));
    EXPECT_EQ(Menu().GetState(), CMenuScene::mss_main);
    EXPECT_EQ(BannerShown(), c.shown);
    EXPECT_FALSE(Open(Promo().GetPanel())) << "nothing folded the banner";
    EXPECT_EQ(Promo().IsReady(), c.shown);
    if (c.shown) {
        const auto image = std::dynamic_pointer_cast<quarn::CGuiImage>(
            MenuDriver::FindDeep(*Promo().GetDialog(), "ID_BANNER_IMAGE"));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->IsOpen());
        EXPECT_EQ(image->GetSprite()->GetTexture().get(), CrossPromo::GetBannerImage().get());
    }
    EXPECT_TRUE(g_started.empty()) << "nothing opened by itself";
}

INSTANTIATE_TEST_SUITE_P(Answers, MenuBannerFromService,
    testing::Values(
        ServiceCase { "served", Reply(200, k_description), Reply(200, Png(224, 160), "image/png"), true },
        ServiceCase { "description not found", Reply(404, "no"), Reply(200, Png(8, 8), "image/png"), false },
        ServiceCase { "server error", Reply(500, "{}"), Reply(200, Png(8, 8), "image/png"), false },
        ServiceCase {
            "garbage description", Reply(200, "{\"revision\":"), Reply(200, Png(8, 8), "image/png"), false },
        ServiceCase { "connection reset", { Answer::reset, "" }, Reply(200, Png(8, 8), "image/png"), false },
        ServiceCase { "banner that fails to decode", Reply(200, k_description),
            Reply(200, "\x89PNG\r\n\x1a\nbroken", "image/png"), false },
        ServiceCase { "banner not found", Reply(200, k_description), Reply(404, ""), false }),
    [](const testing::TestParamInfo<ServiceCase>& row) {
        std::string name = row.param.name;
        for (char& c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

TEST_F(MenuCrossPromo, TheShippedEmptyAddressBuildsNoBannerAndFetchesNothing)
{
    CShellSettings::Forget(); // the settings file of the built pak
    ASSERT_TRUE(StartToMain());
    EXPECT_EQ(Promo().GetDialog(), nullptr);
    EXPECT_EQ(Promo().GetPanel(), nullptr);
    for (int i = 0; i < k_quiet_frames; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_FALSE(CrossPromo::IsBusy());
    EXPECT_FALSE(Promo().IsReady());
    EXPECT_TRUE(CrossPromo::IsDisabled());
}

// The player's steps on a shown banner: each row acts (a click where the
// button is drawn, or the code its button stores) and names what shows next.
TEST_F(MenuCrossPromo, TheBannerFoldsUnfoldsAndOpensItsPage)
{
    const BannerService banner;
    ASSERT_TRUE(ServedToMain(banner));
    ASSERT_TRUE(BannerShown());

    using Run = MenuCrossPromo;
    const struct {
        const char* name;
        std::function<bool(Run&)> act;
        bool banner; // else the panel
        std::size_t pages_opened;
    } steps[] = {
        { "hide clicked", [](Run& run) { return run.Click(352, 340); }, false, 0 },
        { "show clicked", [](Run& run) { return run.Click(112, 180); }, true, 0 },
        { "hide stored",
            [](Run& run) {
                run.Promo().GetDialog()->SetResult(1);
                return run.Frame();
            },
            false, 0 },
        { "show stored",
            [](Run& run) {
                run.Promo().GetPanel()->SetResult(2);
                return run.Frame();
            },
            true, 0 },
        { "banner taken", [](Run& run) { return run.Click(352, 268); }, false, 1 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.act(*this));
        ASSERT_TRUE(Rested());
        EXPECT_EQ(BannerShown(), step.banner);
        EXPECT_EQ(PanelShown(), !step.banner);
        EXPECT_EQ(game->GetMenuScene()._cross_promo_hidden, !step.banner) << "the profile keeps the fold";
        EXPECT_EQ(g_started.size(), step.pages_opened);
        EXPECT_EQ(game->GetState(), CGame::state_menu) << "a press on the banner is not one on the city";
    }
    ASSERT_EQ(g_started.size(), 1u);
    EXPECT_EQ(g_started[0].back(), "https://store.example/next");
}

// The banner's moves last their own frames however few of them are drawn: a
// frame left undrawn still runs the game's drawing code, as the loop's frames
// do, and the moves advance as the game draws.
TEST_F(MenuCrossPromo, FoldsAndUnfoldsInTheSameFramesHoweverFewAreDrawn)
{
    const BannerService banner;
    ASSERT_TRUE(ServedToMain(banner));
    ASSERT_TRUE(BannerShown());
    // The frame that takes the stored code, then the frames until the menu rests.
    const auto frames_to_rest = [this] {
        const std::uint32_t start = loop.frame;
        return Frame() && Rested() ? static_cast<int>(loop.frame - start) : -1;
    };
    int fold_frames = 0;
    int unfold_frames = 0;
    // Every frame drawn first: the frames the moves take on screen.
    for (const std::uint32_t every : { 1u, 6u, 0u }) {
        SCOPED_TRACE(testing::Message() << "one frame in " << every << " drawn");
        draw_every = every;
        Promo().GetDialog()->SetResult(1);
        const int fold = frames_to_rest();
        ASSERT_TRUE(PanelShown());
        Promo().GetPanel()->SetResult(2);
        const int unfold = frames_to_rest();
        ASSERT_TRUE(BannerShown());
        if (every == 1) {
            fold_frames = fold;
            unfold_frames = unfold;
            EXPECT_GT(unfold, 1) << "the banner moves into place";
        }
        EXPECT_EQ(fold, fold_frames);
        EXPECT_EQ(unfold, unfold_frames);
    }
}

// New content while the menu shows: the banner folds, then unfolds with the
// new pictures, also when the player had folded it.
class MenuCrossPromoNewContent : public MenuCrossPromo, public testing::WithParamInterface<bool> { };

TEST_P(MenuCrossPromoNewContent, FoldsTheOldBannerAndUnfoldsTheNew)
{
    const bool folded = GetParam();
    const BannerService first;
    ASSERT_TRUE(ServedToMain(first));
    ASSERT_TRUE(BannerShown());
    if (folded) {
        Promo().GetDialog()->SetResult(1);
        ASSERT_TRUE(Frame());
        ASSERT_TRUE(Rested());
        ASSERT_TRUE(PanelShown());
    }

    // The service made anew over its cache, now with a newer description.
    const BannerService second(3, "/banner3.png");
    CrossPromo::Destroy();
    UseAddress(second.service.Url("/xpromo.json"));
    CrossPromo::Refresh();
    const auto image = std::dynamic_pointer_cast<quarn::CGuiImage>(
        MenuDriver::FindDeep(*Promo().GetDialog(), "ID_BANNER_IMAGE"));
    ASSERT_NE(image, nullptr);
    bool banner_left = folded;
    on_frame = [&] {
        CrossPromo::Update();
        banner_left = banner_left || !Open(Promo().GetDialog());
    };
    // Until the menu shows the new picture.
    ASSERT_TRUE(RunUntil(
        [&] {
            const quarn::texture_handle banner = CrossPromo::GetBannerImage();
            return banner && banner->GetImgWidth() == 200 && image->GetSprite()->GetTexture() == banner
                && BannerShown() && !Promo().IsBusy();
        },
        k_fetch_frames));
    on_frame = [] { CrossPromo::Update(); };
    EXPECT_TRUE(banner_left) << "the old banner folded first";
    EXPECT_FALSE(game->GetMenuScene()._cross_promo_hidden);
    EXPECT_TRUE(image->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Banner, MenuCrossPromoNewContent, testing::Values(false, true),
    [](const testing::TestParamInfo<bool>& row) { return row.param ? "FoldedByThePlayer" : "Shown"; });

// A banner the player folded stays folded when the menu is made again over
// the cached content, as after a restart.
TEST_F(MenuCrossPromo, AFoldedBannerStaysFoldedOverTheCache)
{
    const BannerService banner;
    ASSERT_TRUE(ServedToMain(banner));
    Promo().GetDialog()->SetResult(1);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Rested());
    ASSERT_TRUE(PanelShown());

    // The service and menu made anew: the cache answers before any fetch ends.
    CrossPromo::Destroy();
    game->RegisterState(CGame::state_menu,
        std::shared_ptr<quarn::AScene>(
            CMenuScene::Create(game->GetCommonDialogs(), game->GetCommonCity(), &game->GetMenuScene())));
    ASSERT_TRUE(MenuDriver::ToMain(*game, [this] { return Frame(); }));
    EXPECT_TRUE(Promo().IsReady());
    ASSERT_TRUE(Rested());
    EXPECT_TRUE(PanelShown());
}

// A service that never answers: the menu runs its frames, shows nothing, and
// the service ends at once when the game does.
TEST_F(MenuCrossPromo, AStalledServiceHoldsUpNoFrame)
{
    web_test::RouteServer service({ { "/xpromo.json", { Answer::stall, "" } } });
    UseAddress(service.Url("/xpromo.json"));
    ASSERT_TRUE(StartToMain());
    ASSERT_TRUE(RunUntil([&] { return !service.Requests().empty(); }, k_fetch_frames));
    const auto asked = std::chrono::steady_clock::now();
    // Half the description fetch's own time-out (20 s).
    const auto fetch_bound = std::chrono::seconds(10);
    // A frame that waited for the fetch would last until its time-out, far longer.
    const auto bound = std::chrono::seconds(3);
    for (int i = 0; i < k_quiet_frames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(Frame());
        EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
    }
    // On a crowded machine the quiet frames can outlast the fetch's own time-out.
    if (std::chrono::steady_clock::now() - asked < fetch_bound) {
        EXPECT_TRUE(CrossPromo::IsBusy()) << "the fetch still waits";
    }
    EXPECT_FALSE(Open(Promo().GetDialog()));
    EXPECT_FALSE(Open(Promo().GetPanel()));
    const auto start = std::chrono::steady_clock::now();
    CrossPromo::Destroy();
    EXPECT_LT(std::chrono::steady_clock::now() - start, bound);
}

// The more-games button: on, the store page opens in the browser, its badge
// counts as seen and the menu stays in its main state; off, nothing opens.
class MenuMoreGames : public MenuCrossPromo, public testing::WithParamInterface<bool> { };

TEST_P(MenuMoreGames, TheButtonOpensTheStorePageFromTheMainMenu)
{
    const bool enabled = GetParam();
    web_test::RouteServer service({ { "/info.json", Reply(200, R"({"revision":3,"action":"NEW"})") } });
    UseMoreGames(enabled, service.Url("/info.json"));
    ASSERT_TRUE(StartToMain());
    if (enabled) {
        ASSERT_TRUE(RunUntil([] { return MoreGames::GetActionStatus() == 1; }, k_fetch_frames));
    }
    Menu().GetBottomPanel()->SetResult(9);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Rested());
    EXPECT_EQ(MoreGames::GetActionStatus(), 0);
    ASSERT_EQ(g_started.size(), enabled ? 1u : 0u);
    if (enabled) {
        EXPECT_EQ(g_started[0].back(), "https://store.example/games?locale=en&type=full");
    }
    EXPECT_EQ(game->GetState(), CGame::state_menu);
}

INSTANTIATE_TEST_SUITE_P(Service, MenuMoreGames, testing::Values(true, false),
    [](const testing::TestParamInfo<bool>& row) { return row.param ? "On" : "Off"; });

// The more-games button's badge: news on the page shows its ribbon, drawn from
// the ribbon's own picture, over the button until the page has been seen.
struct RibbonCase {
    const char* action;
    const char* sprite;
};

class MenuMoreGamesRibbon : public MenuCrossPromo, public testing::WithParamInterface<RibbonCase> { };

TEST_P(MenuMoreGamesRibbon, NewsOnThePageShowsItsRibbonOverTheButton)
{
    const RibbonCase& c = GetParam();
    web_test::RouteServer service(
        { { "/info.json", Reply(200, std::string(R"({"revision":3,"action":")") + c.action + "\"}") } });
    UseMoreGames(true, service.Url("/info.json"));
    ASSERT_TRUE(StartToMain());
    const auto ribbon = Menu().GetBottomPanel()->GetWidget<quarn::CGuiImage>("ID_MORE_GAMES_RIBBON");
    ASSERT_NE(ribbon, nullptr);
    ASSERT_TRUE(RunUntil([] { return MoreGames::GetActionStatus() != 0; }, k_fetch_frames));
    ASSERT_TRUE(RunUntil([&] { return ribbon->IsOpen(); }));
    const quarn::SpriteDesc& expected = quarn::engine::rm::sprite_cache->Get(c.sprite);
    ASSERT_NE(ribbon->GetSprite(), nullptr);
    EXPECT_TRUE(static_cast<bool>(expected.texture)) << c.sprite << " is drawn";
    EXPECT_EQ(ribbon->GetSprite()->GetTexture(), expected.texture);
    EXPECT_EQ(ribbon->GetSprite()->GetWidth(), 96.0f);
    EXPECT_EQ(ribbon->GetSprite()->GetHeight(), 32.0f);
    // Clear of the button's face, which takes the clicks.
    const auto button = Menu().GetBottomPanel()->FindWidget("ID_MORE_GAMES");
    ASSERT_NE(button, nullptr);
    EXPECT_LE(ribbon->GetTop() + ribbon->GetSprite()->GetHeight(), button->GetTop() + 4.0f);
    Menu().GetBottomPanel()->SetResult(9);
    ASSERT_TRUE(Frame());
    ASSERT_TRUE(Rested());
    EXPECT_FALSE(ribbon->IsOpen()) << "the page has been seen";
}

INSTANTIATE_TEST_SUITE_P(Actions, MenuMoreGamesRibbon,
    testing::Values(RibbonCase { "NEW", "ribbon_new" }, RibbonCase { "UPDATE", "ribbon_update" },
        RibbonCase { "NEW_VERSION", "ribbon_update" }, RibbonCase { "DISC_30", "ribbon_sale" },
        RibbonCase { "FREE", "ribbon_sale" }),
    [](const testing::TestParamInfo<RibbonCase>& row) {
        std::string name = row.param.action;
        name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
        return name;
    });

} // namespace
