// The shipped layouts of the tourney, blitz and extras panels and dialogs: each
// node builds with every widget its class looks up, each blitz cup has its page
// wherever cups are shown, the texts and emitters exist, and a medal, a cup and
// the extras results draw. With QUARN_TEST_SHOT_DIR set, the drawn frames are
// written there as PNG files.
#include "allocation_watch.h"
#include "mode_panel_engine.h"
#include "png_bytes.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_indicator.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/log.h"
#include "quarn/objects/label.h"
#include "quarn/particles/magic.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/particles.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_blitz.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_tourney.h"
#include "velmora/model/statistics/level_play_statistics.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/common/panels/blitz_top_panel.h"
#include "velmora/scenes/common/panels/extras_top_panel.h"
#include "velmora/scenes/common/panels/tourney_top_panel.h"
#include "velmora/scenes/game/dialogs/blitz_cup_gain_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_game_over_dialog.h"
#include "velmora/scenes/game/dialogs/blitz_restart_dialog.h"
#include "velmora/scenes/game/dialogs/extras_game_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/extras_try_again_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_complete_dialog.h"
#include "velmora/scenes/game/dialogs/tourney_level_fail_dialog.h"

#include <GLES/gl.h>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Loads the game's own scene settings, builds real panels and dialogs from their nodes and checks
// them by widget id, by drawn pixels and by allocation count. Dialog finds a node, Build makes an
// object of it, Has and TextsResolve look through its widgets, and Run and Draw take it through
// frames to a picture. The objects read the global player, charts, named values and clocks, so a
// test that needs a certain mode, level or time writes it there first. SetUp leaves a count of
// logged messages behind, against which a test can show that its own work logged nothing.
class ModePanelsContent : public quarn::test::ModePanelEngine {
protected:
    // The base set-up has to come first: it brings up the engine, the profiles with the current
    // player and the charts, which everything after it uses.
    void SetUp() override
    {
        ModePanelEngine::SetUp();
        // Kept for the whole test, because Dialog selects its nodes from it at each call.
        _file
            = std::make_unique<quarn::CXmlFile>("settings/scenes/game/game.xml", quarn::CXmlFile::file_name);
        // The emitters in the shipped layouts refer to effects by name, so the game's particle
        // script is chosen before any layout is built.
        quarn::engine::particles::magic->UseScript("settings/particles_game.xml");
        // The scene's named values, made before it builds its panels.
        SetFloat("GV_LEVEL_TIME", 0.0f);
        // Medals are numbered from 0 for gold to 3 for none, the same numbers that GetMedal
        // returns and that the pages of the complete dialog follow.
        quarn::engine::values->Create(
            "GV_TOURNEY_MEDAL", nullptr, quarn::core::param(3), quarn::core::param(0), quarn::core::param(3));
        // Taken last, so that messages logged during the set-up do not count against the test.
        _errors = Errors();
    }
    // Adds up two log levels, so a message of either one breaks the comparison with _errors.
    static unsigned Errors() { return quarn::kernel::log->GetCount(1) + quarn::kernel::log->GetCount(2); }
    // The top panels are found under Dialogs as well, beside the real dialogs. The node for an
    // unknown name is not valid, which Build checks.
    quarn::CXmlNode Dialog(const char* name) const
    {
        return _file->SelectFirstNode("Game").SelectFirstNode("Dialogs").SelectFirstNode(name);
    }
    // Uses EXPECT and not ASSERT because ASSERT can only return from a void function, and this one
    // returns the object. After a failed check the constructor therefore still runs.
    template <class T> std::shared_ptr<T> Build(const char* name)
    {
        const quarn::CXmlNode node = Dialog(name);
        EXPECT_TRUE(node.IsValid()) << name;
        return std::make_shared<T>(node, nullptr);
    }
    // The cast makes this a check of the type as well as the presence: a widget with the right id
    // but of another class fails just like a missing one.
    template <class T> static void Has(const quarn::AWidgetContainer& in, const std::string& id)
    {
        SCOPED_TRACE(id);
        EXPECT_NE(std::dynamic_pointer_cast<T>(in.FindWidget(id)), nullptr);
    }
    // Every label of the container and its pages shows a real text.
    static void TextsResolve(const quarn::AWidgetContainer& in)
    {
        for (const auto& widget : in.GetWidgets()) {
            if (const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(widget)) {
                // The label is brought up to date before its formatted text is read, as in Shown.
                label->GetLabel().UpdateBound();
                EXPECT_EQ(label->GetLabel().GetFormattedText().str().find("???"), std::string::npos)
                    << widget->GetId();
            }
            if (const auto button = std::dynamic_pointer_cast<quarn::CGuiButton>(widget)) {
                // Has to be an ASSERT, since the next check dereferences the caption. It leaves
                // only this call, so the other containers are still gone through.
                ASSERT_NE(button->GetCaption(), nullptr) << widget->GetId();
                EXPECT_EQ(button->GetCaption()->GetFormattedText().str().find("???"), std::string::npos)
                    << widget->GetId();
            }
            if (const auto pages = std::dynamic_pointer_cast<quarn::CGuiPageControl>(widget)) {
                // Goes into each page and not just the current one, so a text on a hidden page is
                // checked too.
                for (unsigned long i = 0; i < pages->GetPageCount(); ++i)
                    TextsResolve(*pages->GetPage(i));
            }
        }
    }
    // Draws the dialogs over black and returns the pixel reader; writes the frame
    // as name.png when QUARN_TEST_SHOT_DIR is set.
    std::function<std::vector<int>(int, int)> Draw(
        const std::vector<quarn::CGuiDialog*>& dialogs, const std::string& name)
    {
        quarn::kernel::graphics->BeginScene({});
        // Opaque black gives a known background: brightness found by the pixel checks was drawn by
        // the dialogs.
        quarn::kernel::graphics->Clear(0xFF000000u, 3);
        // Rendered in the order of the list, so callers put the strip first and the dialog after
        // it.
        for (quarn::CGuiDialog* dialog : dialogs)
            dialog->Render();
        quarn::kernel::graphics->EndScene();
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        const int width = viewport[2];
        const int height = viewport[3];
        // Shared, because the returned reader goes on using the pixels after Draw has ended.
        auto frame
            = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width * height * 4));
        // With four bytes to a pixel each row is a multiple of 4 bytes long, so GL's default pack
        // alignment adds no padding and a row takes exactly width * 4 bytes.
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, frame->data());
        // The folder has to exist already, as an ofstream creates none.
        if (const char* folder = std::getenv("QUARN_TEST_SHOT_DIR")) {
            std::vector<std::uint8_t> rows(frame->size());
            const std::size_t stride = static_cast<std::size_t>(width) * 4;
            // GL delivers the bottom row first and a PNG starts with the top one, so the rows are
            // copied in reverse. At a height of 768, row 0 of the picture comes from row 767 of
            // the frame.
            for (int y = 0; y < height; ++y)
                std::copy_n(frame->data() + stride * static_cast<std::size_t>(height - 1 - y), stride,
                    rows.data() + stride * static_cast<std::size_t>(y));
            const std::vector<std::uint8_t> png = quarn::test::MakePng(width, height, rows);
            std::ofstream(std::string(folder) + "/" + name + ".png", std::ios::binary)
                .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        // Takes x and y from the top left corner and turns y round for GL's order. In a frame of
        // 1024 by 768, the point (512, 432) lies in row 335, at byte (335 * 1024 + 512) * 4 =
        // 1374208. The point has to lie inside the frame, as the index is not checked.
        return [frame, width, height](int x, int y) {
            const std::size_t at = (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width)
                                       + static_cast<std::size_t>(x))
                * 4;
            // Red, green and blue without the alpha, each from 0 to 255, so a sum of the three
            // reaches at most 765.
            return std::vector<int> { (*frame)[at], (*frame)[at + 1], (*frame)[at + 2] };
        };
    }
    // Ends the opening and runs frames of the open dialog.
    static void Run(quarn::CGuiDialog& dialog, int frames)
    {
        // Updating does not move the clocks that the medal and cup delays follow. A test therefore
        // calls this once to start a delay, sets the clocks forward and calls it again.
        dialog.FinishOpening();
        for (int i = 0; i < frames; ++i)
            dialog.Update(0.016f);
    }

    std::unique_ptr<quarn::CXmlFile> _file; // read once the engine runs
    unsigned _errors = 0;
};

