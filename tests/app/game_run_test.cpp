// The game on the real engine over the built pak, headless: start-up through the
// splash and its stages into the menu, the scenes' way through the switch
// table, the settings and the player's options.
#include "game_stepper.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/kernel/audio.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/kernel/input.h"
#include "quarn/kernel/log.h"
#include "quarn/kernel/store.h"
#include "quarn/kernel/window.h"
#include "quarn/objects/label.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/systems/cursor.h"
#include "quarn/systems/media.h"
#include "quarn/systems/observer.h"
#include "quarn/systems/values.h"
#include "quarn/xml/xml_file.h"
#include "sdl_events.h"
#include "shown_widget.h"
#include "velmora/app/game.h"
#include "velmora/app/game_options.h"
#include "velmora/board/bonuses/bonus_manager.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_level.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/city/city_scene.h"
#include "velmora/scenes/common/arrow_hint_dialog.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/help_dialog.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/common/pause_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/game/panels/time_game_panel.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/shop_scene.h"
#include "velmora/scenes/splash/init_dialog.h"
#include "velmora/scenes/splash/splash_dialog.h"
#include "velmora/scenes/splash/splash_scene.h"

#include <GLES/gl.h>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::test::ReadDiskFile;
using quarn::test::Shown;

class GameRun : public quarn::test::GameStepper {
protected:
    void SetUp() override
    {
        GameStepper::SetUp();
        on_frame = [this] { CloseHints(); };
    }
    // The rules' hints (the first levels' tutorial, the shop's first visit) are
    // closed as they come.
    void CloseHints()
    {
        const auto& scene = game->GetCurrentScene();
        if (auto* board = dynamic_cast<CGameScene*>(scene.get());
            board && board->GetState() == gss_hint && board->GetHintDialog())
            board->GetHintDialog()->SetResult(2);
        if (auto* shop = dynamic_cast<CShopScene*>(scene.get());
            shop && shop->GetState() == CShopScene::ss_hint && shop->GetHintDialog())
            shop->GetHintDialog()->SetResult(2);
    }
    // The shop waits for the player: in its main state, no hint to come.
    static bool ShopWaits(const CShopScene& shop)
    {
        return shop.GetState() == CShopScene::ss_main && shop.GetPendingHints().empty();
    }
    std::string Log() const { return ReadDiskFile(SaveFolder() + "log.html"); }
    // The log's lines that tell of an error, for a failure message.
    static std::string ErrorLines(const std::string& log)
    {
        std::string problems;
        for (std::size_t at = log.find("rror"); at != std::string::npos; at = log.find("rror", at + 1))
            problems += log.substr(at > 40 ? at - 40 : 0, 200) + "\n";
        return problems;
    }

    // The colour of a pixel of the frame being drawn, in world coordinates.
    static std::vector<int> Pixel(int x, int y)
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::uint8_t p[4] = {};
        glReadPixels(x, viewport[3] - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return { p[0], p[1], p[2] };
    }
};

