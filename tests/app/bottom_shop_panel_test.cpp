// The shop's bottom panel: slot states, click results, the help shown while a
// slot is held (amounts, tints, blinking indicators) and the next-level glare.
#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/objects/label.h"
#include "shop_rig.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Slot 0 asks money 500 and stuff 20 for its plan and money 300 and food 50
// for itself; slots 1 to 3 ask nothing for their plans and money 100 each.
const char* const k_epochs = R"(<Epochs><Epoch>
    <Construction id="a"><Icon no_plan="panel"/>
      <PlanAccess><Resource type="1" amount="500"/><Resource type="2" amount="20"/></PlanAccess>
      <Price><Resource type="1" amount="300"/><Resource type="3" amount="50"/></Price></Construction>
    <Construction id="b"><Price><Resource type="1" amount="100"/></Price></Construction>
    <Construction id="c"><Price><Resource type="1" amount="100"/></Price></Construction>
    <Construction id="d"><Price><Resource type="1" amount="100"/></Price></Construction>
  </Epoch></Epochs>)";

// The rows, icon and mark of each slot, side by side.
std::string PanelXml()
{
    std::string slots;
    for (int i = 0; i < 4; ++i) {
        const std::string n = std::to_string(i);
        // This piece closes the quote of the id before it and leaves the quote of top open for the
        // number after it. For slot 2 the icon becomes id="ID_ICON_2" left="400" top="0", so
        // whatever is appended next has to begin with the number and a closing quote.
        const std::string left = "\" left=\"" + std::to_string(i * 200) + "\" top=\"";
        slots += R"(<Control type="LABEL" id="ID_PLAN_NA_)" + n + left
            + R"(0" string="shop_plan_opens" style="text" width="190" height="40"/>)";
        for (const char* image : { "ID_BUY_B_", "ID_ICON_" }) {
            slots += std::string(R"(<Control type="IMAGE" id=")") + image + n + left
                + R"(0" sprite="panel" width="40" height="40"/>)";
        }
        // These buttons lie on top of one another at the same place. That works because a slot
        // shows one row at a time, chosen by its state.
        for (const char* button : { "ID_GET_PLAN_", "ID_BUY_NA_", "ID_BUY_" })
            slots += std::string(R"(<Control type="BUTTON" kind="0" id=")") + button + n + left + "50\"/>";
        slots += R"(<Control type="GLYPH" kind="0" id="ID_MARK_)" + n + left + "300\"/>";
    }
    return R"(<BottomShopPanel><Settings no_resource_color="0xFF123456"/>)" + slots + R"(
    <Control type="BUTTON" id="ID_NEXT_LEVEL" kind="0" left="900" top="0"/>
    <Control type="EMITTER" id="ID_NEXL_LEVEL_GLARE" emitter="sparkle" left="900" top="20"/>
  </BottomShopPanel>)";
}

// The plan help shows all four amounts; the construction help has no stuff
// label and keeps its labels in the pages of "ID_BOX".
const char* const k_plan_help = R"(<Dialog>
    <Control type="PAGECONTROL" id="ID_PAGES"><Page id="a"/><Page id="b"/></Control>
    <Control type="LABEL" id="ID_RESOURCE1" string="indicator_count" style="text" left="0" top="0"/>
    <Control type="LABEL" id="ID_RESOURCE2" string="indicator_count" style="text" left="0" top="30"/>
    <Control type="LABEL" id="ID_RESOURCE3" string="indicator_count" style="text" left="0" top="60"/>
    <Control type="LABEL" id="ID_RESOURCE4" string="indicator_count" style="text" left="0" top="90"/>
  </Dialog>)";
const char* const k_construction_help = R"(<Dialog>
    <Control type="PAGECONTROL" id="ID_BOX"><Page id="box">
      <Control type="LABEL" id="ID_RESOURCE1" string="indicator_count" style="text" left="0" top="0"/>
      <Control type="LABEL" id="ID_RESOURCE3" string="indicator_count" style="text" left="0" top="60"/>
    </Page></Control>
  </Dialog>)";

