/*
 * Feeds small XML documents to the loader of the construction shop and checks what the resulting
 * CEpochsDepot holds and answers. Text goes from the fixture's Load into the rig's files, then
 * through CreateEpochsData into the global data::shop::epochs, which the tests query. The answers
 * also depend on the global player: the epoch index picks the current list, and the resources
 * decide what can be researched or bought. Refused content is seen through the messages in
 * GameRig::asserts(), which the table-driven load tests clear before each case. A player must
 * therefore exist before the depot is asked about prices or the current list.
 */
#include "game_rig.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// A construction of the id with a move puzzle, its plan access and its price.
std::string Construction(const std::string& id, const std::string& access = "", const std::string& price = "")
{
    // The grid of 2 by 2 is given outright, so a document without def_puzzle_parts still loads
    // these constructions without a message. The access text lands inside PlanAccess beside the
    // puzzle, so it must be Resource elements, as the price must be.
    return "<Construction id=\"" + id + "\"><PlanAccess><Puzzle type=\"move\" parts=\"2 2\"/>" + access
        + "</PlanAccess><Price>" + price + "</Price></Construction>";
}

// Four constructions is the number an epoch must have, with ids made from the prefix: "b" gives b0
// to b3. Using one prefix twice in a document therefore makes a clash of ids, which the refusal
// test relies on.
std::string Epoch(const std::string& prefix)
{
    return "<Epoch>" + Construction(prefix + "0") + Construction(prefix + "1") + Construction(prefix + "2")
        + Construction(prefix + "3") + "</Epoch>";
}

// Two epochs and three game-complete constructions; the first epoch's
// constructions ask for money and stuff, the game-complete ones for a price
// that is never charged.
const std::string k_epochs = "<Epochs def_puzzle_parts=\"3 2\">"
                             "<Epoch title=\"first\">"
    + Construction("hut") // nothing asked
    + Construction("well", R"(<Resource type="1" amount="500"/>)", R"(<Resource type="1" amount="300"/>)")
    + Construction("mill", R"(<Resource type="1" amount="100"/><Resource type="2" amount="50"/>)",
        R"(<Resource type="2" amount="40"/><Resource type="2" amount="90"/>)")
    + Construction("field", "", R"(<Resource type="3" amount="10"/>)") + "</Epoch>" + Epoch("b")
    + "<GameComplete>"
    + Construction("palace", R"(<Resource type="1" amount="9999"/>)", R"(<Resource type="1" amount="9999"/>)")
    + Construction("monument") + Construction("garden") + "</GameComplete></Epochs>";

// Holds the rig and a player in adventure mode. The test framework builds a new fixture for every
// test, so money or an epoch index set in one test is set up again for the next; within a test
// they carry over from row to row.
class Epochs : public ::testing::Test {
protected:
    Epochs()
    {
        // The player has to be created first, because user() dereferences data::user in the two
        // calls after it.
        data::CreateUser();
        user().StartAdventure();
        user().SetGameMode(GM_ADVENTURE, 0);
    }

    // Puts the text under the one name epochs.xml and builds the global depot from it. A later
    // call loads another document into the same global, so the tests that load in a loop take a
    // new reference each time and keep none from the case before.
    CEpochsDepot& Load(const std::string& xml)
    {
        rig.files.AddFile("epochs.xml", xml);
        data::shop::CreateEpochsData("epochs.xml");
        return *data::shop::epochs;
    }

    CUser& user() { return *data::user; }

    // As a member it is built before the constructor's body runs, so the rig is in place when the
    // player is created.
    GameRig rig;
};

