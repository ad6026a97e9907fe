// The plan build dialog: its countdown to the skip button, what each way of
// leaving pays and reports, the score label and the particle file it loads.
#include "quarn/core/random.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/objects/emitter.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/observers.h"
#include "scoped_slot.h"
#include "scripted_keyboard.h"
#include "shop_rig.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/puzzles/circles_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/move_puzzle_widget.h"
#include "velmora/widgets/sound_theme.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the plan build dialog over a small set of constructions and checks when its buttons show,
// what it pays and reports, and which puzzle and particle file it loads. The helpers here write
// the XML for the constructions and the dialog; the fixture builds the dialog from them and moves
// it by hand. A test opens a construction with OpenFor, solves it with the mouse or the skip
// button, lets frames run until the puzzle finishes, then leaves and reads the result. Time passes
// only when a test sets the clock, and the score and the recorded events are shared state that
// tests reset between rows.
std::string Construction(const std::string& id, const std::string& puzzle)
{
    return "<Construction id=\"" + id + "\"><PlanAccess>" + puzzle + "</PlanAccess></Construction>";
}

// One epoch of four; the game-complete plan is of a kind this build lacks.
const std::string k_epochs = "<Epochs><Epoch>"
    + Construction(
        "a", R"(<Puzzle type="move" sprite="panel" solved_sprite="panel" parts="2 1" score="150"/>)")
    + Construction("b", R"(<Puzzle sprite="panel" parts="3 1" score="0"/>)") + Construction("c", "")
    + Construction("d", "") + "</Epoch><GameComplete>"
    + Construction("g", R"(<Puzzle type="circles" sprite="panel" parts="2 1"/>)")
    + "</GameComplete></Epochs>";

// The argument is a whole attribute, such as skip_time="2.5", pasted into the opening tag; an
// empty string leaves the attribute out.
std::string Dialog(const std::string& skip_time)
{
    // page_move is the second page, so index 1 shows that the puzzle's info_page was followed and
    // not just the first page left open.
    return "<PlanBuildDialog " + skip_time + R"(>
    <ScoreEmitterLabel alias="label" sound="chime" offset="0 -10" first_digit_offset="30 0" next_digit_offset="20 0">
      <DigitEmitters digit0="d0" digit1="d1" digit2="d2" digit3="d3" digit4="d4" digit5="d5" digit6="d6"
        digit7="d7" digit8="d8" digit9="d9"/>
    </ScoreEmitterLabel>
    <Control type="BUTTON" id="ID_OK" kind="0" left="0" top="0"/>
    <Control type="BUTTON" id="ID_BACK" kind="0" left="0" top="60"/>
    <Control type="BUTTON" id="ID_SOLVE_MINIGAME" kind="0" left="0" top="120"/>
    <Control type="PROGRESSBAR" id="ID_SOLVE_MINIGAME_PROGRESS" kind="0" left="0" top="180"/>
    <Control type="LABEL" id="ID_SOLVE_MINIGAME_LABEL" string="indicator_count" style="text" left="0" top="240"/>
    <Control type="PAGECONTROL" id="ID_INFO_PAGES">
      <Page id="page_other"/><Page id="page_move"/>
    </Control>
    <MovePuzzle left="300" top="100" info_page="page_move">
      <Movement duration="0.2"/>
    </MovePuzzle>
  </PlanBuildDialog>)";
}

class PlanBuildDialog : public quarn::test::ShopEngine {
protected:
    void SetUp() override
    {
        ShopEngine::SetUp();
        data::shop::CreateEpochsData(Node(k_epochs, "Epochs"));
        data::user->_i_epoch = 0;
        Make(R"(skip_time="2.5")");
    }
    // The dialog is a member and would otherwise be destroyed after the engine has been torn down,
    // so it is released first.
    void TearDown() override
    {
        dialog.reset();
        ShopEngine::TearDown();
    }