// Goes through the modes one after another, setting the player's mode before the objects of that
// mode are built, and keeps all of them alive so that their texts can be checked together at the
// end.
TEST_F(ModePanelsContent, EveryNodeBuildsWithTheWidgetsItsClassLooksUp)
{
    data::user->SetGameMode(GM_TOURNEY, 0);
    data::user->_trn_level = 1;
    const auto tourney = Build<CTourneyTopPanel>("TourneyTopPanel");
    for (const char* id : { "ID_TIME", "ID_RIVAL_TIME", "ID_CHAMPION", "ID_YOUR_BEST", "ID_PLACE" })
        Has<quarn::CGuiLabel>(*tourney, id);
    Has<quarn::CGuiEmitter>(*tourney, "ID_CUP_CHANGING");
    Has<quarn::CGuiIndicator>(*tourney, "ID_MEDAL");

    const auto fail = Build<CTourneyLevelFailDialog>("TourneyLevelFailDialog");
    Has<quarn::CGuiButton>(*fail, "ID_MENU");
    Has<quarn::CGuiButton>(*fail, "ID_PLAY");

    const auto complete = Build<CTourneyLevelCompleteDialog>("TourneyLevelCompleteDialog");
    for (const char* id : { "ID_YOUR_TIME", "ID_YOUR_PLACE", "ID_YOUR_BEST_TIME", "ID_YOUR_BEST_PLACE" })
        Has<quarn::CGuiLabel>(*complete, id);
    const auto record = Pages(*complete, "ID_RECORD");
    ASSERT_NE(record, nullptr);
    ASSERT_GE(record->GetPageCount(), 2u);
    // Page 0 is shown when another player holds the record, so it needs a time and a name. Page 1
    // stands for the player's own record.
    Has<quarn::CGuiLabel>(*record->GetPage(0), "ID_BEST_TIME");
    Has<quarn::CGuiLabel>(*record->GetPage(0), "ID_BEST_PLAYER");
    const auto medals = Pages(*complete, "ID_MEDAL");
    ASSERT_NE(medals, nullptr);
    ASSERT_EQ(medals->GetPageCount(), 4u) << "gold, silver, bronze, none";
    // Stops before the fourth page, which stands for no medal and is not asked for an image or an
    // emitter.
    for (unsigned long m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        Has<quarn::CGuiImage>(*medals->GetPage(m), "ID_MEDAL");
        Has<quarn::CGuiEmitter>(*medals->GetPage(m), "ID_MEDAL_APPEARING");
    }
    Has<quarn::CGuiButton>(*complete, "ID_MENU");
    Has<quarn::CGuiButton>(*complete, "ID_REPLAY");

    data::user->SetGameMode(GM_BLITZ, BD_NORMAL);
    // The difficulty is written to the player's field as well, since the difficulty captions
    // follow that field.
    data::user->_blz_difficulty = BD_NORMAL;
    const auto blitz = Build<CBlitzTopPanel>("BlitzTopPanel");
    Has<quarn::CGuiLabel>(*blitz, "ID_PLACE");
    Has<quarn::CGuiLabel>(*blitz, "ID_BLITZ_DIFFICULTY");
    Has<quarn::CGuiEmitter>(*blitz, "ID_CUP_CHANGING");
    for (const char* id : { "ID_RESOURCE_4", "ID_LEVEL" }) {
        Has<quarn::CGuiIndicator>(*blitz, id);
        // The right type is not enough here: an indicator that found no game value would have
        // nothing to follow.
        EXPECT_NE(
            std::dynamic_pointer_cast<quarn::CGuiIndicator>(blitz->FindWidget(id))->GetGameValue(), nullptr)
            << id;
    }
    // StartBlitz, like Tune on the game over dialog below, fills in the difficulty caption, so
    // both are called before the texts are checked.
    blitz->StartBlitz();
    const auto over = Build<CBlitzGameOverDialog>("BlitzGameOverDialog");
    for (const char* id : { "ID_BLITZ_DIFFICULTY", "ID_LEVEL", "ID_SCORE" })
        Has<quarn::CGuiLabel>(*over, id);
    over->Tune();
    const auto restart = Build<CBlitzRestartDialog>("BlitzRestartDialog");
    ASSERT_NE(Pages(*restart, "ID_DESCR"), nullptr);
    // One description for a restart from a save point and one for a restart from level one.
    EXPECT_EQ(Pages(*restart, "ID_DESCR")->GetPageCount(), 2u);
    const auto cup_gain = Build<CBlitzCupGainDialog>("BlitzCupGainDialog");
    Has<quarn::CGuiEmitter>(*cup_gain, "ID_CUP_EMITTER");
    Has<quarn::CGuiButton>(*cup_gain, "ID_OK");

    data::user->SetGameMode(GM_EXTRAS, 0);
    const auto extras = Build<CExtrasTopPanel>("ExtrasTopPanel");
    Has<quarn::CGuiLabel>(*extras, "ID_LEVEL");
    const auto try_again = Build<CExtrasTryAgainDialog>("ExtrasTryAgainDialog");
    const auto extras_complete = Build<CExtrasLevelCompleteDialog>("ExtrasLevelCompleteDialog");
    const auto box = Pages(*extras_complete, "ID_BOX");
    ASSERT_NE(box, nullptr);
    // The dialog has been built but not opened, so the page with the results must be the current
    // one from the start.
    Has<quarn::CGuiLabel>(*box->GetCurrentPage(), "ID_BEST_TIME_S");
    Has<quarn::CGuiLabel>(*box->GetCurrentPage(), "ID_BEST_TIME_NAME_S");
    Has<quarn::CGuiWinder>(*box->GetCurrentPage(), "ID_YOUR_TIME");
    Has<quarn::CGuiWinder>(*box->GetCurrentPage(), "ID_REMAINS_TIME");
    Has<quarn::CGuiButton>(*extras_complete, "ID_OK");
    const auto game_complete = Build<CExtrasGameCompleteDialog>("ExtrasGameCompleteDialog");
    Has<quarn::CGuiButton>(*game_complete, "ID_OK");

    const std::vector<std::shared_ptr<quarn::CGuiDialog>> all = { tourney, fail, complete, blitz, over,
        restart, cup_gain, extras, try_again, extras_complete, game_complete };
    for (const auto& dialog : all) {
        SCOPED_TRACE(dialog->GetId());
        TextsResolve(*dialog);
    }
    for (const char* panel : { "TourneyTopPanel", "BlitzTopPanel", "ExtrasTopPanel" }) {
        SCOPED_TRACE(panel);
        // The danger sets in as the remaining time falls to start_time, so that must be the larger
        // of the two times. Missing attributes read as 0 and fail the strict comparison, while
        // equal periods are allowed.
        const quarn::CXmlNode danger = Dialog(panel).SelectFirstNode("Settings").SelectFirstNode("Danger");
        ASSERT_TRUE(danger.IsValid());
        EXPECT_GT(danger.GetAttrAsFloat("start_time", 0.0f), danger.GetAttrAsFloat("end_time", 0.0f));
        EXPECT_GE(danger.GetAttrAsFloat("start_period", 0.0f), danger.GetAttrAsFloat("end_period", 0.0f));
    }
    EXPECT_EQ(Errors(), _errors);
}