TEST_F(Epochs, ReadsEveryFieldWithItsDefaults)
{
    // Construction a leaves out the puzzle's grid and two of its icons to show the fallbacks,
    // while b gives its own. The bare c and d are there to bring the epoch to four, since one with
    // fewer would be refused whole.
    const CEpochsDepot& depot = Load(R"(<Epochs def_puzzle_parts="4 3">
        <ResourceStrings><ResourceString alias="money" color="0xFF102030"/><ResourceString/></ResourceStrings>
        <Epoch title="first" music="tune">
          <Construction id="a" background="6" music="a_tune">
            <Icon no_plan="a_icon"/><Ball type="7"/>
            <PlanAccess><Puzzle sprite="pic" solved_sprite="pic_full" offset="10 5" score="150">
                <SolvedEffect><Emitter over_picture="glow" over_picture_offset="1,2"/></SolvedEffect>
              </Puzzle><Resource type="1" amount="20"/><Resource type="3"/></PlanAccess>
            <Price><Resource type="2" amount="70"/></Price>
          </Construction>
          <Construction id="b"><Icon no_plan="b0" has_plan="b1" bought="b2"/>
            <PlanAccess><Puzzle type="move" parts="2 1"/></PlanAccess></Construction>
          <Construction id="c"/><Construction id="d"/>
        </Epoch></Epochs>)");

    EXPECT_EQ(depot._def_puzzle_parts, "4 3");
    ASSERT_EQ(depot._res_strings.size(), 2u);
    EXPECT_EQ(depot._res_strings[0].alias, "money");
    // The file writes alpha, red, green, blue; the stored value has the outer two colour bytes
    // swapped and the alpha kept, so 0xFF102030 becomes 0xFF302010. An entry without a colour
    // reads as 0.
    EXPECT_EQ(depot._res_strings[0].color, 0xFF302010u) << "red and blue exchanged";
    EXPECT_EQ(depot._res_strings[1].color, 0u);

    ASSERT_EQ(depot.GetEpochsCount(), 1u);
    // The defaults differ by level: an epoch without a background gets -1, while a construction
    // without one gets 0, as b shows below.
    EXPECT_EQ(depot._epochs[0].background, -1);
    EXPECT_EQ(depot._epochs[0].music, "tune");
    const CEpochsDepot::ConstructionDesc& a = depot.GetConstructionDesc(std::string("a"));
    EXPECT_EQ(a.background, 6);
    EXPECT_EQ(a.music, "a_tune");
    // Only no_plan is given for a, and the other two states take the same icon, so a construction
    // needs just one picture to be shown in each state.
    EXPECT_EQ(a.icon_no_plan, "a_icon");
    EXPECT_EQ(a.icon_has_plan, "a_icon");
    EXPECT_EQ(a.icon_bought, "a_icon");
    EXPECT_EQ(a.ball_type, 7);
    EXPECT_EQ(a.plan_puzzle.sprite, "pic");
    EXPECT_EQ(a.plan_puzzle.solved_sprite, "pic_full");
    EXPECT_EQ(a.plan_puzzle.offset.x, 10.0f);
    // The puzzle's offset is written with a blank and the emitter's with a comma; both forms must
    // go on reading as two numbers.
    EXPECT_EQ(a.plan_puzzle.offset.y, 5.0f);
    EXPECT_EQ(a.plan_puzzle.parts.width, 4) << "the default grid";
    EXPECT_EQ(a.plan_puzzle.parts.height, 3);
    EXPECT_EQ(a.plan_puzzle.score, 150);
    EXPECT_EQ(a.plan_puzzle.over_picture, "glow");
    EXPECT_EQ(a.plan_puzzle.over_picture_offset.y, 2.0f);
    ASSERT_EQ(a.plan_access.size(), 2u);
    EXPECT_EQ(a.plan_access[1].type, 3);
    // A resource without an amount stays in the list as a credit of 0 instead of being dropped,
    // which is why the size above is 2.
    EXPECT_EQ(a.plan_access[1].amount, 0);
    ASSERT_EQ(a.price.size(), 1u);
    EXPECT_EQ(a.price[0].amount, 70);

    const CEpochsDepot::ConstructionDesc& b = depot.GetConstructionDesc(std::string("b"));
    EXPECT_EQ(b.background, 0);
    EXPECT_EQ(b.icon_has_plan, "b1");
    EXPECT_EQ(b.icon_bought, "b2");
    EXPECT_EQ(b.plan_puzzle.parts.width, 2);
    EXPECT_TRUE(b.price.empty());
    // Constructions c and d have no puzzle at all, and that is no error: nothing is logged for
    // them.
    EXPECT_TRUE(GameRig::asserts().empty());
}