TEST_F(GameRun, StartsThroughTheSplashAndEveryStageIntoTheMenu)
{
    skip_splash = false;
    std::vector<int> stages_seen;
    std::vector<bool> decorated_by_phase(3, false);
    std::vector<int> splash_pixel;
    std::vector<float> bar;
    std::vector<int> filled_pixel;
    std::vector<int> empty_pixel;
    on_frame = [&] {
        const auto splash = std::dynamic_pointer_cast<CSplashScene>(game->GetCurrentScene());
        if (!splash)
            return;
        decorated_by_phase[splash->GetSplashPhase()]
            = decorated_by_phase[splash->GetSplashPhase()] || game->IsDrawingDecorator();
        if (splash->GetSplashPhase() == CSplashScene::phase_splashes && splash->GetSplashDialog()->IsOpen())
            splash_pixel = Pixel(40, 420);
        const auto& init = splash->GetInitDialog();
        if (init && init->IsOpen() && init->GetStage() >= 0
            && (stages_seen.empty() || stages_seen.back() != init->GetStage())) {
            stages_seen.push_back(init->GetStage());
            if (init->GetStage() == 10) {
                ASSERT_NE(init->GetProgress(), nullptr);
                bar = { init->GetProgress()->GetValue(), init->GetProgress()->GetMax() };
                filled_pixel = Pixel(400, 732);
                empty_pixel = Pixel(620, 732);
            }
        }
    };
    ASSERT_TRUE(StartToMenu());

    // One stage a frame behind the loading dialog, 0 to 20.
    ASSERT_GE(stages_seen.size(), 21u);
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(stages_seen[static_cast<std::size_t>(i)], i);
    // The title card showed (a warm sky, not black), then the loading panel.
    ASSERT_EQ(splash_pixel.size(), 3u);
    EXPECT_GT(splash_pixel[0] + splash_pixel[1] + splash_pixel[2], 150);
    // Half-way through the stages the bar is half full: its start green, its end not yet.
    ASSERT_EQ(bar.size(), 2u);
    EXPECT_FLOAT_EQ(bar[0], 10.0f);
    EXPECT_FLOAT_EQ(bar[1], 20.0f);
    ASSERT_EQ(filled_pixel.size(), 3u);
    EXPECT_GT(filled_pixel[1], filled_pixel[0] + 20) << "green fill";
    EXPECT_GT(filled_pixel[1], filled_pixel[2] + 20);
    ASSERT_EQ(empty_pixel.size(), 3u);
    EXPECT_LT(empty_pixel[1], filled_pixel[1] - 40) << "not filled yet";

    // The wide-screen strips stay off over the splash entries and show while loading.
    EXPECT_FALSE(decorated_by_phase[CSplashScene::phase_splashes]);
    EXPECT_TRUE(decorated_by_phase[CSplashScene::phase_loading]);
    EXPECT_TRUE(game->IsDrawingDecorator());

    // The stages made the scenes and the player; the splash is gone.
    EXPECT_EQ(game->GetRegisteredScene(CGame::state_splash), nullptr);
    for (const CGame::StateType state :
        { CGame::state_menu, CGame::state_city, CGame::state_shop, CGame::state_game })
        EXPECT_NE(game->GetRegisteredScene(state), nullptr) << state;
    EXPECT_TRUE(data::user.avail());
    EXPECT_FALSE(game->GetUserEventTimer().IsStopped());
    EXPECT_EQ(game->GetCurrentScene()->GetEntryParameter(), 1);

    const std::string log = Log();
    for (const char* line : { "Engine initialized in", "Initializing Velmora...", "Game initialized in",
             "Total init time", "Running Velmora 1.3.0...", "Analytics: StartGame" }) {
        SCOPED_TRACE(line);
        EXPECT_NE(log.find(line), std::string::npos);
    }
    // The engine's own start-up may report what the GL driver lacks; the game adds nothing.
    EXPECT_EQ(Problems(), _engine_problems) << "no error or critical entry on the way:\n" << ErrorLines(log);
}