    void Make(const std::string& skip_time)
    {
        dialog = std::make_shared<CPlanBuildDialog>(Node(Dialog(skip_time), "PlanBuildDialog"), &theme);
    }
    // The clock is set before the opening because the countdown runs from there, and the fixed
    // seed makes random choices repeat from run to run. Events recorded up to the end of the
    // opening are dropped, so a test sees only what follows.
    void OpenFor(std::uint32_t index, std::uint32_t clock = 0)
    {
        SetClocks(clock);
        quarn::core::random_seed(3);
        dialog->SetConstructionIdx(index);
        dialog->InstantOpen();
        ios.calls.clear();
    }
    bool Shown(const char* id) const { return !dialog->GetWidget(id)->IsClosed(); }
    // Calls the dialog's handler directly, without the mouse, so it also reaches a button that is
    // hidden. The back test needs this to show that the dialog itself refuses.
    void Click(const char* id) { dialog->OnControlClick(dialog->GetWidget<quarn::CGuiControl>(id).get()); }
    // The clock and dt are separate: the countdown follows the clock, so a test can jump seconds
    // ahead in one frame with the small default dt.
    void Frame(std::uint32_t clock, float dt = 0.05f)
    {
        SetClocks(clock);
        dialog->Update(dt);
    }
    // Needs an opened dialog with a move puzzle; for another kind of puzzle the cast to a
    // reference throws std::bad_cast.
    CMovePuzzleWidget& Puzzle() const { return dynamic_cast<CMovePuzzleWidget&>(*dialog->GetPuzzle()); }
    // The player swaps the two tiles of a 2 x 1 puzzle with the mouse.
    void SolveByHand()
    {
        // Clicks the centre of one cell and then of the other. Each click takes three calls of
        // ProcessMouse: pointer over the cell, button down, button up.
        for (const int cell : { 0, 1 }) {
            const quarn::core::point2<float> centre = Puzzle().CellCentre(cell);
            mouse.MoveTo(static_cast<int>(centre.x), static_cast<int>(centre.y));
            Puzzle().ProcessMouse(0.0f);
            mouse.Press();
            Puzzle().ProcessMouse(0.0f);
            mouse.Next();
            mouse.Release();
            Puzzle().ProcessMouse(0.0f);
            mouse.Next();
        }
    }
    // Frames until the puzzle has finished, at most ten seconds.
    void RunToFinish(std::uint32_t clock)
    {
        // 200 frames of 50 ms make the ten seconds, in step with the default dt of 0.05. Reaching
        // the limit is no failure here, so the caller's own checks have to notice an unfinished
        // puzzle.
        for (int frame = 0; frame < 200 && dialog->GetPuzzle()->GetState() != APuzzleWidget::STATE_FINISHED;
             ++frame)
            Frame(clock += 50);
    }

    // The dialog holds a pointer to this; declared first, it is destroyed last.
    CSoundTheme theme;
    std::shared_ptr<CPlanBuildDialog> dialog;
};

TEST_F(PlanBuildDialog, TheCountdownOffersTheSkipButtonWhenItEnds)
{
    const auto progress = dialog->GetWidget<quarn::CGuiProgressBar>("ID_SOLVE_MINIGAME_PROGRESS");
    // The attribute is in seconds and the bar in milliseconds: 2.5 becomes 2500.
    EXPECT_EQ(progress->GetMax(), 2500.0f);
    OpenFor(0, 1000);
    // Opened at 1000, the countdown ends at 3500. At 3499 only 2499 ms have passed and the bar
    // still shows; at 3500 the button takes its place and keeps it.
    const struct {
        std::uint32_t clock;
        bool counting;
    } steps[] = { { 1000, true }, { 3499, true }, { 3500, false }, { 9000, false } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.clock);
        Frame(s.clock);
        EXPECT_EQ(Shown("ID_SOLVE_MINIGAME_PROGRESS"), s.counting);
        EXPECT_EQ(Shown("ID_SOLVE_MINIGAME_LABEL"), s.counting);
        EXPECT_EQ(Shown("ID_SOLVE_MINIGAME"), !s.counting);
        EXPECT_FALSE(Shown("ID_OK"));
    }
    // Without a skip time the button is offered in the first frame.
    Make("");
    OpenFor(0, 1000);
    // Opening alone does not show the button; the first Update does, even with the clock still at
    // 1000.
    EXPECT_FALSE(Shown("ID_SOLVE_MINIGAME"));
    Frame(1000);
    EXPECT_TRUE(Shown("ID_SOLVE_MINIGAME"));
}

