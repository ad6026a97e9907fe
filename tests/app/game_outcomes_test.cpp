// A level's result in each mode on the headless game: won by the debug key,
// lost by its clock running out, the mode's dialogs answered in turn as they
// come. Each row is the mode, the result and what branches it (lives, money,
// epochs built, the last level, a cup, extras to build); it checks the dialogs
// in the order shown, where play goes on or which scene follows, the player
// and charts, every profile save (the stored image equals the game in memory
// at that moment), that each box showing a win (a trophy's too) finds the
// game on disk as it is (the profile and the hiscores) by the time it is up,
// the analytics events, and that a board coming after the old one went
// starts as a fresh level's does, with its sparkle.
#include "game_stepper.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/kernel/log.h"
#include "quarn/registry/os.h"
#include "recording_ios.h"
#include "unsaved_progress.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_adventure.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_data.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/game/dialogs/adventure_buy_extra_time_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_lives_left_dialog.h"
#include "velmora/scenes/game/dialogs/adventure_misericorde_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/extras_game_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_try_again_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_fail_dialog.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/tourney_dialog.h"
#include "velmora/widgets/screen_fader.h"
#include "won_level.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::test::AnalyticsIos;
using quarn::test::BuildAllEpochs;
using quarn::test::GameStepper;
using quarn::test::LentSlot;
using quarn::test::OneWinShortOfCup;

// A bound only: a won level waits for its sample, which the audio device plays
// in real time however fast the frames go.
constexpr int k_frames = 6000;
constexpr int k_key_f8 = 0x42;

enum class OutcomeDialog {
    tally,
    buy_time,
    lives,
    second_chance,
    game_over,
    tourney_complete,
    tourney_fail,
    cup,
    blitz_over,
    extras_complete,
    try_again,
    extras_done,
    count
};

const char* const k_dialog_names[] = { "tally", "buy time", "lives", "second chance", "game over",
    "tourney complete", "tourney fail", "cup", "blitz over", "extras complete", "try again", "extras done" };

quarn::CGuiDialogEx* DialogOf(const CGameScene& scene, OutcomeDialog dialog)
{
    switch (dialog) {
    case OutcomeDialog::tally:
        return scene.GetAdventureLevelCompleteDialog().get();
    case OutcomeDialog::buy_time:
        return scene.GetAdventureBuyExtraTimeDialog().get();
    case OutcomeDialog::lives:
        return scene.GetAdventureLivesLeftDialog().get();
    case OutcomeDialog::second_chance:
        return scene.GetAdventureMisericordeDialog().get();
    case OutcomeDialog::game_over:
        return scene.GetAdventureGameOverDialog().get();
    case OutcomeDialog::tourney_complete:
        return scene.GetTourneyLevelCompleteDialog().get();
    case OutcomeDialog::tourney_fail:
        return scene.GetTourneyLevelFailDialog().get();
    case OutcomeDialog::cup:
        return scene.GetBlitzCupGainDialog().get();
    case OutcomeDialog::blitz_over:
        return scene.GetBlitzGameOverDialog().get();
    case OutcomeDialog::extras_complete:
        return scene.GetExtrasLevelCompleteDialog().get();
    case OutcomeDialog::try_again:
        return scene.GetExtrasTryAgainDialog().get();
    case OutcomeDialog::extras_done:
        return scene.GetExtrasGameCompleteDialog().get();
    default:
        return nullptr;
    }
}

// The boxes that show something won: a level, a record, a medal, a cup, a
// blitz run's place in its chart, the extras.
bool ShowsAWin(OutcomeDialog dialog)
{
    switch (dialog) {
    case OutcomeDialog::tally:
    case OutcomeDialog::tourney_complete:
    case OutcomeDialog::cup:
    case OutcomeDialog::blitz_over:
    case OutcomeDialog::extras_complete:
    case OutcomeDialog::extras_done:
        return true;
    default:
        return false;
    }
}

std::string Names(const std::vector<OutcomeDialog>& dialogs)
{
    std::string text;
    for (const OutcomeDialog dialog : dialogs)
        text += (text.empty() ? "" : ", ") + std::string(k_dialog_names[static_cast<int>(dialog)]);
    return text;
}