TEST_F(GameRun, TheScenesFollowTheSwitchTable)
{
    ASSERT_TRUE(StartToMenu());
    // The menu is left by its buttons, the shop by its panels' codes once it
    // waits for the player, the city by a press anywhere once it shows.
    const auto press
        = [this](const char* button) { return [this, button] { ASSERT_TRUE(LeaveMenu(button)); }; };
    const auto shop_code = [this](std::function<quarn::AResultable*()> holder, int code) {
        return [this, holder, code] {
            auto* shop = dynamic_cast<CShopScene*>(game->GetCurrentScene().get());
            ASSERT_NE(shop, nullptr);
            for (int i = 0; i < 600 && !ShopWaits(*shop); ++i)
                ASSERT_TRUE(Frame());
            holder()->SetResult(code);
        };
    };
    const auto top
        = [this] { return static_cast<quarn::AResultable*>(game->GetCommonDialogs()->_top_panel.get()); };
    // The bottom panel of the shop running now.
    const auto bottom = [this] {
        return static_cast<quarn::AResultable*>(
            dynamic_cast<CShopScene&>(*game->GetCurrentScene()).GetBottomPanel().get());
    };
    const auto city_press = [this] {
        auto* city = dynamic_cast<CCityScene*>(game->GetCurrentScene().get());
        ASSERT_NE(city, nullptr);
        for (int i = 0; i < 600 && city->GetState() != CCityScene::cs_viewing; ++i)
            ASSERT_TRUE(Frame());
        city->OnEvent(CCityScene::k_event_press, {}, {});
    };
    const struct {
        const char* name;
        std::function<void()> act;
        CGame::StateType next;
        std::int32_t entry;
    } steps[] = {
        { "the menu's city", press("ID_CITY"), CGame::state_city, 1 },
        { "back from the city", city_press, CGame::state_menu, 3 },
        { "the menu's shop", press("ID_SHOP"), CGame::state_shop, 0 },
        { "the shop's city", shop_code(top, CAdventureTopPanel::k_code_city), CGame::state_city, 1 },
        { "back to the shop", city_press, CGame::state_shop, 3 },
        { "the shop's city again", shop_code(top, CAdventureTopPanel::k_code_city), CGame::state_city, 1 },
        { "back to the shop again", city_press, CGame::state_shop, 3 },
        { "the shop's next level", shop_code(bottom, CBottomShopPanel::k_result_next_level),
            CGame::state_game, 0 },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        if (HasFatalFailure())
            return;
        if (step.next == CGame::state_shop && game->GetState() == CGame::state_shop) {
            ASSERT_TRUE(Frame());
        } else {
            ASSERT_TRUE(RunUntilState(step.next, 600));
        }
        EXPECT_EQ(game->GetState(), step.next);
        EXPECT_EQ(game->GetCurrentScene()->GetEntryParameter(), step.entry);
    }
    // The end of the run writes the options.
    game->PostRun();
    const std::string config = ReadDiskFile(SaveFolder() + "config.xml");
    EXPECT_NE(config.find("<Config"), std::string::npos);
}