const char* const k_top_panel = R"(<GameTopPanel id="ID_TOP">
    <Settings><NoResourceBlink period="0.4" count="2"/></Settings>
    <Control type="INDICATOR" id="ID_RESOURCE_1" kind="0" value="GV_RESOURCE_1" left="100" top="10"/>
    <Control type="INDICATOR" id="ID_RESOURCE_2" kind="0" value="GV_RESOURCE_2" left="250" top="10"/>
    <Control type="INDICATOR" id="ID_RESOURCE_3" kind="0" value="GV_RESOURCE_3" left="400" top="10"/>
    <Control type="INDICATOR" id="ID_RESOURCE_4" kind="0" value="GV_RESOURCE_4" left="550" top="10"/>
    <Control type="IMAGE" id="ID_LIFE_DANGER" sprite="sparkle" left="700" top="10"/>
    <Control type="EMITTER" id="ID_ADD_LIFE" emitter="sparkle" left="720" top="30"/>
    <Control type="BUTTON" id="ID_TROPHY_ROOM" kind="0" left="780" top="0"/>
    <Control type="IMAGE" id="ID_TROPHY_ROOM_NA" sprite="icon_star" left="780" top="0"/>
  </GameTopPanel>)";

// The panel is built over real epoch data with two help dialogs and a top panel. The fixture keeps
// its own pointers to them, so a test can tell which help is shown by comparing pointers and can
// read the labels and blinking that the panel changed.
class BottomShopPanel : public quarn::test::ShopEngine {
protected:
    void SetUp() override
    {
        ShopEngine::SetUp();
        // The epochs and the player's epoch index are set before the panel is built, so that its
        // four slots have the four constructions above to stand for.
        data::shop::CreateEpochsData(Node(k_epochs, "Epochs"));
        data::user->_i_epoch = 0;
        // The delays in the tests count from this zero: a help left at once is due to hide at 20,
        // and the first glare is due at 10000.
        SetClocks(0);
        plan_help
            = std::make_shared<quarn::CGuiDialogEx>(Node(k_plan_help, "Dialog"), nullptr, quarn::view_closed);
        construction_help = std::make_shared<quarn::CGuiDialogEx>(
            Node(k_construction_help, "Dialog"), nullptr, quarn::view_closed);
        top_panel = std::make_shared<CAdventureTopPanel>(Node(k_top_panel, "GameTopPanel"), nullptr);
        top_panel->InstantOpen();
        panel = std::make_shared<CBottomShopPanel>(
            Node(PanelXml(), "BottomShopPanel"), plan_help, construction_help, top_panel);
    }
    void TearDown() override
    {
        // The panel has to go while the engine is still up. Left to the fixture's destructor, it
        // would be destroyed after the base class had already torn the engine down.
        panel.reset();
        ShopEngine::TearDown();
    }