void SetAmount(ResourceType type, int amount)
{
    data::user->IncreaseResource(type, amount - data::user->GetResource(type));
}

// Too poor for any extra time, with these lives, the city built or not.
std::function<void(CUser&)> Broke(int lives, bool city_built)
{
    return [lives, city_built](CUser& user) {
        if (city_built)
            BuildAllEpochs(user);
        SetAmount(RT_MONEY, 0);
        SetAmount(RT_STUFF, 0);
        SetAmount(RT_FOOD, 0);
        SetAmount(RT_LIVES, lives);
    };
}

const CUser::BlitzData& BlitzRun(const CUser& user)
{
    return user._blz_data[user._blz_difficulty];
}

// What the player held when the result came.
struct Before {
    std::uint32_t level = 0;
    int money = 0;
    int lives = 0;
    std::uint32_t blitz_wins = 0;
};

struct Reply {
    OutcomeDialog dialog;
    int code;
};

class Outcome;

struct OutcomeRow {
    const char* name;
    const char* button; // the menu's play button of the mode
    std::function<void(CUser&)> arrange;
    bool won; // else the level's clock runs out
    std::vector<Reply> replies; // every dialog shown, in order, and its answer
    CGame::StateType end; // state_game: play goes on in the scene
    int saves;
    std::vector<std::string> events; // in this order, among the others
    std::function<void(Outcome&, const Before&)> check;
};

void PrintTo(const OutcomeRow& row, std::ostream* out)
{
    *out << row.name;
}

class Outcome : public GameStepper, public ::testing::WithParamInterface<OutcomeRow> {
public:
    void SetUp() override
    {
        GameStepper::SetUp();
        // The rows decide from the game's state and its saves, not its pixels.
        RunForTheLogic();
        on_frame = [this] { Watch(); };
    }
    void TearDown() override
    {
        _ios.reset();
        GameStepper::TearDown();
    }

    CGameScene& Scene() { return *GameScene(); }
    CGameField& Field() { return *Scene().GetField(); }
    static unsigned Errors() { return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2); }

    // A named player, so that the crossings' saves are kept, and the device
    // services recording the analytics.
    bool StartWithPlayer()
    {
        if (!StartToMenu() || !data::profiles->AddUser("Ann", false) || !data::profiles->SetCurUser("Ann"))
            return false;
        _ios = std::make_unique<LentSlot<quarn::os::layer, quarn::IOsIOS>>(quarn::os::ios, &ios);
        return true;
    }
    // Into the mode until the level plays with its first hints read.
    bool Play(const char* button)
    {
        return PlayFromMenu(button) && RunUntil([this] {
            return Scene().GetState() == gss_game && Scene()._hints_to_show.empty()
                && Field().IsFieldStable();
        });
    }
    void Win() { quarn::test::WinByDebugKey(Scene()); }
    // No last chance in blitz: it would add the time back.
    void Lose()
    {
        data::user->ClearBonus(RT_LAST_CHANCE - RT_BONUS_FIRST);
        Scene()._cur_level->play_timer._time_left = 0.2f;
    }
    // From the result through the answered dialogs to where the row ends.
    bool Resolve(CGame::StateType end)
    {
        if (!RunUntil([this] { return Scene().GetState() == gss_cross; }, k_frames))
            return false;
        if (end != CGame::state_game)
            return RunUntilState(end, k_frames);
        return RunUntil(
            [this] {
                return game->GetState() == CGame::state_game && Scene().GetState() == gss_game
                    && _next_reply == _replies.size();
            },
            k_frames);
    }
    void Expect(const std::vector<Reply>& replies)
    {
        _replies = replies;
        _next_reply = 0;
        shown.clear();
        boxes.clear();
        unsaved.clear();
        saves = 0;
        saves_in_memory = 0;
        board_went = false;
        sparkled = false;
        _image = StoredImage();
        _watching = true;
    }
    std::string StoredImage() const
    {
        for (const CUserProfiles::Profile& profile : data::profiles->GetProfiles()) {
            if (profile.name == data::profiles->GetCurUser())
                return std::string(profile.data.begin(), profile.data.end());
        }
        return {};
    }
    // The game saved again now, as its image: equal to a stored one when that
    // one holds the game as it is.
    std::string ImageInMemory()
    {
        data::profiles->SaveCurUser();
        return StoredImage();
    }

    AnalyticsIos ios;
    std::vector<OutcomeDialog> shown;
    std::vector<std::size_t> boxes; // each hint's box: how many dialogs had shown before it
    std::string unsaved; // each box showing a win that came before the game was on disk, and what it lacked
    int saves = 0;
    int saves_in_memory = 0;
    // Since the result: the board went away, and the start's sparkle then
    // played over a board as a fresh level's does.
    bool board_went = false;
    bool sparkled = false;