TEST_F(PlanBuildDialog, APuzzleSolvedBeforeTheCountdownEndsNeverOffersTheSkip)
{
    OpenFor(0, 0);
    EXPECT_EQ(dialog->GetWidget<quarn::CGuiPageControl>("ID_INFO_PAGES")->GetPageIndex(), 1u)
        << "the puzzle's page";
    SolveByHand();
    // No frame has run since the opening, so the dialog reacts to the solved puzzle during the
    // mouse handling and not in its next Update.
    EXPECT_TRUE(Shown("ID_OK"));
    EXPECT_FALSE(Shown("ID_SOLVE_MINIGAME_PROGRESS"));
    Frame(5000);
    EXPECT_FALSE(Shown("ID_SOLVE_MINIGAME"));
    EXPECT_TRUE(Shown("ID_OK"));
}

TEST_F(PlanBuildDialog, EachWayOfLeavingPaysAndReportsItsOwn)
{
    const struct {
        const char* name;
        bool by_hand; // else the skip button
        const char* leave; // a button, or "cheat"
        int result;
        int score;
        std::vector<std::string> events;
    } cases[] = {
        { "solved by hand", true, "ID_OK", 2, 150, { "Minigame finished Skipped=No constr_id=a" } },
        { "skipped", false, "ID_OK", 2, 0,
            { "Minigame skipped constr_id=a", "Minigame finished Skipped=Yes constr_id=a" } },
        { "the cheat key", true, "cheat", 2, 150, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog and the player are reused for each row, so a score left here would be added
        // to the next one.
        SetAmount(RT_SCORE, 0);
        OpenFor(0, 0);
        if (c.by_hand) {
            SolveByHand();
        } else {
            Frame(2500);
            Click("ID_SOLVE_MINIGAME");
            Click("ID_SOLVE_MINIGAME"); // a second press does nothing
        }
        RunToFinish(2500);
        EXPECT_EQ(dialog->GetPuzzle()->IsAutoSolved(), !c.by_hand);
        // Cleared after the skip button was pressed, yet the skipped row still expects "Minigame
        // skipped": both of its events are reported on leaving, not on the press.
        ios.calls.clear();
        if (std::string(c.leave) == "cheat")
            quarn::engine::observers->Broadcast(1001, quarn::core::param(67));
        else
            Click(c.leave);
        EXPECT_EQ(dialog->GetResult(), c.result);
        EXPECT_EQ(ios.calls, c.events);
        // Puts the result back so that the next row cannot pass on this row's value. The score is
        // read only after the close.
        dialog->SetResult(0);
        dialog->InstantClose();
        EXPECT_EQ(data::user->GetResource(RT_SCORE), c.score);
    }
}

// Back, by its button or the back key, leaves an unsolved puzzle; once the
// puzzle is solved only the way on is offered, so a solved plan is never
// thrown away. The next open offers back again.
TEST_F(PlanBuildDialog, BackLeavesOnlyAnUnsolvedPuzzle)
{
    enum class Solve { no, by_hand, skipped };
    const struct {
        const char* name;
        Solve solve;
        bool by_key; // else the button
        bool back_shown;
        int result;
    } cases[] = {
        { "unsolved, the button", Solve::no, false, true, 1 },
        { "unsolved, the key", Solve::no, true, true, 1 },
        { "solved by hand, the button", Solve::by_hand, false, false, 0 },
        { "solved by hand, the key", Solve::by_hand, true, false, 0 },
        { "skipped, the button", Solve::skipped, false, false, 0 },
    };
    // Declared before the slot that points to it, so it is still alive when the slot is destroyed.
    quarn::test::ScriptedKeyboard keyboard;
    const quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IKeyboard> keys(
        quarn::kernel::keyboard, &keyboard);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetAmount(RT_SCORE, 0);
        OpenFor(0, 0);
        EXPECT_TRUE(Shown("ID_BACK")) << "every open offers back";
        if (c.solve == Solve::by_hand) {
            SolveByHand();
        } else if (c.solve == Solve::skipped) {
            Frame(2500);
            Click("ID_SOLVE_MINIGAME");
        }
        if (c.solve != Solve::no)
            RunToFinish(2500);
        EXPECT_EQ(Shown("ID_BACK"), c.back_shown);
        if (c.by_key) {
            keyboard.Press(1);
            // The key is only noticed in an Update, so one frame has to run. The clock of 20000
            // lies beyond the 12500 that RunToFinish can reach from 2500, so time never runs
            // backwards.
            Frame(20000);
            keyboard.Next();
        } else {
            Click("ID_BACK");
        }
        EXPECT_EQ(dialog->GetResult(), c.result);
        // Back was refused and the dialog is still waiting, so the row leaves by the way on; that
        // is how the hand-solved rows come to be paid.
        if (c.result == 0)
            Click("ID_OK");
        const int paid = c.solve == Solve::by_hand ? 150 : 0;
        dialog->SetResult(0);
        dialog->InstantClose();
        EXPECT_EQ(data::user->GetResource(RT_SCORE), paid) << "a plan left unsolved pays nothing";
    }
}