// Checks the pages in both directions: each cup finds its page by id, and the page count leaves no
// room for a page that belongs to no cup.
TEST_F(ModePanelsContent, EveryCupHasItsPageWhereverCupsAreShown)
{
    const auto& cups = data::game::blitz->_cups;
    ASSERT_FALSE(cups.empty());
    const auto blitz = Build<CBlitzTopPanel>("BlitzTopPanel");
    const auto over = Build<CBlitzGameOverDialog>("BlitzGameOverDialog");
    const auto gain = Build<CBlitzCupGainDialog>("BlitzCupGainDialog");
    const struct {
        const char* where;
        quarn::CGuiDialog* dialog;
        bool none; // also a page "NONE"
    } places[] = { { "top panel", blitz.get(), true }, { "game over", over.get(), true },
        { "cup gain", gain.get(), false } };
    for (const auto& place : places) {
        SCOPED_TRACE(place.where);
        const auto pages = Pages(*place.dialog, "ID_CUPS");
        ASSERT_NE(pages, nullptr);
        for (const auto& cup : cups) {
            SCOPED_TRACE(cup.id);
            const unsigned long index = pages->GetPageIndex(cup.id);
            // Has to stop here on a missing page, because the index is used to fetch the page
            // next.
            ASSERT_NE(index, quarn::CGuiPageControl::no_page);
            EXPECT_NE(pages->GetPage(index)->FindWidget("ID_CUP"), nullptr);
        }
        EXPECT_EQ(pages->GetPageIndex("NONE") != quarn::CGuiPageControl::no_page, place.none);
        // Five cups, for example, would need six pages where NONE is shown too and five in the cup
        // gain dialog.
        EXPECT_EQ(pages->GetPageCount(), cups.size() + (place.none ? 1 : 0))
            << "no page for a cup that is not";
    }
    // Every tourney level has its medal times, better medals faster.
    ASSERT_FALSE(data::game::tourney->_levels.empty());
    for (const auto& [button, level] : data::game::tourney->_levels) {
        SCOPED_TRACE(button);
        // The limits must rise strictly, or one of the medals would have no span of time in which
        // it can be earned.
        EXPECT_GT(level.gold_time, 0.0f);
        EXPECT_LT(level.gold_time, level.silver_time);
        EXPECT_LT(level.silver_time, level.bronze_time);
    }
}