private:
    void Watch()
    {
        CGameScene* scene = GameScene();
        if (!scene)
            return;
        if (!_watching) {
            if (game->GetState() == CGame::state_game && scene->GetState() == gss_hint
                && scene->GetHintDialog())
                scene->GetHintDialog()->SetResult(2);
            return;
        }
        // The frame that leaves the scene still counts: the last save comes in it.
        if (game->GetState() != CGame::state_game) {
            _watching = false;
            CountSave();
            return;
        }
        if (const CGameField* field = scene->GetField().get()) {
            board_went = board_went || field->GetViewState() == quarn::view_closed;
            sparkled = sparkled
                || (board_went && field->GetAppearance().GetPhase() == CFieldAppearance::AP_START_EMITTER);
        }
        const bool box = scene->GetState() == gss_hint && scene->GetHintDialog();
        if (box && !_box)
            boxes.push_back(shown.size());
        _box = box;
        if (box)
            scene->GetHintDialog()->SetResult(2);
        // A hint's box showing a trophy won (the rule that queued it grants one)
        // came up in this frame: the hint is first in line until it stands open.
        const quarn::CGuiDialogEx* hint = scene->GetHintDialog().get();
        const bool hint_up = hint && hint->GetViewState() != quarn::view_closed;
        const bool trophy = hint_up && !_hint_up && !scene->_hints_to_show.empty()
            && quarn::test::TrophysHint(scene->_hints_to_show.front());
        _hint_up = hint_up;
        int won = -1; // a box showing a win that came up in this frame
        for (int i = 0; i < static_cast<int>(OutcomeDialog::count); ++i) {
            quarn::CGuiDialogEx* dialog = DialogOf(*scene, static_cast<OutcomeDialog>(i));
            const bool open = dialog && dialog->GetViewState() != quarn::view_closed;
            if (open && !_open[i]) {
                shown.push_back(static_cast<OutcomeDialog>(i));
                if (ShowsAWin(shown.back()))
                    won = i;
            }
            _open[i] = open;
            if (dialog && dialog->GetViewState() == quarn::view_open && _next_reply < _replies.size()
                && _replies[_next_reply].dialog == static_cast<OutcomeDialog>(i))
                dialog->SetResult(_replies[_next_reply++].code);
        }
        CountSave();
        if (won < 0 && !trophy)
            return;
        // Looked at in the frame the box comes up, after the game's own save counted.
        const std::string missing = quarn::test::UnsavedProgress();
        if (!missing.empty())
            unsaved += std::string(won < 0 ? "trophy" : k_dialog_names[won]) + " without " + missing + "; ";
        _image = StoredImage();
    }
    void CountSave()
    {
        const std::string image = StoredImage();
        if (image == _image)
            return;
        _image = image;
        ++saves;
        if (ImageInMemory() == image)
            ++saves_in_memory;
    }

    std::unique_ptr<LentSlot<quarn::os::layer, quarn::IOsIOS>> _ios;
    std::vector<Reply> _replies;
    std::size_t _next_reply = 0;
    bool _open[static_cast<int>(OutcomeDialog::count)] = {};
    bool _watching = false;
    bool _box = false;
    bool _hint_up = false;
    std::string _image;
};