TEST_F(PlanBuildDialog, TheScoreLabelIsCentredOnThePuzzleWhateverTheDigits)
{
    OpenFor(0, 0);
    SolveByHand();
    RunToFinish(0);
    const APuzzleWidget& puzzle = *dialog->GetPuzzle();
    const float centre_x = puzzle.GetLeft() + puzzle.GetWidth() / 2.0f;
    const float centre_y = puzzle.GetTop() + puzzle.GetHeight() / 2.0f - 10.0f;
    const auto& emitters = puzzle.GetEmitters();
    // Guards the subtraction below, which would wrap round on an unsigned size under 4. The four
    // are the label and the digits 1, 5 and 0.
    ASSERT_GE(emitters.size(), 4u);
    // 150: the label 45 left of the centre, the digits 30, 50 and 70 right of it.
    const std::size_t first = emitters.size() - 4;
    // 45 is half of 90, which is 30 to the first digit plus 20 for each of three digits. Adding
    // 30, 50 and 70 to -45 gives -15, 5 and 25.
    const float expected[] = { -45.0f, -15.0f, 5.0f, 25.0f };
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(emitters[first + k]->GetX(), centre_x + expected[k]);
        EXPECT_FLOAT_EQ(emitters[first + k]->GetY(), centre_y);
    }
    const std::size_t before = emitters.size();
    dialog->ShowScoreEmitter(0);
    EXPECT_EQ(dialog->GetPuzzle()->GetEmitters().size(), before + 2) << "the label and one digit 0";
    // A negative score adds two emitters just as 0 does; showing the 40 would add three.
    dialog->ShowScoreEmitter(-40);
    EXPECT_EQ(dialog->GetPuzzle()->GetEmitters().size(), before + 4) << "never a minus sign";
}

TEST_F(PlanBuildDialog, EachOpenLoadsItsConstructionsParticlesAndAFreshPuzzle)
{
    OpenFor(1, 0);
    EXPECT_EQ(dialog->GetParticleFile(), "settings/particles_constr_1.xml");
    // Holding the pointer keeps the first puzzle alive after the dialog lets it go. Its container
    // can then be checked, and the new puzzle cannot land at the same address and compare equal.
    const std::shared_ptr<APuzzleWidget> first = dialog->GetPuzzle();
    dialog->InstantClose();
    OpenFor(0, 0);
    EXPECT_EQ(dialog->GetParticleFile(), "settings/particles_constr_0.xml");
    EXPECT_NE(dialog->GetPuzzle(), first);
    EXPECT_EQ(first->GetContainer(), nullptr) << "the first puzzle is detached";
    EXPECT_EQ(dialog->GetCurConstructionId(), "a");
    dialog->InstantClose();

    // The game-complete list numbers on past the epochs; a kind is played as
    // its own widget.
    data::user->_i_epoch = 1;
    // Epoch 1 is past the only epoch, so index 0 now picks from the game-complete list. Its number
    // is the four constructions of the epoch plus 0, which gives file 4 and id g.
    OpenFor(0, 0);
    EXPECT_EQ(dialog->GetParticleFile(), "settings/particles_constr_4.xml");
    EXPECT_EQ(dialog->GetCurConstructionId(), "g");
    EXPECT_NE(std::dynamic_pointer_cast<CCirclesPuzzleWidget>(dialog->GetPuzzle()), nullptr);
}

} // namespace