TEST_F(GameRun, TheCommonDialogsFollowTheScenesThatTakeThemAndDrawThere)
{
    ASSERT_TRUE(StartToMenu());
    const auto& dialogs = game->GetCommonDialogs();
    ASSERT_NE(dialogs, nullptr);
    ASSERT_NE(dialogs->_pause_dialog, nullptr);
    ASSERT_NE(dialogs->_arrow_hint, nullptr);
    const auto city_back = [this] {
        dynamic_cast<CCityScene&>(*game->GetCurrentScene()).OnEvent(CCityScene::k_event_press, {}, {});
    };
    const auto next_level = [this] {
        auto& shop = dynamic_cast<CShopScene&>(*game->GetCurrentScene());
        for (int i = 0; i < 600 && !ShopWaits(shop); ++i)
            ASSERT_TRUE(Frame());
        shop.GetBottomPanel()->SetResult(CBottomShopPanel::k_result_next_level);
    };
    const struct {
        const char* button;
        std::function<void()> act; // instead of a button
        CGame::StateType next;
        CGame::StateType holder; // whose scene holds the dialogs
    } steps[] = {
        { nullptr, nullptr, CGame::state_menu, CGame::state_menu },
        { "ID_CITY", nullptr, CGame::state_city, CGame::state_menu }, // the city does not take them
        { "back", city_back, CGame::state_menu, CGame::state_menu },
        { "ID_SHOP", nullptr, CGame::state_shop, CGame::state_shop },
        { "next level", next_level, CGame::state_game, CGame::state_game },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.button ? step.button : "start");
        if (step.act) {
            step.act();
            ASSERT_TRUE(RunUntilState(step.next, 600));
        } else if (step.button) {
            ASSERT_TRUE(LeaveMenu(step.button));
            ASSERT_TRUE(Frame());
        }
        ASSERT_EQ(game->GetState(), step.next);
        const auto holder = game->GetRegisteredScene(step.holder);
        EXPECT_EQ(dialogs->_scene, holder.get());
        EXPECT_EQ(dialogs->_pause_dialog->GetContainer(), holder.get());
        EXPECT_EQ(dialogs->_arrow_hint->GetContainer(), holder.get());
    }
    // The game tunes the pause for the player's mode.
    EXPECT_FALSE(dialogs->_pause_dialog->FindWidget("ID_MENU")->IsClosed());
    EXPECT_TRUE(dialogs->_pause_dialog->FindWidget("ID_TOURNEY")->IsClosed());

    // Paused by the top panel's menu button, the pause draws its panel over the
    // board; Escape and a click on "Resume" each resume the game.
    auto& scene = dynamic_cast<CGameScene&>(*game->GetCurrentScene());
    ASSERT_TRUE(RunUntil([&] { return scene.GetState() == gss_game; }, 600));
    const std::vector<int> before = Pixel(512, 200);
    using quarn::test::Button;
    const struct {
        const char* name;
        std::initializer_list<SDL_Event> events;
    } answers[] = {
        { "Escape",
            { quarn::test::Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE),
                quarn::test::Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE) } },
        { "Resume",
            { quarn::test::Motion(512, 528), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 512, 528),
                Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 512, 528) } },
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.name);
        // Pressed while the game takes it: a box coming up would drop the press.
        ASSERT_TRUE(
            RunUntil([&] { return scene.GetState() == gss_game && scene._hints_to_show.empty(); }, 600));
        dialogs->_top_panel->SetResult(CAdventureTopPanel::k_code_menu);
        ASSERT_TRUE(
            RunUntil([&] { return scene.GetState() == gss_pause && dialogs->_pause_dialog->IsOpen(); }, 600));
        ASSERT_TRUE(Frame());
        EXPECT_NE(Pixel(512, 200), before);
        for (const SDL_Event& event : answer.events)
            ASSERT_TRUE(Frame({ event }));
        ASSERT_TRUE(RunUntil([&] { return scene.GetState() == gss_game; }, 600));
    }
    EXPECT_EQ(ErrorLines(Log()), "");
}

// A clicked button keeps the keyboard's focus; Escape still pauses the game and
// the pause's Escape still resumes it, after clicks on the tutorial's hint, on
// "Resume", on the time panel's help and the help's way back.
TEST_F(GameRun, EscapePausesAndResumesAfterClicksOnHintsPanelsDialogsAndResume)
{
    on_frame = nullptr; // the hints are answered by clicks here
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(LeaveMenu("ID_PLAY"));
    ASSERT_TRUE(RunUntilState(CGame::state_game));
    CGameScene& scene = *GameScene();
    const auto& dialogs = game->GetCommonDialogs();
    const auto settled
        = [&](GameSceneState state) { return RunUntil([&] { return scene.GetState() == state; }, 600); };
    const auto click = [&](const quarn::AWidget* widget) {
        return widget
            && Click(static_cast<int>(widget->GetLeft() + widget->GetWidth() / 2.0f),
                static_cast<int>(widget->GetTop() + widget->GetHeight() / 2.0f));
    };
    const auto escape_into
        = [&](GameSceneState state) { return PressKey(SDL_SCANCODE_ESCAPE) && settled(state); };

    ASSERT_TRUE(RunUntil([&] { return scene.GetState() == gss_hint && scene.GetHintDialog(); }, 600));
    ASSERT_TRUE(click(Shown(*scene.GetHintDialog(), "ID_CONTINUE")));
    ASSERT_TRUE(settled(gss_game));
    EXPECT_TRUE(escape_into(gss_pause)) << "after a click on the hint";

    ASSERT_TRUE(click(Shown(*dialogs->_pause_dialog, "ID_BACK")));
    ASSERT_TRUE(settled(gss_game));
    EXPECT_TRUE(escape_into(gss_pause)) << "after a click on Resume";
    EXPECT_TRUE(escape_into(gss_game)) << "the pause's own Escape, its button clicked before";

    ASSERT_TRUE(click(Shown(*scene.GetTimePanel(), "ID_HELP")));
    ASSERT_TRUE(settled(gss_help)) << "the time panel's help opens the help";
    ASSERT_TRUE(click(Shown(*dialogs->_help_dialog, "ID_BACK")));
    ASSERT_TRUE(settled(gss_game));
    EXPECT_TRUE(escape_into(gss_pause)) << "after clicks on a panel and a dialog";
    EXPECT_EQ(ErrorLines(Log()), "");
}