    std::vector<int> States() const
    {
        std::vector<int> states;
        for (int slot = 0; slot < CBottomShopPanel::k_slots; ++slot)
            states.push_back(panel->GetSlotState(slot));
        return states;
    }
    bool Shown(const std::string& id) const { return !panel->GetWidget(id)->IsClosed(); }
    // The pointer is borrowed from the panel and is passed straight to its handlers, so a test can
    // send an event to a control without simulating the mouse, even when that control's row is
    // hidden.
    quarn::CGuiControl* Control(const std::string& id) const
    {
        return panel->GetWidget<quarn::CGuiControl>(id).get();
    }
    // One number for each resource in the order money, stuff, food and the fourth, with 1 for one
    // that is blinking. { 0, 1, 0, 0 } therefore means that stuff alone blinks.
    static std::vector<int> Blinks()
    {
        std::vector<int> views;
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            views.push_back(data::user->GetResourceViewState(type));
        return views;
    }
    // The labels of the plan help are found directly in the dialog. Those of the construction help
    // sit inside page 0 of "ID_BOX", where the first search does not reach, so the second lookup
    // is for that dialog. The reference stays valid as long as the dialog lives.
    static quarn::CLabel& Label(quarn::CGuiDialogEx& dialog, const char* id)
    {
        if (auto label = dialog.FindWidget(id))
            return std::dynamic_pointer_cast<quarn::CGuiLabel>(label)->GetLabel();
        auto box = dialog.GetWidget<quarn::CGuiPageControl>("ID_BOX");
        return box->GetPage(0)->GetWidget<quarn::CGuiLabel>(id)->GetLabel();
    }
    int MarkState(int slot) const
    {
        return panel->GetWidget<quarn::AGuiBaseButton>("ID_MARK_" + std::to_string(slot))->GetBtnState();
    }
    // Killing the emitter after reading it makes a glare count once. Without that, a glare still
    // burning from an earlier step would be taken for a new one. The id must be spelled exactly as
    // in PanelXml.
    bool GlaredAndReset()
    {
        const auto glare = panel->GetWidget<quarn::CGuiEmitter>("ID_NEXL_LEVEL_GLARE");
        const bool alive = glare->IsAlive();
        glare->Kill();
        return alive;
    }

    std::shared_ptr<quarn::CGuiDialogEx> plan_help;
    std::shared_ptr<quarn::CGuiDialogEx> construction_help;
    std::shared_ptr<CAdventureTopPanel> top_panel;
    std::shared_ptr<CBottomShopPanel> panel;
};