TEST_F(Epochs, CountsEveryConstructionAndFindsThemById)
{
    const CEpochsDepot& depot = Load(k_epochs);
    // Four in the first epoch, four in the second and three game-complete ones: the count covers
    // both kinds of list.
    EXPECT_EQ(depot._constructions_count, 11u);
    const struct {
        const char* id;
        const char* found; // empty: the empty record
    } cases[] = {
        { "mill", "mill" },
        { "b3", "b3" },
        { "garden", "garden" },
        { "Mill", "" },
        { "", "" },
        { "nowhere", "" },
    };
    // The lookup does not depend on the player's epoch: with the player still in the first one, b3
    // of the second and garden of the game-complete list are found. It is exact about case, so
    // "Mill" finds nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CEpochsDepot::ConstructionDesc& desc = depot.GetConstructionDesc(std::string(c.id));
        EXPECT_EQ(desc.id, c.found);
        if (c.found[0] == '\0') {
            // The address is compared too, as an empty id alone would not show that the shared
            // empty record was returned.
            EXPECT_EQ(&desc, &CEpochsDepot::EmptyConstructionDesc);
        }
    }
}

// Content that the shop could not run on is refused at load with a logged
// error, and what remains is safe to play.
TEST_F(Epochs, RefusesContentTheShopCannotRun)
{
    // A fault in an epoch costs the whole epoch, while the epochs around it stay. In the
    // game-complete list only the clashing entry goes: of g, a2 and g, the a2 repeats an id of the
    // epoch and the second g repeats the first, so one is left and the count is 4 + 1 = 5.
    const struct {
        const char* name;
        std::string xml;
        std::uint32_t epochs;
        std::uint32_t constructions;
        const char* logged; // empty: nothing logged
    } cases[] = {
        { "four constructions", "<Epochs>" + Epoch("a") + "</Epochs>", 1, 4, "" },
        { "three constructions",
            "<Epochs>" + Epoch("a") + "<Epoch>" + Construction("x") + Construction("y") + Construction("z")
                + "</Epoch></Epochs>",
            1, 4, "has 3 constructions instead of 4" },
        { "five constructions",
            "<Epochs><Epoch>" + Construction("v") + Construction("w") + Construction("x") + Construction("y")
                + Construction("z") + "</Epoch>" + Epoch("a") + "</Epochs>",
            1, 4, "has 5 constructions instead of 4" },
        { "no constructions", "<Epochs><Epoch/>" + Epoch("a") + "</Epochs>", 1, 4, "has 0 constructions" },
        { "an id twice in an epoch",
            "<Epochs><Epoch>" + Construction("x") + Construction("y") + Construction("x") + Construction("z")
                + "</Epoch></Epochs>",
            0, 0, "\"x\" is used twice" },
        { "an id of an earlier epoch", "<Epochs>" + Epoch("a") + Epoch("a") + "</Epochs>", 1, 4,
            "\"a0\" is used twice" },
        { "an id twice in the game-complete list",
            "<Epochs>" + Epoch("a") + "<GameComplete>" + Construction("g") + Construction("a2")
                + Construction("g") + "</GameComplete></Epochs>",
            1, 5, "is used twice" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages are shared by the whole rig class and pile up, so without this an error of
        // the case before would fail the rows that expect silence.
        GameRig::asserts().clear();
        const CEpochsDepot& depot = Load(c.xml);
        EXPECT_EQ(depot.GetEpochsCount(), c.epochs);
        EXPECT_EQ(depot._constructions_count, c.constructions);
        if (c.logged[0] == '\0') {
            EXPECT_TRUE(GameRig::asserts().empty());
        } else {
            EXPECT_TRUE(GameRig::Asserted(c.logged));
        }
        // Whatever was refused, an epoch that is kept has exactly the fixed number of
        // constructions. The row that ends with no epochs passes here without a check, and the
        // count above covers it.
        for (const CEpochsDepot::EpochDesc& epoch : depot._epochs)
            EXPECT_EQ(epoch.constructions.size(), CEpochsDepot::k_epoch_constructions);
    }
}

// No plan dialog may open a puzzle it cannot build or deal: an unknown kind is
// played as the move puzzle, and a move puzzle gets a grid of two cells or more.
TEST_F(Epochs, GivesEveryPlanAPuzzleThatCanBeDealt)
{
    // The grid is settled in steps. The puzzle's own parts are used if they can be dealt, as 2 by
    // 2 is for "Move"; otherwise the document's default is taken, so "1 1" becomes 3 by 2; and if
    // that will not do either, as with "1 1" or "7", the grid is 2 by 1. A missing type stays
    // empty and is not reported, while an unknown one is renamed to move with a message.
    const struct {
        const char* def_parts;
        const char* puzzle; // the Puzzle element, or none
        const char* type;
        int columns;
        int rows;
        bool logged;
    } cases[] = {
        { "3 2", R"(<Puzzle type="move" parts="2 1"/>)", "move", 2, 1, false },
        { "3 2", R"(<Puzzle parts="1 2"/>)", "", 1, 2, false },
        { "3 2", R"(<Puzzle type="cards"><Cards><Card/></Cards></Puzzle>)", "cards", 3, 2, false },
        { "3 2", R"(<Puzzle type="search"><Items><Disappears><Disappear/></Disappears></Items></Puzzle>)",
            "search", 3, 2, false },
        { "3 2", R"(<Puzzle type="Move" parts="2 2"/>)", "move", 2, 2, true },
        { "3 2", R"(<Puzzle type="riddle" parts="1 1"/>)", "move", 3, 2, true },
        { "3 2", R"(<Puzzle type="move" parts="1 1"/>)", "move", 3, 2, true },
        { "3 2", R"(<Puzzle type="move" parts="0 5"/>)", "move", 3, 2, true },
        { "3 2", R"(<Puzzle type="move" parts="-2 -3"/>)", "move", 3, 2, true },
        { "3 2", R"(<Puzzle type="move" parts="100000 100000"/>)", "move", 3, 2, true },
        { "1 1", R"(<Puzzle type="move"/>)", "move", 2, 1, true },
        { "7", R"(<Puzzle type="move"/>)", "move", 2, 1, true },
        { "3 2", "", "", 3, 2, false }, // no puzzle at all: the default one
        { "3 2", R"(<Puzzle type="jigsaw" parts="1 1"/>)", "jigsaw", 1, 1, false }, // its own Part's rules
    };
    struct Expected {
        const char* puzzle;
        int score;
    };
    // A negative score is raised to 0 with a message and a positive one is kept silently. The row
    // that expects 0 is the negative one, so the score also tells whether the message is due.
    for (const Expected& c :
        { Expected { R"(<Puzzle score="-40"/>)", 0 }, Expected { R"(<Puzzle score="40"/>)", 40 } }) {
        SCOPED_TRACE(c.puzzle);
        GameRig::asserts().clear();
        // A lone construction goes into the game-complete list, because an epoch of one would be
        // refused before its puzzle could be looked at.
        const CEpochsDepot& depot
            = Load(std::string("<Epochs><GameComplete><Construction id=\"x\"><PlanAccess>") + c.puzzle
                + "</PlanAccess></Construction></GameComplete></Epochs>");
        EXPECT_EQ(depot.GetConstructionDesc(std::string("x")).plan_puzzle.score, c.score);
        EXPECT_EQ(GameRig::Asserted("negative puzzle score"), c.score == 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.puzzle);
        GameRig::asserts().clear();
        const std::string one
            = std::string("<Construction id=\"x\"><PlanAccess>") + c.puzzle + "</PlanAccess></Construction>";
        const CEpochsDepot& depot = Load(std::string("<Epochs def_puzzle_parts=\"") + c.def_parts
            + "\"><GameComplete>" + one + "</GameComplete></Epochs>");
        const PuzzleDesc& plan = depot.GetConstructionDesc(std::string("x")).plan_puzzle;
        EXPECT_EQ(plan.type, c.type);
        EXPECT_EQ(plan.parts.width, c.columns);
        EXPECT_EQ(plan.parts.height, c.rows);
        // Here the whole log counts, so a row marked false also proves that nothing else in its
        // document was complained about.
        EXPECT_EQ(!GameRig::asserts().empty(), c.logged);
    }
}

// A kind that would read past its items or never end is refused at load and
// played as the move puzzle on the default grid, its picture kept.
TEST_F(Epochs, RefusesPuzzlesTheirKindCouldNotDealOrFinish)
{
    // Each kind has its own condition. Cards need an even number of cells to pair up: 4 by 3 gives
    // 12, 3 by 3 gives 9. The circle angles that are kept divide a full turn evenly, 360 / 22.5
    // being 16 and 360 / 180 being 2, while 360 / 70 is about 5.14. A search needs at least as
    // many items as stages, so two items serve 2 stages but not 3.
    const struct {
        const char* puzzle;
        bool refused;
    } cases[] = {
        { R"(<Puzzle type="cards" parts="4 3"><Cards><Card/></Cards></Puzzle>)", false },
        { R"(<Puzzle type="cards" parts="3 3"><Cards><Card/></Cards></Puzzle>)", true }, // odd
        { R"(<Puzzle type="cards" parts="4 3"/>)", true }, // no card faces
        { R"(<Puzzle type="cards" parts="0 3"><Cards><Card/></Cards></Puzzle>)", false }, // finishes at once
        { R"(<Puzzle type="circles"><Circles min_angle="30"><Item/></Circles></Puzzle>)", false },
        { R"(<Puzzle type="circles"><Circles min_angle="180"><Item/></Circles></Puzzle>)", false },
        { R"(<Puzzle type="circles"><Circles min_angle="22.5"><Item/></Circles></Puzzle>)", false },
        { R"(<Puzzle type="circles"><Circles><Item/></Circles></Puzzle>)", false }, // the default 30
        { R"(<Puzzle type="circles"><Circles min_angle="0"/></Puzzle>)", true },
        { R"(<Puzzle type="circles"><Circles min_angle="-30"/></Puzzle>)", true },
        { R"(<Puzzle type="circles"><Circles min_angle="181"/></Puzzle>)", true },
        { R"(<Puzzle type="circles"><Circles min_angle="360"/></Puzzle>)", true },
        { R"(<Puzzle type="circles"><Circles min_angle="70"/></Puzzle>)", true }, // never back to 0
        { R"(<Puzzle type="circles"><Circles min_angle="nan"/></Puzzle>)", true },
        { R"(<Puzzle type="search" stages="2"><Items><Item/><Item/><Disappears><Disappear/></Disappears></Items></Puzzle>)",
            false },
        { R"(<Puzzle type="search" stages="3"><Items><Item/><Item/><Disappears><Disappear/></Disappears></Items></Puzzle>)",
            true }, // fewer items than stages
        { R"(<Puzzle type="search" stages="1"><Items><Item/></Items></Puzzle>)",
            true }, // nothing to vanish with
        { R"(<Puzzle type="jigsaw"/>)", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.puzzle);
        GameRig::asserts().clear();
        std::string puzzle = c.puzzle;
        // The first blank is the one after the element's name, so the pictures are added as its
        // first attributes: <Puzzle type="cards" turns into <Puzzle sprite="pic"
        // solved_sprite="pic_full" type="cards". Rows must keep a blank there.
        puzzle.insert(puzzle.find(' '), R"( sprite="pic" solved_sprite="pic_full")");
        const CEpochsDepot& depot
            = Load(R"(<Epochs def_puzzle_parts="3 2"><GameComplete><Construction id="x"><PlanAccess>)"
                + puzzle + "</PlanAccess></Construction></GameComplete></Epochs>");
        const PuzzleDesc& plan = depot.GetConstructionDesc(std::string("x")).plan_puzzle;
        EXPECT_EQ(GameRig::Asserted("a move puzzle is used"), c.refused);
        // No row asks for a move puzzle itself, so finding one means the kind was replaced.
        EXPECT_EQ(plan.IsMove(), c.refused);
        EXPECT_EQ(plan.sprite, "pic");
        if (c.refused) {
            // The refused puzzle's own grid is not reused: the cards of 3 by 3 end up on the
            // default 3 by 2.
            EXPECT_EQ(plan.parts.width, 3);
            EXPECT_EQ(plan.parts.height, 2);
        }
    }
}

TEST_F(Epochs, PlansAndPricesAskForTheCurrentEpochsAmounts)
{
    CEpochsDepot& depot = Load(k_epochs);
    // Plan and price are judged apart, and each credit by itself. The mill's price lists 40 and 90
    // stuff: with 50 the second is not met, and with 90 both are, although together they make 130.
    // The amount reported is that of the first credit, 40. The field asks for 10 food, which no
    // row gives the player, so 1000 of the others does not help.
    const struct {
        int money;
        int stuff;
        std::uint32_t index;
        bool plan_avail;
        int plan_money;
        int plan_stuff;
        bool avail;
        int price_stuff;
    } cases[] = {
        { 0, 0, 0, true, 0, 0, true, 0 }, // nothing asked: open at once
        { 299, 0, 1, false, 500, 0, false, 0 },
        { 499, 0, 1, false, 500, 0, true, 0 }, // the price is met before the plan
        { 500, 0, 1, true, 500, 0, true, 0 }, // exactly enough
        { 100, 49, 2, false, 100, 50, false, 40 },
        { 100, 50, 2, true, 100, 50, false,
            40 }, // two stuff credits: the first is reported, both are checked
        { 100, 90, 2, true, 100, 50, true, 40 }, { 1000, 1000, 3, true, 0, 0, false, 0 }, // food is asked
        { 1000, 1000, 9, true, 0, 0, true, 0 }, // past the list: the empty record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            testing::Message() << "construction " << c.index << " money " << c.money << " stuff " << c.stuff);
        // IncreaseResource takes a difference, so the wanted amount less the present one sets it
        // exactly. Going from the row with 500 money to the one with 100 adds -400.
        user().IncreaseResource(RT_MONEY, c.money - user().GetResource(RT_MONEY));
        user().IncreaseResource(RT_STUFF, c.stuff - user().GetResource(RT_STUFF));
        EXPECT_EQ(depot.IsPlanAvail(c.index), c.plan_avail);
        EXPECT_EQ(depot.GetPlanResAmount(c.index, RT_MONEY), c.plan_money);
        EXPECT_EQ(depot.GetPlanResAmount(c.index, RT_STUFF), c.plan_stuff);
        EXPECT_EQ(depot.IsConstructionAvail(c.index), c.avail);
        EXPECT_EQ(depot.GetConstructionResAmount(c.index, RT_STUFF), c.price_stuff);
    }
    // Researching takes nothing away.
    EXPECT_EQ(user().GetResource(RT_MONEY), 1000);
}

// Once every epoch is built the list is the game-complete one, and every amount
// answers 0: those constructions cost nothing, whatever the file says.
TEST_F(Epochs, GameCompleteConstructionsCostNothing)
{
    CEpochsDepot& depot = Load(k_epochs);
    // The epochs are indexed 0 and 1, so 2 is the first index past them and switches the depot to
    // the game-complete list.
    user()._i_epoch = 2;
    ASSERT_TRUE(user().IsBuiltAllEpochs());
    ASSERT_EQ(depot.GetConstructionId(0), "palace");
    ASSERT_EQ(depot.GetConstructionDesc(0u).price.size(), 1u) << "the file gives a price";
    for (std::uint32_t index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        // The palace asks 9999 money for its plan and again for its price, and the test gives the
        // player none, so a yes here cannot come from having enough.
        EXPECT_TRUE(depot.IsPlanAvail(index));
        EXPECT_TRUE(depot.IsConstructionAvail(index));
        for (ResourceType type = RT_NONE; type <= RT_SCORE; ++type) {
            EXPECT_EQ(depot.GetPlanResAmount(index, type), 0);
            EXPECT_EQ(depot.GetConstructionResAmount(index, type), 0);
        }
    }
    EXPECT_FALSE(depot.IsAnyConstructionBuyable()) << "the panel offers nothing past the epochs";
}

TEST_F(Epochs, TheCurrentListAndItsNumbersFollowThePlayersEpoch)
{
    // Numbers run on through the whole file: 0 to 3 for the first epoch, 4 to 7 for the second and
    // 8 to 10 for the game-complete list. An index far past the last epoch, such as 5, gives the
    // same list and numbers as 2.
    const CEpochsDepot& depot = Load(k_epochs);
    const struct {
        std::uint32_t epoch;
        std::uint32_t count;
        const char* first;
        const char* last;
        std::uint32_t first_number;
    } cases[] = {
        { 0, 4, "hut", "field", 0 },
        { 1, 4, "b0", "b3", 4 },
        // The game-complete list follows on after the last epoch's numbers.
        { 2, 3, "palace", "garden", 8 },
        { 5, 3, "palace", "garden", 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epoch);
        user()._i_epoch = c.epoch;
        ASSERT_EQ(depot.GetConstructionsCount(), c.count);
        EXPECT_EQ(depot.GetConstructionId(0), c.first);
        EXPECT_EQ(depot.GetConstructionId(c.count - 1), c.last);
        // One past the end answers with an empty id, in the epochs and in the game-complete list
        // alike.
        EXPECT_EQ(depot.GetConstructionId(c.count), "");
        EXPECT_EQ(depot.GetConstructionNumber(0), c.first_number);
        EXPECT_EQ(depot.GetConstructionNumber(c.count - 1), c.first_number + c.count - 1);
    }
}

TEST_F(Epochs, AnyConstructionBuyableSkipsTheBoughtOnes)
{
    CEpochsDepot& depot = Load(k_epochs);
    // With the hut bought and 300 money the well counts as buyable although its plan asks for 500,
    // so the answer goes by the price alone. Once the well is bought too, the mill still wants
    // stuff and the field food, and nothing is left to offer.
    const struct {
        int money;
        std::vector<const char*> bought;
        bool buyable;
    } cases[] = {
        { 0, {}, true }, // the hut is free
        { 0, { "hut" }, false },
        { 300, { "hut" }, true }, // the well
        { 300, { "hut", "well" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "money " << c.money << " bought " << c.bought.size());
        // Purchases are stored in the player's city and would last into the next row, so they are
        // cleared before the row's own are marked.
        user()._city.constructions.clear();
        for (const char* id : c.bought)
            user().MarkConstructionBought(id);
        user().IncreaseResource(RT_MONEY, c.money - user().GetResource(RT_MONEY));
        EXPECT_EQ(depot.IsAnyConstructionBuyable(), c.buyable);
    }
}

TEST_F(Epochs, NoFileGivesNoEpochs)
{
    // The name was never added to the rig's files. A depot is made all the same, with empty lists,
    // so callers may use data::shop::epochs without a file; with no epochs to build, a new player
    // already counts as past them all.
    data::shop::CreateEpochsData("missing.xml");
    ASSERT_TRUE(data::shop::epochs.avail());
    EXPECT_EQ(data::shop::epochs->GetEpochsCount(), 0u);
    EXPECT_EQ(data::shop::epochs->_constructions_count, 0u);
    EXPECT_TRUE(user().IsBuiltAllEpochs());
    EXPECT_EQ(data::shop::epochs->GetConstructionsCount(), 0u);
}

TEST_F(Epochs, TheChipResourceNamesItsTypesString)
{
    rig.files.AddFile("balls.xml", R"(<Balls><Ball type="1"/>
        <Ball type="7"><ResCredit type="2" amount="5"/></Ball><Ball type="8"><ResCredit type="6" amount="5"/></Ball></Balls>)");
    // The colour is found in three steps: the construction's ball type leads to a chip in this
    // table, the chip's credit gives a resource type, and the type picks the string, counted from
    // 1. For "stuff" that is ball 7, resource 2 and the second string. The chips must be loaded
    // before the depot is asked.
    data::game::CreateChipsData("balls.xml");
    CEpochsDepot& depot = Load(R"(<Epochs><ResourceStrings>
        <ResourceString alias="a" color="0xFF0000FF"/><ResourceString alias="b" color="0xFF00FF00"/>
        <ResourceString alias="c" color="0x80FF0000"/></ResourceStrings>
        <GameComplete><Construction id="plain"><Ball type="1"/></Construction>
          <Construction id="stuff"><Ball type="7"/></Construction>
          <Construction id="far"><Ball type="8"/></Construction>
          <Construction id="none"><Ball type="99"/></Construction></GameComplete></Epochs>)");
    // The expected colours have red and blue exchanged, so the last string's 0x80FF0000 is
    // 0x800000FF here, while the green one looks the same either way.
    const struct {
        const char* id;
        std::uint32_t color; // 1 untouched
    } cases[] = {
        { "plain", 0x800000FFu }, // resource 0: the last entry
        { "stuff", 0xFF00FF00u }, { "far", 0x800000FFu }, // beyond the table: the last entry
        { "none", 1u }, // no such chip
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::string sprite = "untouched";
        core::ustring name;
        // No string yields the value 1, so finding it afterwards means the call wrote nothing. The
        // sprite starts with a marker too, and both must be left alone or written together.
        std::uint32_t color = 1;
        depot.GetConstructionChipResource(c.id, sprite, name, color);
        EXPECT_EQ(color, c.color);
        EXPECT_EQ(sprite == "untouched", c.color == 1u);
    }
}

} // namespace
} // namespace quarn::test