// Escape pauses a level of every mode, whatever strip stands across its top
// (the tourney's and the extras' hold labels only).
TEST_F(GameRun, EscapePausesALevelOfEveryMode)
{
    ASSERT_TRUE(StartToMenu());
    // The modes open as the adventure goes on; here they are open from the start.
    data::user->_trn_is_enabled = true;
    data::user->_blz_is_enabled = true;
    const auto& dialogs = game->GetCommonDialogs();
    for (const char* mode : { "ID_PLAY", "ID_PLAY_TOURNEY", "ID_PLAY_BLITZ", "ID_PLAY_EXTRAS" }) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(PlayFromMenu(mode));
        ASSERT_TRUE(Idle());
        ASSERT_TRUE(PressKey(SDL_SCANCODE_ESCAPE));
        EXPECT_TRUE(RunUntil([&] { return GameScene()->GetState() == gss_pause; }, 120));
        // On to the next mode by the pause's way to the menu.
        dialogs->_pause_dialog->SetResult(4);
        ASSERT_TRUE(RunUntilState(CGame::state_menu));
    }
}

// The end of a run writes every file the game keeps, each with what the run
// changed: the profile, the hiscores, the options and the trophy password.
TEST_F(GameRun, TheEndOfARunWritesEachSavedFile)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(data::profiles->AddUser("Ann", false));
    ASSERT_TRUE(data::profiles->SetCurUser("Ann"));
    data::user->_adv_level = 4;
    data::user->_trophies_send_password = "s3cret";
    data::hiscores->SetAdventureRecord(2, 37.5f);
    quarn::kernel::audio->SetGlobalMusicVolume(31);
    game->PostRun();
    game.reset();

    const struct {
        const char* file;
        const char* holds;
    } files[] = {
        { "profiles.xml", "Ann" },
        { "hiscores.xml", "time=\"37.5\"" },
        { "config.xml", "mus_vol=\"31\"" },
        { "trophy_passwords.xml", "password=\"s3cret\"" },
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        EXPECT_NE(ReadDiskFile(SaveFolder() + f.file).find(f.holds), std::string::npos);
    }
}