// Draws three scenes in turn. For each one the player and the charts are set first, then the
// objects are opened and run, and the picture is taken last.
TEST_F(ModePanelsContent, AMedalACupAndTheExtrasResultsDraw)
{
    // A gold medal on tourney level 1 beside another player's record.
    data::user->SetGameMode(GM_TOURNEY, 0);
    data::user->_trn_level = 1;
    UserTime rival;
    rival.user_id.name = "Bob";
    rival.time = 48.0f;
    // Bob's 48 s is the only entry, so the player's 52.4 s comes second and still earns gold: the
    // record and the medal are judged separately.
    data::hiscores->_tourney[1] = { rival };
    LevelPlayStatistics run;
    run.time = 52.4f;
    run.time_left = 67.0f;
    const auto tourney = Build<CTourneyLevelCompleteDialog>("TourneyLevelCompleteDialog");
    tourney->Open(run);
    // This first frame of the open dialog starts the medal's delay on the clocks.
    Run(*tourney, 1);
    SetClocks(2000); // past the medal's delay
    Run(*tourney, 30);
    const auto medal = Pages(*tourney, "ID_MEDAL")->GetCurrentPage()->FindWidget("ID_MEDAL");
    ASSERT_NE(medal, nullptr);
    EXPECT_FALSE(medal->IsClosed());
    SetFloat("GV_LEVEL_TIME", 52.4f);
    const auto strip = Build<CTourneyTopPanel>("TourneyTopPanel");
    strip->InstantOpen();
    strip->Update(0.016f);
    auto pixel = Draw({ strip.get(), tourney.get() }, "tourney_medal");
    // The point lies on the medal in the shipped layout and has to move with it. Gold is told by
    // strong red and green together.
    const auto gold = pixel(512, 432);
    EXPECT_GT(gold[0], 150) << "the gold medal's face";
    EXPECT_GT(gold[1], 100);

    // The silver cup won in blitz.
    data::user->SetGameMode(GM_BLITZ, BD_EASY);
    data::user->_blz_difficulty = BD_EASY;
    const auto gain = Build<CBlitzCupGainDialog>("BlitzCupGainDialog");
    SetClocks(3000);
    gain->Open(std::string("CUP_SILVER"));
    Run(*gain, 1);
    SetClocks(5000);
    // Thirty frames of 16 ms, about half a second, let the cup's effect develop before the picture
    // is taken.
    Run(*gain, 30);
    // Ten wins earn the silver cup, so the strip shows the same cup as the dialog.
    data::user->_blz_data[BD_EASY].n_wins = 10;
    const auto blitz = Build<CBlitzTopPanel>("BlitzTopPanel");
    blitz->StartBlitz();
    blitz->InstantOpen();
    blitz->Update(0.016f);
    pixel = Draw({ blitz.get(), gain.get() }, "blitz_cup");
    const auto cup = pixel(512, 300);
    EXPECT_GT(cup[0] + cup[1] + cup[2], 300) << "the silver cup";

    // The extras results beside the adventure's best time, with the extras strip.
    data::user->SetGameMode(GM_EXTRAS, 0);
    data::user->_ext_level = 3;
    // The converted level counts from 1 and the chart from 0, so the record belongs at kept_as -
    // 1, the last of the entries made below.
    const std::uint32_t kept_as = data::game::common->ConverLevelIndex(3, GM_EXTRAS, GM_ADVENTURE);
    data::hiscores->_adventure.assign(kept_as, UserTime {});
    data::hiscores->_adventure[kept_as - 1].user_id.name = "Bob";
    data::hiscores->_adventure[kept_as - 1].time = 125.6f;
    const auto panel = Build<CExtrasTopPanel>("ExtrasTopPanel");
    panel->InstantOpen();
    panel->Update(0.016f);
    const auto complete = Build<CExtrasLevelCompleteDialog>("ExtrasLevelCompleteDialog");
    complete->Open(run);
    Run(*complete, 2);
    const auto box = Pages(*complete, "ID_BOX")->GetCurrentPage();
    const auto best = std::dynamic_pointer_cast<quarn::CGuiLabel>(box->FindWidget("ID_BEST_TIME_S"));
    best->GetLabel().UpdateBound();
    // 125.6 s is rounded to 126 s before it is split into 2 minutes and 6 seconds.
    EXPECT_EQ(best->GetLabel().GetFormattedText().str(), "2:06");
    pixel = Draw({ panel.get(), complete.get() }, "extras_complete");
    // The low bound only shows that something was drawn over the black here.
    const auto frame = pixel(240, 200);
    EXPECT_GT(frame[0] + frame[1] + frame[2], 30) << "the dialog's frame";
    EXPECT_EQ(Errors(), _errors);
}