TEST_P(Outcome, LeadsThroughTheModesDialogsToItsEnd)
{
    const OutcomeRow& row = GetParam();
    ASSERT_TRUE(StartWithPlayer());
    ASSERT_TRUE(Play(row.button));
    CUser& user = *data::user;
    if (row.arrange)
        row.arrange(user);
    Before before;
    before.level = user.GetLevel(user.GetGameMode(), BD_NONE);
    before.money = user.GetResource(RT_MONEY);
    before.lives = user.GetResource(RT_LIVES);
    before.blitz_wins = user.GetGameMode() == GM_BLITZ ? BlitzRun(user).n_wins : 0;
    const unsigned errors = Errors();
    Expect(row.replies);
    ios.calls.clear();
    if (row.won)
        Win();
    else
        Lose();
    ASSERT_TRUE(Resolve(row.end)) << "shown: " << Names(shown);

    std::vector<OutcomeDialog> expected;
    for (const Reply& reply : row.replies)
        expected.push_back(reply.dialog);
    EXPECT_EQ(Names(shown), Names(expected));
    EXPECT_EQ(saves, row.saves);
    EXPECT_EQ(saves_in_memory, saves) << "each save holds the game as it was then";
    EXPECT_EQ(unsaved, "");
    std::size_t at = 0;
    for (const std::string& call : ios.calls) {
        if (at < row.events.size() && call.compare(0, row.events[at].size(), row.events[at]) == 0)
            ++at;
    }
    EXPECT_EQ(at, row.events.size()) << "missing: " << (at < row.events.size() ? row.events[at] : "");
    // A lost life or a failed game is told once, whichever way it came.
    for (const std::string once : { "Lost life", "Game failed" }) {
        const auto told = [&](const std::string& call) { return call.compare(0, once.size(), once) == 0; };
        EXPECT_EQ(std::count_if(ios.calls.begin(), ios.calls.end(), told),
            std::count_if(row.events.begin(), row.events.end(), told))
            << once;
    }
    if (row.end == CGame::state_game) {
        EXPECT_EQ(Scene().GetDimFader()->GetFade(), 0);
        EXPECT_EQ(Scene().GetScreenFader()->GetFade(), 0);
        EXPECT_TRUE(Field().IsOpen());
        EXPECT_TRUE(user.HasPlayingLevel(user.GetGameMode(), BD_NONE));
        // A board that comes after the old one went is a fresh level's, set
        // up once: its start's sparkle plays over it as it has grown in.
        EXPECT_EQ(sparkled, board_went) << (board_went ? "the next board came without its start's sparkle"
                                                       : "a sparkle over the same board");
    }
    if (row.check)
        row.check(*this, before);
    EXPECT_EQ(Errors(), errors);
}

const std::vector<std::string> k_won { "LevelFinished" };

