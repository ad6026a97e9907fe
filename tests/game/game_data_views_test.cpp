/*
 * Loads one XML description of the board's objects into the chips view and checks how its elements
 * turn into entries looked up by type and state. Each entry tells whether the file described it
 * and holds its sprites, size, emitter and sound. The fixture fills the global table before each
 * test body, and the tests read it through views(). A lookup without a result still returns a
 * usable reference, so the tests also check which empty entry comes back.
 */
#include "game_rig.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_views.h"

#include <gtest/gtest.h>

namespace quarn::test {
namespace {

// Each odd element serves one rule: a state name in lower case, DEAD given twice, a Ball known
// only by id, one with both id and type, one with neither, type 1 listed again, and a Tile among
// the Balls.
const char* const k_views = R"(<Balls>
    <Ball type="1" default_sprite="one" size="40, 30">
      <State name="DEFAULT"/>
      <State name="SELECT" emitter="sparks" expl_alias="boom"><Sprite alias="a"/><Sprite/><Sound alias="ding"/><Sound alias="dong"/></State>
      <State name="default"><Sprite alias="lower case"/></State>
      <State name="DEAD"><Sprite alias="first"/></State>
      <State name="DEAD"><Sprite alias="second"/></State>
    </Ball>
    <Ball id="2"><State name="MOVE"/></Ball>
    <Ball id="3" type="4"><State name="STOP"/></Ball>
    <Ball><State name="DEFAULT"/></Ball>
    <Ball type="1"><State name="GLOW"/></Ball>
    <Tile type="9"><State name="DEFAULT"/></Tile>
  </Balls>)";

class Views : public ::testing::Test {
protected:
    Views()
    {
        // The rig is a member and so is ready before this body runs, although it is declared
        // further down. The file must be registered before the view is created from it.
        rig.files.AddFile("views.xml", k_views);
        data::game::CreateChipsViewData("views.xml");
    }

    const CFieldObjectsDepot& views() { return *data::game::chips_view; }

    GameRig rig;
};

// Type 1 shows how sprites are chosen. DEFAULT lists none and gets default_sprite; SELECT lists
// two, and the one without an alias still counts as an empty string. The lower-case state is not
// recognised, otherwise "lower case" would have replaced "one".
TEST_F(Views, StatesReadFromTheFile)
{
    const FieldObjectDesc& normal = views().GetFieldObject(1, FOS_DEFAULT);
    EXPECT_TRUE(normal.valid);
    EXPECT_EQ(normal.sprites, (std::vector<std::string> { "one" })) << "no Sprite: the default sprite";
    EXPECT_FLOAT_EQ(normal.size.width, 40.0f);
    EXPECT_FLOAT_EQ(normal.size.height, 30.0f);

    const FieldObjectDesc& selected = views().GetFieldObject(1, FOS_SELECT);
    EXPECT_EQ(selected.sprites, (std::vector<std::string> { "a", "" })) << "Sprites replace the default";
    EXPECT_EQ(selected.emitter, "sparks");
    EXPECT_EQ(selected.explosion_alias, "boom");
    EXPECT_EQ(selected.sound, "ding") << "the first Sound";

    // When a state is given twice the later one replaces the earlier; the sprites are not
    // collected from both.
    EXPECT_EQ(views().GetFieldObject(1, FOS_DEAD).sprites, (std::vector<std::string> { "second" }));
    // A type listed again keeps its states and adds the new ones.
    EXPECT_TRUE(views().GetFieldObject(1, FOS_GLOW).valid);
}

// The key is the type attribute, or the id if there is no type. The Ball with id 3 and type 4 is
// therefore found under 4 and not under 3. States outside the table, such as FOS_NONE or 12, must
// not index into an entry.
TEST_F(Views, LookupsOutsideTheTable)
{
    const struct {
        std::uint32_t type;
        int state;
        bool valid;
        bool static_empty;
    } cases[] = {
        { 2, FOS_MOVE, true, false }, // by id
        { 4, FOS_STOP, true, false }, // type wins over id
        { 3, FOS_STOP, false, true },
        { 1, FOS_CREATE, false, false }, // a known type without that state: its own empty entry
        { 1, FOS_NONE, false, true }, { 1, 12, false, true },
        { 9, FOS_DEFAULT, false, true }, // another element name is not read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " in " << c.state);
        const FieldObjectDesc& desc = views().GetFieldObject(c.type, static_cast<FieldObjectState>(c.state));
        EXPECT_EQ(desc.valid, c.valid);
        // Comparing addresses tells the shared empty entry from a type's own unfilled one; both
        // are invalid, so valid alone could not separate them.
        EXPECT_EQ(&desc == &CFieldObjectsDepot::EmptyObjectDesc, c.static_empty);
    }
    // The three keys are 1, 2 and 4: the second Ball of type 1 joins the first, and the Tile adds
    // nothing.
    EXPECT_EQ(views()._objects.size(), 3u) << "an element with neither type nor id is skipped";
}

// Matching is case-sensitive, and an unknown or empty name gives -1. The numbers are pinned
// because they have to agree with the enum that indexes the states.
TEST_F(Views, StateNames)
{
    const struct {
        const char* name;
        int state;
    } cases[] = { { "DEFAULT", 0 }, { "FLIGHT", 4 }, { "EXPLOSION", 5 }, { "STOP", 6 }, { "SELECT", 7 },
        { "CHANGING", 11 }, { "default", -1 }, { "", -1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseFieldObjectState(c.name), c.state);
    }
}

// A path with no file behind it must still create the table, so that callers can look things up
// without checking for it first.
TEST_F(Views, AMissingFileLeavesAnEmptyTable)
{
    data::game::CreateTilesViewData("missing.xml");
    ASSERT_TRUE(data::game::tiles_view.avail());
    EXPECT_TRUE(data::game::tiles_view->_objects.empty());
    EXPECT_FALSE(data::game::tiles_view->GetFieldObject(0, FOS_DEFAULT).valid);
}

} // namespace
} // namespace quarn::test