TEST_F(ModePanelsContent, RunningTopPanelsAllocateNothingFrameByFrame)
{
    if (!quarn::test::AllocationWatch::supported())
        GTEST_SKIP() << "needs the sanitizer's allocation hooks";
    data::user->SetGameMode(GM_TOURNEY, 0);
    data::user->_trn_level = 1;
    UserTime rival;
    rival.user_id.name = "Bob";
    rival.time = 30.0f;
    data::hiscores->_tourney[1] = { rival, rival, rival };
    const auto tourney = Build<CTourneyTopPanel>("TourneyTopPanel");
    data::user->_blz_difficulty = BD_HARD;
    const auto blitz = Build<CBlitzTopPanel>("BlitzTopPanel");
    const auto extras = Build<CExtrasTopPanel>("ExtrasTopPanel");
    const std::vector<quarn::CGuiDialog*> panels = { tourney.get(), blitz.get(), extras.get() };
    for (quarn::CGuiDialog* panel : panels)
        panel->InstantOpen();
    // Looked up once and written directly below, so that the watched loop does no search by name
    // of its own.
    quarn::CGameValue* time = quarn::engine::values->Find("GV_LEVEL_TIME");
    ASSERT_NE(time, nullptr);
    std::uint32_t clock = 0;
    // Moves the clocks and the level time together by 16 ms a frame, so the effects and the shown
    // time stay in step.
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            clock += 16;
            SetClocks(clock);
            time->_value = quarn::core::param(static_cast<float>(clock) / 1000.0f);
            for (quarn::CGuiDialog* panel : panels)
                panel->Update(0.016f);
        }
    };
    // Lets the panels make their first-use allocations before the watch begins.
    frames(30);
    _media.played.reserve(64); // the test's own record of the sounds
    quarn::test::AllocationWatch watch;
    // 4230 frames of 16 ms end at 67.68 s, past the rivals' 30 s and the gold limit of 65 s.
    frames(4200); // past the record and the first medal change
    EXPECT_EQ(watch.largest(), 0u);
    // Shows that the medal really changed to silver while the allocations were being watched.
    EXPECT_EQ(tourney->GetMedal(), 1);
}

} // namespace