TEST_F(GameRun, PlayOpensTheBoardOnThePlayersLevelWhichAMoveAndABonusPlay)
{
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(LeaveMenu("ID_PLAY"));
    ASSERT_TRUE(Frame());
    ASSERT_EQ(game->GetState(), CGame::state_game);
    const auto scene = std::dynamic_pointer_cast<CGameScene>(game->GetCurrentScene());
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->GetField(), nullptr);
    CGameField& field = *scene->GetField();
    ASSERT_TRUE(field.HasLevel());
    EXPECT_EQ(data::user->GetLevel(GM_ADVENTURE, BD_NONE), 1u);
    EXPECT_TRUE(data::user->HasPlayingLevel(GM_ADVENTURE, BD_NONE));
    std::uint32_t chips = 0;
    for (std::uint32_t cell = 0; cell < field.Chips().GetCellCount(); ++cell)
        chips += field.Chips().HasChip(cell) ? 1u : 0u;
    EXPECT_GT(chips, 0u);

    // The level clock stands while the board opens, and runs once it is open.
    for (int i = 0; i < 600 && !field.IsOpen(); ++i) {
        ASSERT_EQ(field.Statistics().time, 0.0f) << "frame " << i;
        ASSERT_TRUE(Frame());
    }
    for (int i = 0; i < 600 && scene->GetState() != gss_game; ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(Frame());
    EXPECT_GT(field.Statistics().time, 0.0f);

    // Once the board has opened, a swap of the first available move is played.
    const auto idle
        = [&] { return field.IsFieldStable() && field.AreMovesEnabled() && !field.IsNoMovesTimerRunning(); };
    for (int i = 0; i < 600 && !idle(); ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(idle());
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    ASSERT_TRUE(field.GetFirstAvailableMove(a, b));
    const std::uint32_t moves = field.GetMovesReported();
    for (const std::uint32_t cell : { a, b }) {
        const auto at = data::game::level->CellToScrCenter(cell);
        field.PressMainButton(at);
        field.ReleaseMainButton(at);
    }
    for (int i = 0; i < 600 && field.GetMovesReported() == moves; ++i)
        ASSERT_TRUE(Frame());
    EXPECT_GT(field.GetMovesReported(), moves);

    // A charged bonus acts on a cell and spends its charge.
    for (int i = 0; i < 600 && !idle(); ++i)
        ASSERT_TRUE(Frame());
    ASSERT_TRUE(idle());
    int low = 0;
    int full = 0;
    data::user->GetResourceRange(RT_BONUS_FIRST, low, full);
    data::user->SetResourceAvailable(RT_BONUS_FIRST);
    data::user->IncreaseResource(RT_BONUS_FIRST, full);
    ASSERT_TRUE(field.SelectBonus(0, scene->GetBonusIndicatorCenter(0)));
    std::uint32_t target = a;
    while (target < field.Chips().GetCellCount() && !field.Chips().HasChip(target))
        ++target;
    ASSERT_LT(target, field.Chips().GetCellCount());
    const auto chip = data::game::level->CellToScrCenter(target);
    field.PressMainButton(chip);
    field.ReleaseMainButton(chip);
    EXPECT_FALSE(field.Bonuses().HasSelectedBonus());
    EXPECT_FALSE(data::user->IsBonusReady(0)) << "the hammer's charge is spent";
    for (int i = 0; i < 600 && !idle(); ++i)
        ASSERT_TRUE(Frame());

    // A visit to the city keeps the level on the board.
    const std::uint32_t played = field.GetMovesReported();
    game->GetCommonDialogs()->_top_panel->SetResult(CAdventureTopPanel::k_code_city);
    for (int i = 0; i < 600 && game->GetState() == CGame::state_game; ++i)
        ASSERT_TRUE(Frame());
    ASSERT_EQ(game->GetState(), CGame::state_city);
    for (int i = 0; i < 600 && game->GetState() == CGame::state_city; ++i) {
        dynamic_cast<CCityScene&>(*game->GetCurrentScene()).OnEvent(CCityScene::k_event_press, {}, {});
        ASSERT_TRUE(Frame());
    }
    ASSERT_EQ(game->GetState(), CGame::state_game);
    EXPECT_EQ(scene->GetField()->GetMovesReported(), played);
    EXPECT_EQ(Problems(), _engine_problems) << ErrorLines(Log());
}

// A scene that notes, when it goes, which of the game's data are still there.
class WitnessScene : public quarn::AScene {
public:
    explicit WitnessScene(std::vector<std::string>& seen)
        : AScene("witness")
        , _seen(seen)
    {
    }
    ~WitnessScene() override
    {
        _seen.push_back(std::string("rules ") + (data::user_events.avail() ? "kept" : "gone"));
        _seen.push_back(std::string("player ") + (data::user.avail() ? "kept" : "gone"));
        Destroy();
    }

protected:
    bool DoInit() override { return true; }
    void DoDestroy() override { }

private:
    std::vector<std::string>& _seen;
};

TEST_F(GameRun, TheEndOfTheRunDropsTheRulesBeforeTheScenesAndThePlayerAfterThem)
{
    ASSERT_TRUE(StartToMenu());
    std::vector<std::string> seen;
    game->RegisterState(CGame::state_shop, std::make_shared<WitnessScene>(seen));
    ASSERT_TRUE(data::user_events.avail());
    game->PostRun();
    EXPECT_EQ(seen, (std::vector<std::string> { "rules gone", "player kept" }));
}

// A tap on the title card, as a player makes it, ends the entry once its
// threshold has passed: the card shows 3 s between its fades when waited out.
TEST_F(GameRun, ATapEndsTheSplashEntryOnceItsThresholdHasPassed)
{
    game->PreRun();
    ASSERT_TRUE(SkipSplash());
    EXPECT_LT(clock_ms, 2500u);
    ASSERT_TRUE(RunUntilState(CGame::state_menu));
    EXPECT_EQ(game->GetCurrentScene()->GetEntryParameter(), 1);
}

TEST_F(GameRun, WithoutCheatsInputBroadcastsNoDebugKeys)
{
    struct Heard : quarn::AObserver {
        Heard()
            : AObserver(1001)
        {
        }
        void OnEvent(int, const quarn::core::param&, const quarn::core::param&) override { ++count; }
        int count = 0;
    } heard;
    ASSERT_TRUE(StartToMenu());
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(heard.count, 0);
}

TEST_F(GameRun, TheShippedSettingsBecomeNamedValuesAndTheOptionsTheirDefaults)
{
    game->PreRun();
    const struct {
        const char* name;
        std::string value;
    } values[] = { { "vlm1", "0" }, { "use_cheats", "0" }, { "extras", "1" }, { "send_trophies", "0" },
        { "game_version", "1.3.0" }, { "decrypt_load_data", "0" }, { "encrypt_save_data", "0" },
        { "exit_url", "" }, { "download_next_game_url", "" }, { "game_id", "velmora" } };
    for (const auto& v : values) {
        SCOPED_TRACE(v.name);
        const quarn::CGameValue* found = quarn::engine::values->Find(v.name);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->_value.as_string(), v.value);
    }
    EXPECT_EQ(quarn::engine::values->Find("default_mouse_pos"), nullptr)
        << "an empty position makes no value";
    // No options file yet: the game settings' defaults, the custom cursor off.
    EXPECT_EQ(quarn::kernel::audio->GetGlobalMusicVolume(), 50);
    EXPECT_EQ(quarn::kernel::audio->GetGlobalSoundVolume(), 75);
    EXPECT_FALSE(quarn::engine::cursor->IsCustom());
    EXPECT_TRUE(quarn::kernel::window->IsWindowed());
}