const OutcomeRow k_rows[] = {
    // Adventure, won.
    { "adventure won before every epoch is built goes to the shop", "ID_PLAY", nullptr, true,
        { { OutcomeDialog::tally, 2 } }, CGame::state_shop, 1, k_won,
        [](Outcome&, const Before& before) {
            const CUser& user = *data::user;
            EXPECT_EQ(user._adv_cur_scene, AS_SHOP);
            EXPECT_FALSE(user.HasPlayingLevel(GM_ADVENTURE, BD_NONE));
            EXPECT_EQ(user.GetLevel(GM_ADVENTURE, BD_NONE), before.level) << "the shop leads on";
            EXPECT_GE(data::hiscores->GetAdventureRecord(before.level).time, 0.0f);
            EXPECT_EQ(user._adv_n_completed_levels, before.level);
        } },
    { "adventure won with every epoch built plays the next level", "ID_PLAY", BuildAllEpochs, true,
        { { OutcomeDialog::tally, 2 } }, CGame::state_game, 2, k_won,
        [](Outcome&, const Before& before) {
            EXPECT_EQ(data::user->GetLevel(GM_ADVENTURE, BD_NONE), before.level + 1);
        } },
    { "the last adventure level won with every epoch built goes to the shop", "ID_PLAY",
        [](CUser& user) {
            BuildAllEpochs(user);
            user._adv_level = data::game::common->GetLevelsCount(GM_ADVENTURE);
        },
        true, { { OutcomeDialog::tally, 2 } }, CGame::state_shop, 1, k_won, nullptr },
    // Adventure, lost.
    { "adventure time bought continues the same board", "ID_PLAY",
        [](CUser&) {
            SetAmount(RT_MONEY, 5000);
            SetAmount(RT_STUFF, 0);
            SetAmount(RT_FOOD, 0);
        },
        false, { { OutcomeDialog::buy_time, 2 } }, CGame::state_game, 0,
        { "Level timeout level=Adventure-1", "Extra time bought level=1" },
        [](Outcome& run, const Before& before) {
            const int price = data::game::adventure->GetExtraTimePrice(before.level, 1);
            EXPECT_EQ(data::user->GetResource(RT_MONEY), before.money - price);
            EXPECT_EQ(run.Field().Statistics().n_extra_time_used, 1);
            EXPECT_GT(run.Scene()._cur_level->play_timer._time_left, 1.0f);
            EXPECT_EQ(data::user->GetResource(RT_LIVES), before.lives);
        } },
    { "adventure time declined with lives left loses one", "ID_PLAY",
        [](CUser&) {
            SetAmount(RT_MONEY, 5000);
            SetAmount(RT_LIVES, 3);
        },
        false, { { OutcomeDialog::buy_time, 3 }, { OutcomeDialog::lives, 2 } }, CGame::state_game, 0,
        { "Level timeout", "Refused to buy time level=1", "Lost life level=Adventure-1" },
        [](Outcome& run, const Before& before) {
            EXPECT_EQ(data::user->GetResource(RT_LIVES), 2);
            EXPECT_EQ(data::user->GetResource(RT_MONEY), before.money) << "nothing paid";
            EXPECT_EQ(run.Field().Statistics().n_lives_loss, 1) << "a fresh board counting the life";
            EXPECT_GT(run.Scene()._cur_level->play_timer._time_left, 1.0f);
        } },
    { "adventure time declined with the last life ends the game", "ID_PLAY",
        [](CUser&) {
            SetAmount(RT_MONEY, 5000);
            SetAmount(RT_LIVES, 1);
        },
        false, { { OutcomeDialog::buy_time, 3 }, { OutcomeDialog::game_over, 2 } }, CGame::state_menu, 0,
        { "Level timeout", "Refused to buy time", "Game failed level=Adventure-1" },
        [](Outcome&, const Before&) {
            EXPECT_TRUE(data::user->_adv_is_finished);
            EXPECT_FALSE(data::user->HasPlayingLevel(GM_ADVENTURE, BD_NONE));
        } },
    { "adventure lost without the price loses a life", "ID_PLAY", Broke(2, false), false,
        { { OutcomeDialog::lives, 2 } }, CGame::state_game, 0,
        { "Level timeout", "Lost life level=Adventure-1" },
        [](Outcome&, const Before&) { EXPECT_EQ(data::user->GetResource(RT_LIVES), 1); } },
    { "adventure lost on the last life is game over", "ID_PLAY", Broke(1, false), false,
        { { OutcomeDialog::game_over, 2 } }, CGame::state_menu, 0, { "Level timeout", "Game failed" },
        [](Outcome&, const Before&) { EXPECT_TRUE(data::user->_adv_is_finished); } },
    { "the second chance after every epoch refills the lives", "ID_PLAY", Broke(1, true), false,
        { { OutcomeDialog::second_chance, 2 } }, CGame::state_game, 0, { "Level timeout", "Game failed" },
        [](Outcome&, const Before&) {
            EXPECT_EQ(data::user->GetResource(RT_LIVES), data::game::common->_start_lives);
            EXPECT_FALSE(data::user->_adv_is_finished);
        } },
    { "the second chance declined ends the game", "ID_PLAY", Broke(1, true), false,
        { { OutcomeDialog::second_chance, 3 } }, CGame::state_menu, 0, { "Game failed" },
        [](Outcome&, const Before&) { EXPECT_TRUE(data::user->_adv_is_finished); } },
    // Tourney.
    { "tourney won and replayed", "ID_PLAY_TOURNEY", nullptr, true,
        { { OutcomeDialog::tourney_complete, 5 } }, CGame::state_game, 1, k_won,
        [](Outcome&, const Before& before) {
            EXPECT_EQ(data::user->GetLevel(GM_TOURNEY, BD_NONE), before.level);
            const std::vector<UserTime>& chart = data::hiscores->GetTourneyRecords(before.level);
            EXPECT_LT(data::hiscores->GetCurUserPos(chart), chart.size()) << "the run is in the chart";
        } },
    { "tourney won and left for the menu logs the best entry's medal", "ID_PLAY_TOURNEY",
        [](CUser& user) { user._trn_max_avail_level = 1; }, true, { { OutcomeDialog::tourney_complete, 4 } },
        CGame::state_menu, 1, { "LevelFinished", "TourneyFinished" },
        [](Outcome& run, const Before&) {
            EXPECT_FALSE(data::user->HasPlayingLevel(GM_TOURNEY, BD_NONE));
            bool medal = false;
            for (const std::string& call : run.ios.calls)
                medal
                    |= call.rfind("TourneyFinished", 0) == 0 && call.find("result=Gold") != std::string::npos;
            EXPECT_TRUE(medal) << "a run of seconds takes the gold";
            // Back in the tourney menu, the new medal appears on the level's slot.
            const auto menu = std::dynamic_pointer_cast<CMenuScene>(run.game->GetCurrentScene());
            ASSERT_NE(menu, nullptr);
            const auto gold_shown = [&menu] {
                const auto& tourney = menu->GetTourneyDialog();
                const auto image = tourney ? tourney->FindWidget("ID_GOLD_00") : nullptr;
                return image && image->IsOpen();
            };
            EXPECT_TRUE(run.RunUntil(gold_shown, k_frames));
        } },
    { "tourney lost and replayed", "ID_PLAY_TOURNEY", nullptr, false, { { OutcomeDialog::tourney_fail, 5 } },
        CGame::state_game, 0, {},
        [](Outcome& run, const Before& before) {
            EXPECT_EQ(data::user->GetLevel(GM_TOURNEY, BD_NONE), before.level);
            EXPECT_GT(run.Scene()._cur_level->play_timer._time_left, 1.0f) << "on a fresh clock";
        } },
    { "tourney lost and left for the menu", "ID_PLAY_TOURNEY", nullptr, false,
        { { OutcomeDialog::tourney_fail, 4 } }, CGame::state_menu, 0,
        { "TourneyFinished level=Tourney-1 result=Fail" }, nullptr },
    // Blitz.
    { "blitz won to a first cup shows it", "ID_PLAY_BLITZ", [](CUser& user) { OneWinShortOfCup(user, true); },
        true, { { OutcomeDialog::cup, 2 } }, CGame::state_game, 1, { "LevelFinished", "BlitzLevel" },
        [](Outcome&, const Before& before) {
            EXPECT_EQ(BlitzRun(*data::user).n_wins, before.blitz_wins + 1);
            EXPECT_EQ(data::user->GetLevel(GM_BLITZ, BD_NONE), before.level + 1);
        } },
    { "blitz won to a cup the chart already holds goes on", "ID_PLAY_BLITZ",
        [](CUser& user) {
            OneWinShortOfCup(user, true);
            data::hiscores->AddBlitzRecord(user._blz_difficulty, BlitzRun(user).n_wins + 1, 0);
        },
        true, {}, CGame::state_game, 1, { "BlitzLevel" },
        [](Outcome&, const Before& before) {
            EXPECT_EQ(data::user->GetLevel(GM_BLITZ, BD_NONE), before.level + 1);
        } },
    { "blitz won without a cup goes on", "ID_PLAY_BLITZ", [](CUser& user) { OneWinShortOfCup(user, false); },
        true, {}, CGame::state_game, 1, { "BlitzLevel" }, nullptr },
    { "blitz over played again from the save point", "ID_PLAY_BLITZ",
        [](CUser& user) { user._blz_data[user._blz_difficulty].n_wins = 12; }, false,
        { { OutcomeDialog::blitz_over, 5 } }, CGame::state_game, 1,
        { "BlitzFinished EasyLevel=12 HardLevel=0 NormalLevel=0 Wins=-/-/- level=Blitz-" },
        [](Outcome& run, const Before&) {
            const CUser::BlitzData& blitz = BlitzRun(*data::user);
            EXPECT_EQ(blitz.level, blitz.start_level);
            EXPECT_EQ(run.Scene()._cur_level->play_timer._slow_time_left, 0.0f) << "no slow start";
            const std::vector<UserBlitzResult>& chart = data::hiscores->GetBlitzRecords(BD_EASY);
            const std::uint32_t pos = data::hiscores->GetCurUserPos(chart);
            ASSERT_LT(pos, chart.size());
            EXPECT_EQ(chart[pos].n_wins, 12u);
        } },
    { "blitz over left for the menu", "ID_PLAY_BLITZ", nullptr, false, { { OutcomeDialog::blitz_over, 4 } },
        CGame::state_menu, 1, { "BlitzFinished" },
        [](Outcome&, const Before&) { EXPECT_FALSE(data::user->HasPlayingLevel(GM_BLITZ, BD_NONE)); } },
    // Extras.
    { "extras won plays the next level", "ID_PLAY_EXTRAS", nullptr, true,
        { { OutcomeDialog::extras_complete, 2 } }, CGame::state_game, 2, k_won,
        [](Outcome&, const Before& before) {
            EXPECT_EQ(data::user->GetLevel(GM_EXTRAS, BD_NONE), before.level + 1);
        } },
    { "the last extras level with extras to build goes to the shop", "ID_PLAY_EXTRAS",
        [](CUser& user) {
            user._ext_level = data::game::common->GetLevelsCount(GM_EXTRAS);
            for (const auto& desc : data::shop::epochs->_game_complete.constructions)
                user._city.constructions[desc.id].bought = true;
        },
        true, { { OutcomeDialog::extras_complete, 2 }, { OutcomeDialog::extras_done, 2 } }, CGame::state_shop,
        1, k_won, [](Outcome&, const Before&) { EXPECT_EQ(data::user->_ext_cur_scene, AS_SHOP); } },
    { "the last extras level with nothing to build goes to the menu", "ID_PLAY_EXTRAS",
        [](CUser& user) { user._ext_level = data::game::common->GetLevelsCount(GM_EXTRAS); }, true,
        { { OutcomeDialog::extras_complete, 2 } }, CGame::state_menu, 1, k_won,
        [](Outcome&, const Before&) { EXPECT_TRUE(data::user->_ext_is_finished); } },
    { "extras lost is tried again", "ID_PLAY_EXTRAS", nullptr, false, { { OutcomeDialog::try_again, 2 } },
        CGame::state_game, 0, {},
        [](Outcome& run, const Before& before) {
            EXPECT_EQ(data::user->GetLevel(GM_EXTRAS, BD_NONE), before.level);
            EXPECT_GT(run.Scene()._cur_level->play_timer._time_left, 1.0f);
        } },
};