TEST_F(BottomShopPanel, EachSlotShowsTheRowOfItsState)
{
    // The states are 0 plan closed, 1 plan can be taken, 2 not enough, 3 can be built and 4
    // bought. With plans b and c researched, 99 money leaves both at 2 because the price is 100;
    // with 100 money b moves to 3, while c, now bought, shows 4 whatever the money.
    const struct {
        const char* name;
        int money;
        std::vector<const char*> researched;
        std::vector<const char*> bought;
        std::vector<int> states;
    } cases[] = {
        { "nothing held", 0, {}, {}, { 0, 1, 1, 1 } },
        { "the threshold of the first", 500, {}, {}, { 0, 1, 1, 1 } }, // stuff is lacking
        { "plans researched", 99, { "b", "c" }, {}, { 0, 2, 2, 1 } },
        { "affordable", 100, { "b", "c" }, { "c" }, { 0, 3, 4, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Researched and bought marks stay with the player, so without this a case would inherit
        // those of the case before it.
        data::user->_city.constructions.clear();
        for (const char* id : c.researched)
            data::user->MarkConstructionPlanReseached(id);
        for (const char* id : c.bought)
            data::user->MarkConstructionBought(id);
        SetAmount(RT_MONEY, c.money);
        panel->UpdateButtons();
        EXPECT_EQ(States(), c.states);
        // The order must follow the state numbers, since the check below expects the row whose
        // index equals the state to be the one shown.
        const char* const rows[] = { "ID_PLAN_NA_", "ID_GET_PLAN_", "ID_BUY_NA_", "ID_BUY_", "ID_BUY_B_" };
        for (int slot = 0; slot < 4; ++slot) {
            for (int row = 0; row < 5; ++row)
                EXPECT_EQ(
                    Shown(rows[row] + std::to_string(slot)), row == c.states[static_cast<std::size_t>(slot)])
                    << rows[row] << slot;
        }
    }
}

// A plan closed by its threshold (as the others of an epoch close when one
// construction's price takes the player below theirs) says on its slot what
// opens it, never only that it is not open.
TEST_F(BottomShopPanel, APlanNotYetOpenSaysOnItsSlotTheAmountsThatOpenIt)
{
    SetAmount(RT_MONEY, 0);
    panel->UpdateButtons();
    ASSERT_EQ(panel->GetSlotState(0), CBottomShopPanel::SLOT_PLAN_NA);
    quarn::CLabel& label = panel->GetWidget<quarn::CGuiLabel>("ID_PLAN_NA_0")->GetLabel();
    label.UpdateBound();
    // The amounts are those of the plan, 500 and 20, and not the construction's price of 300 and
    // 50.
    EXPECT_EQ(label.GetFormattedText().str(), "Opens while you hold 500 money, 20 stuff");
}

TEST_F(BottomShopPanel, ClicksGiveTheirSlotsResults)
{
    // A result is a base plus the slot: 4 for building and 8 for taking a plan, so ID_BUY_2 gives
    // 6 and ID_GET_PLAN_3 gives 11. The next level follows at 12, and 0 means that the click
    // decided nothing.
    const struct {
        const char* id;
        int result;
    } cases[] = { { "ID_BUY_2", 6 }, { "ID_BUY_0", 4 }, { "ID_GET_PLAN_0", 8 }, { "ID_GET_PLAN_3", 11 },
        { "ID_NEXT_LEVEL", 12 }, { "ID_BUY_NA_1", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Needed for the last case above all: it expects 0 and would otherwise still see the 12 of
        // the case before.
        panel->SetResult(0);
        panel->OnControlClick(Control(c.id));
        EXPECT_EQ(panel->GetResult(), c.result);
    }
}

TEST_F(BottomShopPanel, HoldingASlotShowsWhatItNeedsAndBlinksWhatIsLacking)
{
    // Taken before any hold, since a hold may tint the label. Later checks use it to tell an
    // untouched label from a tinted one.
    const std::uint32_t loaded = Label(*plan_help, "ID_RESOURCE1").GetColor();
    // The settings write 0xFF123456. The first and last colour bytes change places on loading, 12
    // with 56, while the leading FF and the middle 34 stay.
    EXPECT_EQ(panel->GetNoResourceColor(), 0xFF563412u) << "red in the low byte";
    // The plan asks 500 money and 20 stuff, so 600 is enough and 10 is not. Food is at 0 as well
    // but is not part of the plan, so it must not blink.
    SetAmount(RT_MONEY, 600);
    SetAmount(RT_STUFF, 10);
    SetAmount(RT_FOOD, 0);
    panel->OnControlMouseHold(Control("ID_MARK_0"));
    ASSERT_EQ(panel->GetHelpDialog(), plan_help);
    EXPECT_EQ(panel->GetHeldIndex(), 0);
    EXPECT_EQ(MarkState(0), quarn::button_hover);
    EXPECT_EQ(Label(*plan_help, "ID_RESOURCE1").GetColor(), loaded);
    EXPECT_EQ(Label(*plan_help, "ID_RESOURCE2").GetColor(), 0xFF563412u);
    EXPECT_EQ(Blinks(), (std::vector<int> { 0, 1, 0, 0 })) << "stuff only";

    // Once researched the price shows, in the construction help, whose stuff
    // label is missing: food still blinks food, not stuff.
    data::user->MarkConstructionPlanReseached("a");
    // Stuff is still blinking from the first hold. It is stopped here so that the next check sees
    // just what the second hold starts.
    top_panel->StopResourcesBlink();
    // The same mark now leads to the other dialog, because the slot has moved on from its plan to
    // its price of 300 money and 50 food. Money is covered by the 600 held and food is not.
    panel->OnControlMouseHold(Control("ID_MARK_0"));
    ASSERT_EQ(panel->GetHelpDialog(), construction_help);
    EXPECT_EQ(Label(*construction_help, "ID_RESOURCE3").GetColor(), 0xFF563412u);
    EXPECT_EQ(Blinks(), (std::vector<int> { 0, 0, 1, 0 }));

    // Leaving hides it at least 20 ms later.
    panel->OnControlMouseLeave(Control("ID_MARK_0"));
    // The pointer left at clock 0. At 19 the help must still stand and at 20 it must be gone, so
    // the limit itself already counts as late enough. The hiding happens in Update, not in the
    // leave event.
    SetClocks(19);
    panel->Update(0.016f);
    EXPECT_EQ(panel->GetHeldIndex(), 0);
    SetClocks(20);
    panel->Update(0.016f);
    EXPECT_EQ(panel->GetHeldIndex(), -1);
    EXPECT_EQ(panel->GetHelpDialog(), nullptr);
    EXPECT_EQ(MarkState(0), quarn::button_normal);
}

// A hold works from a row's button as well as from the mark. No leave event comes between the two
// holds, so the panel itself has to put the mark of slot 1 back to normal.
TEST_F(BottomShopPanel, HoldingAnotherSlotMovesTheHelpAndBoughtSlotsShowNone)
{
    panel->OnControlMouseHold(Control("ID_BUY_NA_1"));
    EXPECT_EQ(panel->GetHeldIndex(), 1);
    panel->OnControlMouseHold(Control("ID_MARK_3"));
    EXPECT_EQ(panel->GetHeldIndex(), 3);
    EXPECT_EQ(MarkState(1), quarn::button_normal);
    EXPECT_EQ(MarkState(3), quarn::button_hover);

    data::user->MarkConstructionBought("c");
    // The hold is ignored and does not clear what is shown: the help of slot 3 stays, just as it
    // does for the next-level button, which belongs to no slot.
    panel->OnControlMouseHold(Control("ID_MARK_2"));
    EXPECT_EQ(panel->GetHeldIndex(), 3) << "a bought slot has no help";
    panel->OnControlMouseHold(Control("ID_NEXT_LEVEL"));
    EXPECT_EQ(panel->GetHeldIndex(), 3);
    // A click that sets a result closes the help at once.
    panel->OnControlClick(Control("ID_NEXT_LEVEL"));
    // Neither the clock nor a frame moves after the click, so this closing does not go through the
    // 20 ms delay used for leaving.
    EXPECT_TRUE(panel->GetHelpDialog()->IsClosed());
}

// "Not enough" buys nothing: pointing at it or clicking it shows the price with
// no hold; pointing at any other button shows nothing.
TEST_F(BottomShopPanel, NotEnoughShowsThePriceOnAPointOrAClick)
{
    data::user->MarkConstructionPlanReseached("b");
    SetAmount(RT_MONEY, 0);
    // The steps follow one another on the same panel. Slot 1 is researched and costs 100 with no
    // money held, so it stands at "Not enough" throughout.
    const struct {
        const char* what;
        std::function<void()> act;
        int shown; // the slot whose help shows; -1 none
    } steps[] = {
        { "pointing at another button", [&] { panel->OnControlMouseEnter(Control("ID_NEXT_LEVEL")); }, -1 },
        { "pointing at Not enough", [&] { panel->OnControlMouseEnter(Control("ID_BUY_NA_1")); }, 1 },
        { "leaving it",
            [&] {
                // The help has to be gone before the next step, otherwise the click would find it
                // already open and prove nothing. The clock was at 0, so 20 is the earliest time
                // that hides it.
                panel->OnControlMouseLeave(Control("ID_BUY_NA_1"));
                SetClocks(20);
                panel->Update(0.016f);
            },
            -1 },
        { "clicking it", [&] { panel->OnControlClick(Control("ID_BUY_NA_1")); }, 1 },
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(panel->GetHeldIndex(), s.shown);
        if (s.shown >= 0) {
            ASSERT_EQ(panel->GetHelpDialog(), construction_help);
            // Clicking "Not enough" opens the price but leaves the result at 0, unlike a click on
            // "Build".
            EXPECT_EQ(panel->GetResult(), 0) << "nothing bought";
            EXPECT_EQ(Label(*construction_help, "ID_RESOURCE1").GetColor(), 0xFF563412u)
                << "the price it lacks";
        }
    }
}

// An affordable construction's price shows when the pointer reaches "Build",
// before the click that pays it.
TEST_F(BottomShopPanel, BuildShowsThePriceItWillPayBeforeTheClick)
{
    data::user->MarkConstructionPlanReseached("b");
    // More than the price of 100 on purpose, so the label check below can tell the price from the
    // amount held.
    SetAmount(RT_MONEY, 150);
    panel->UpdateButtons();
    ASSERT_EQ(panel->GetSlotState(1), CBottomShopPanel::SLOT_BUY);
    const std::uint32_t loaded = Label(*construction_help, "ID_RESOURCE1").GetColor();
    panel->OnControlMouseEnter(Control("ID_BUY_1"));
    EXPECT_EQ(panel->GetHeldIndex(), 1);
    ASSERT_EQ(panel->GetHelpDialog(), construction_help);
    quarn::CLabel& money = Label(*construction_help, "ID_RESOURCE1");
    money.UpdateBound();
    EXPECT_EQ(money.GetFormattedText().str(), "100") << "the price";
    EXPECT_EQ(money.GetColor(), loaded) << "held, so not tinted";
    EXPECT_EQ(panel->GetResult(), 0) << "nothing paid yet";
    EXPECT_EQ(data::user->GetResource(RT_MONEY), 150);

    panel->OnControlClick(Control("ID_BUY_1"));
    // The base 4 for building plus slot 1.
    EXPECT_EQ(panel->GetResult(), 5);
    EXPECT_TRUE(construction_help->IsClosed()) << "the click closes the price";
}

TEST_F(BottomShopPanel, TheNextLevelGlaresWhileNothingCanBeDone)
{
    // Every plan researched and nothing affordable.
    for (const char* id : { "a", "b", "c", "d" })
        data::user->MarkConstructionPlanReseached(id);
    SetAmount(RT_MONEY, 0);
    // Reopened once the plans and the money are in place and while the clock is still 0, the
    // moment from which the times below are counted.
    panel->InstantClose();
    panel->InstantOpen();
    // The period is 10000, but the click at 20500 brings the next glare forward to 21500, and the
    // one after it is then due at 31500. The pause at 25000 leaves 6500 of that to run, so
    // resuming at 40000 puts it at 46500.
    const struct {
        const char* step; // "frame", "click", "pause", "resume"
        std::uint32_t clock;
        bool glare;
    } steps[] = {
        { "frame", 0, false }, // found nothing: a full period from now
        { "frame", 9999, false }, { "frame", 10000, true }, { "frame", 19999, false },
        { "frame", 20000, true }, { "click", 20500, false }, // a buy click: the next glare one second later
        { "frame", 20500, false }, { "frame", 21500, true }, { "pause", 25000, false },
        { "frame", 40000, false }, { "resume", 40000, false }, { "frame", 46499, false },
        { "frame", 46500, true }, // ten seconds of counting, the pause left out
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.step << " " << s.clock);
        SetClocks(s.clock);
        // Made a std::string so that the comparisons below look at the text; two plain character
        // pointers would be compared by address.
        const std::string step = s.step;
        if (step == "click")
            panel->OnControlClick(Control("ID_BUY_0"));
        else if (step == "pause")
            panel->AllowNextLevelGlare(false);
        else if (step == "resume")
            panel->AllowNextLevelGlare(true);
        else
            panel->Update(0.016f);
        EXPECT_EQ(GlaredAndReset(), s.glare);
    }
    // Something to research again: no glare is scheduled.
    data::user->_city.constructions.clear();
    // With the marks cleared, slots 1 to 3 offer their plans for nothing, so there is something to
    // do. Both times lie beyond 56500, when the next glare would have been due, and a full period
    // passes between them.
    SetClocks(60000);
    panel->Update(0.016f);
    SetClocks(90000);
    panel->Update(0.016f);
    EXPECT_FALSE(GlaredAndReset());
}

} // namespace