TEST_F(GameRun, ThePlayersOptionsSurviveAWriteAndARead)
{
    const std::string path = game_options::PlayerOptionsPath();
    quarn::kernel::audio->SetGlobalMusicVolume(33);
    quarn::kernel::audio->SetGlobalSoundVolume(44);
    quarn::engine::cursor->UseCustom(true);
    ASSERT_TRUE(game_options::WritePlayerOptions(path));
    const std::string text = ReadDiskFile(path);
    EXPECT_LT(text.find("mus_vol"), text.find("snd_vol"));
    EXPECT_LT(text.find("snd_vol"), text.find("custom_cursor"));
    EXPECT_LT(text.find("custom_cursor"), text.find("windowed"));

    quarn::kernel::audio->SetGlobalMusicVolume(90);
    quarn::kernel::audio->SetGlobalSoundVolume(90);
    quarn::engine::cursor->UseCustom(false);
    game_options::ReadPlayerOptions(path, {});
    EXPECT_EQ(quarn::kernel::audio->GetGlobalMusicVolume(), 33);
    EXPECT_EQ(quarn::kernel::audio->GetGlobalSoundVolume(), 44);
    EXPECT_TRUE(quarn::engine::cursor->IsCustom());
}

// An end before the first frame, while the engine's own options still hold,
// keeps the player's options file as it was; once the start has read it, an
// end writes what the player has.
TEST_F(GameRun, AnEndBeforeTheOptionsAreReadKeepsThePlayersFile)
{
    const std::string path = game_options::PlayerOptionsPath();
    const std::string players = "<?xml version=\"1.0\"?>\n<Config mus_vol=\"13\" snd_vol=\"27\" "
                                "custom_cursor=\"0\" windowed=\"1\" />\n";
    _work.write(path.substr(_work.path().size()), players);
    EXPECT_TRUE(SaveGameFiles());
    EXPECT_EQ(ReadDiskFile(path), players) << "written before it was read";

    game->PreRun();
    quarn::kernel::audio->SetGlobalMusicVolume(14);
    EXPECT_TRUE(SaveGameFiles());
    EXPECT_NE(ReadDiskFile(path).find("mus_vol=\"14\" snd_vol=\"27\" custom_cursor=\"0\""), std::string::npos)
        << ReadDiskFile(path);
}