// The row's words as the test's name.
std::string RowName(const ::testing::TestParamInfo<OutcomeRow>& row)
{
    std::string name;
    bool upper = true;
    for (const char* c = row.param.name; *c; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        upper = false;
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(GameOutcomes, Outcome, ::testing::ValuesIn(k_rows), RowName);

// The debug key that loses a level takes every life first: the game is over
// at once, or, with the city built, the second chance leaves exactly the
// lives a new game starts with (from none, adding one less would leave too few).
class LoseKey : public Outcome { };

TEST_F(LoseKey, EndsTheGameAndTheSecondChanceRestoresTheStartingLives)
{
    ASSERT_TRUE(StartWithPlayer());
    ASSERT_TRUE(Play("ID_PLAY"));
    Broke(3, true)(*data::user);
    Expect({ { OutcomeDialog::second_chance, 2 } });
    Scene().OnEvent(CGameScene::k_event_debug_key, quarn::core::param(k_key_f8), {});
    EXPECT_EQ(data::user->GetResource(RT_LIVES), 0);
    ASSERT_TRUE(Resolve(CGame::state_game));
    EXPECT_EQ(Names(shown), "second chance");
    EXPECT_EQ(data::user->GetResource(RT_LIVES), data::game::common->_start_lives);
}

// The trophy for ten adventure levels won in a row without a lost life comes
// with the tenth win: its box shows once the level's tally has been taken, not
// over the board before the player has seen the level won.
class WinTrophy : public Outcome {
public:
    static int& Unbroken() { return data::user_events->FindEvent("TROPHY_UNBROKEN")->if_counter; }
    // The rule as loaded, not yet won, with this many levels in a row behind it.
    static void Unbroken(int won_before)
    {
        for (const UserEventData& loaded : data::user_events->GetDefaultEvents()) {
            if (loaded.id == "TROPHY_UNBROKEN")
                *data::user_events->FindEvent(loaded.id) = loaded;
        }
        Unbroken() = won_before;
    }
};

TEST_F(WinTrophy, ComesAfterTheTallyOfTheTenthLevelWithoutALostLife)
{
    const struct {
        const char* name;
        int won_before; // levels in a row without a lost life
        bool city_built; // the next level follows at once, else the shop
        bool box;
    } cases[] = {
        { "the ninth level, then the next", 8, true, false },
        { "the tenth level, then the next", 9, true, true },
        { "the tenth level, then the shop", 9, false, true },
    };
    ASSERT_TRUE(StartWithPlayer());
    ASSERT_TRUE(Play("ID_PLAY"));
    data::user_events->SkipTutorial();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(RunUntil([this] { return Field().IsFieldStable(); }));
        data::user->_i_epoch = c.city_built ? data::shop::epochs->GetEpochsCount() : 0;
        Unbroken(c.won_before);
        Expect({ { OutcomeDialog::tally, 2 } });
        Win();
        ASSERT_TRUE(Resolve(c.city_built ? CGame::state_game : CGame::state_shop))
            << "shown: " << Names(shown);
        EXPECT_EQ(Names(shown), "tally");
        // The third quick win earns its own trophy on the way: every box comes after the tally.
        EXPECT_EQ(!boxes.empty(), c.box);
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), 1u), static_cast<std::ptrdiff_t>(boxes.size()))
            << "a trophy's box came before the tally";
        EXPECT_EQ(data::user_events->FindEvent("TROPHY_UNBROKEN")->is_acquired, c.box);
        EXPECT_EQ(unsaved, "") << "the trophy the win earns is on disk with the tally";
    }
    EXPECT_TRUE(data::user->HasTrophy("TROPHY_UNBROKEN"));
}

// A life lost on a level counts against that level's win, not the next one's.
TEST_F(WinTrophy, ALifeLostOnOneLevelDoesNotCountAgainstTheNext)
{
    ASSERT_TRUE(StartWithPlayer());
    ASSERT_TRUE(Play("ID_PLAY"));
    data::user_events->SkipTutorial();
    // The next level follows the tally at once.
    Broke(3, true)(*data::user);
    Unbroken() = 5;
    Expect({ { OutcomeDialog::lives, 2 } });
    Lose();
    ASSERT_TRUE(Resolve(CGame::state_game)) << "shown: " << Names(shown);
    const struct {
        const char* name;
        int won_after;
    } levels[] = {
        { "the level the life was lost on", 1 },
        { "the level after it", 2 },
    };
    for (const auto& level : levels) {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(RunUntil([this] { return Field().IsFieldStable(); }));
        Expect({ { OutcomeDialog::tally, 2 } });
        Win();
        ASSERT_TRUE(Resolve(CGame::state_game)) << "shown: " << Names(shown);
        EXPECT_EQ(Unbroken(), level.won_after);
    }
}

} // namespace