TEST_F(GameRun, OptionsThatCannotBeWrittenAreLoggedNotThrown)
{
    const std::string path = SaveFolder() + "no/such/folder/config.xml";
    const unsigned errors = quarn::kernel::log->GetCount(2);
    EXPECT_FALSE(game_options::WritePlayerOptions(path));
    EXPECT_EQ(quarn::kernel::log->GetCount(2), errors + 1);
}

TEST_F(GameRun, BrokenOrMissingSettingsFallBackToDefaults)
{
    const std::string broken = SaveFolder() + "broken_cfg.xml";
    _work.write(broken.substr(_work.path().size()), "<Config vlm1=\"true\" <<<");
    const game_options::OptionDefaults fallback = game_options::ReadGameSettings(broken);
    EXPECT_EQ(fallback.music_volume, 50);
    EXPECT_EQ(fallback.sound_volume, 75);
    EXPECT_TRUE(fallback.custom_cursor);
    EXPECT_TRUE(fallback.windowed);
    for (const char* name : { "use_cheats", "send_trophies" }) {
        SCOPED_TRACE(name);
        ASSERT_NE(quarn::engine::values->Find(name), nullptr);
        EXPECT_EQ(quarn::engine::values->Find(name)->_value.as_int(), 0);
    }
    ASSERT_NE(quarn::engine::values->Find("exit_url"), nullptr);
    EXPECT_EQ(quarn::engine::values->Find("exit_url")->_value.as_string(), "");

    // A broken options file gives every option its default, is kept aside
    // with a logged line naming it, and stops nothing.
    const std::string options = SaveFolder() + "config.xml";
    _work.write(options.substr(_work.path().size()), "<Config mus_vol=");
    game_options::ReadPlayerOptions(options, fallback);
    EXPECT_EQ(quarn::kernel::audio->GetGlobalMusicVolume(), 50);
    EXPECT_TRUE(quarn::engine::cursor->IsCustom());
    EXPECT_EQ(ReadDiskFile(options + ".damaged"), "<Config mus_vol=");
    const std::string log = Log(); // quotes escaped as in HTML
    EXPECT_NE(log.find("Error: xml file &#39;" + options + "&#39; - parse error"), std::string::npos);
    EXPECT_NE(log.find("is kept as " + options + ".damaged"), std::string::npos);
    EXPECT_EQ(log.find("Crash: xml file &#39;" + options), std::string::npos);

    const game_options::OptionDefaults missing = game_options::ReadGameSettings(SaveFolder() + "missing.xml");
    EXPECT_EQ(missing.music_volume, 50);
    EXPECT_FALSE(missing.custom_cursor);
    EXPECT_FALSE(missing.windowed);
}

} // namespace
