/*
 * Checks a button group built from XML: where it places its items, how it hands out keys, limits
 * their number, keeps one selection and reports it. Make builds a group whose glyph kind comes
 * from the fixture's fake cache and attaches it to a container, which then holds the items as
 * widgets too. The tests act on the group or on its buttons, then compare positions, keys, the
 * receiver's recorded calls and the log. The last test builds its group directly, with neither a
 * kind nor a container.
 */
#include "controls_rig.h"
#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_glyph.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

class ButtonGroup : public ::testing::Test {
protected:
    void SetUp() override
    {
        kinds.glyphs["radio"].mode = button_radio;
        kinds.glyphs["radio"].normal_sprite = "radio";
        kinds.glyphs["radio"].pressed_sprite = "radio_on";
        for (const char* caption : { "a", "b", "c", "d", "x" })
            rig.locale.AddString(caption, caption);
    }
    // The attributes are pasted into the opening tag and the items become its children, so a test
    // can add max_items or select_always to the common position and step.
    std::shared_ptr<CGuiButtonGroup> Make(const std::string& attributes, const std::string& items = "")
    {
        auto group = std::make_shared<CGuiButtonGroup>(
            Xml("<Control type='BUTTONGROUP' id='G' glyph_kind='radio' step='0 60' left='10' top='20' "
                    + attributes + ">" + items + "</Control>",
                "Control"),
            &rig.heard);
        group->AttachToContainer(&dialog);
        return group;
    }
    std::vector<float> Tops(const CGuiButtonGroup& group) const
    {
        std::vector<float> tops;
        for (const CGuiButtonGroup::Item& item : group.GetItems())
            tops.push_back(item.button->GetTop());
        return tops;
    }

    ControlsRig rig;
    FakeGuiCache kinds;
    // The slot is given a pointer to kinds, so kinds is declared before it and, members being
    // destroyed in reverse order, outlives it.
    ScopedSlot<engine::rm::layer, IGuiCache> _kinds_slot { engine::rm::gui_cache, &kinds };
    TestContainer dialog { rig.journal, "dialog" };
};

TEST_F(ButtonGroup, ItemsFollowEachOtherByTheStepAndKeysAreNeverReused)
{
    auto group = Make("", "<Item caption='a'/><Item caption='b'/><Item caption='c'/>");
    // An item's top is the group's 20 plus 60 for each place before it.
    EXPECT_EQ(Tops(*group), (std::vector<float> { 20, 80, 140 }));
    EXPECT_EQ(dialog.GetWidgets().size(), 4u) << "the items are the group's siblings";
    ASSERT_TRUE(group->RemoveItem(1));
    EXPECT_EQ(Tops(*group), (std::vector<float> { 20, 80 })) << "the gap closes";
    // The constructor gave out keys 0 to 2, so the next is 3 although only two items are left.
    // RemoveItem takes a key, not an index: key 1 fails below even though an item stands at index
    // 1.
    EXPECT_EQ(group->InsertItem("d"), 3ul);
    EXPECT_FALSE(group->RemoveItem(1));
    EXPECT_TRUE(rig.log.Contains("ButtonGroup 'G': remove item - key(1) does not exist."));
}

TEST_F(ButtonGroup, MaxItemsLimitsTheItems)
{
    const struct {
        const char* max_items;
        std::size_t items;
        // With room left the next key follows the three used; a full group inserts nothing and
        // returns no_key.
        unsigned long next_key;
    } cases[] = { { "", 3, 3 }, { "max_items='0'", 0, CGuiButtonGroup::no_key },
        { "max_items='2'", 2, CGuiButtonGroup::no_key } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max_items);
        auto group = Make(c.max_items, "<Item caption='a'/><Item caption='b'/><Item caption='c'/>");
        EXPECT_EQ(group->GetItems().size(), c.items);
        EXPECT_EQ(group->InsertItem("x"), c.next_key);
        // The dialog is shared by all rows, so this group leaves it before the next row attaches
        // another with the same id.
        group->DetachFromContainer();
    }
    // This comes from the row with max_items 2: three items given, two kept, one ignored.
    EXPECT_TRUE(rig.log.Contains("number of items (3) is greater than max_items (2). 1 items ignored"));
}

TEST_F(ButtonGroup, APressedRadioItemIsSelectedAndTheOtherReleased)
{
    auto group = Make("", "<Item caption='a'/><Item caption='b'/>");
    AGuiBaseButton& first = *group->GetItems()[0].button;
    AGuiBaseButton& second = *group->GetItems()[1].button;
    // The buttons stand at 10,20 and 10,80, so each press happens with the pointer 5 units inside
    // its button.
    rig.PointAt(15, 25);
    first.Press(true, false);
    EXPECT_EQ(group->GetSelectedItemCaption(), "a");
    rig.PointAt(15, 85);
    second.Press(true, false);
    EXPECT_EQ(group->GetSelectedItemKey(), 1ul);
    EXPECT_EQ(first.GetBtnState(), button_normal);
    EXPECT_EQ(second.GetBtnState(), button_pressed);
    // Releasing the first button makes no call of its own; the receiver hears only the two
    // selections.
    EXPECT_EQ(rig.heard.calls, (std::vector<std::string> { "Select 0 'a'", "Select 1 'b'" }));
}

TEST_F(ButtonGroup, SelectionAndRemovalTellTheReceiver)
{
    const struct {
        const char* name;
        const char* attributes;
        const char* select;
        // The key to remove; 99 stands for no removal.
        unsigned long remove;
        std::vector<std::string> calls;
        long selected;
    } cases[] = {
        { "select_always selects the first item at once", "select_always='true'", "", 99, { "Select 0 'a'" },
            0 },
        { "removing the selected last item with select_always selects the first", "select_always='true'", "c",
            2, { "Select 0 'a'", "Select 2 'c'", "Select 0 'a'" }, 0 },
        { "removing the selected item without select_always: nothing selected, and told so", "", "b", 1,
            { "Select 1 'b'", "Select -1 ''" }, -1 },
        { "removing an item above the selection reports it under its new place", "", "c", 0,
            { "Select 2 'c'", "Select 2 'c'" }, 2 },
        { "selecting the selected item again says nothing", "", "a", 99, { "Select 0 'a'" }, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before Make, because with select_always the group reports its first selection
        // while it is being made, and because the previous row's clean-up can leave a call behind.
        rig.heard.Clear();
        auto group = Make(c.attributes, "<Item caption='a'/><Item caption='b'/><Item caption='c'/>");
        if (*c.select)
            group->SelectItem(c.select);
        // The second call is tied to the word "again" in the row's name. Keep that word when
        // renaming the row: without the repeat the row would still pass, but would no longer test
        // it.
        if (std::string(c.name).find("again") != std::string::npos)
            group->SelectItem(c.select);
        if (c.remove != 99)
            group->RemoveItem(c.remove);
        EXPECT_EQ(rig.heard.calls, c.calls);
        EXPECT_EQ(static_cast<long>(group->GetSelectedItemKey()), c.selected);
        // Done after the checks, since removing the items of a group with a selection adds a call
        // of its own.
        group->RemoveAll();
        group->DetachFromContainer();
    }
}

TEST_F(ButtonGroup, RemoveAllWithASelectionTellsOnce)
{
    auto group = Make("", "<Item caption='a'/><Item caption='b'/>");
    group->SelectItem("b");
    rig.heard.Clear();
    group->RemoveAll();
    EXPECT_EQ(rig.heard.calls, (std::vector<std::string> { "Select -1 ''" }));
    // The one widget left is the group itself.
    EXPECT_EQ(dialog.GetWidgets().size(), 1u);
    EXPECT_FALSE(group->SelectItem("a"));
    EXPECT_TRUE(rig.log.Contains("select item - caption(a) does not exist, selection ignored."));
}

TEST_F(ButtonGroup, MovingTheGroupMovesPlacedItemsThatStayAfterARemoval)
{
    auto group = Make("", "<Item caption='a'/><Item caption='b' left='300' top='5'/><Item caption='c'/>");
    // The group goes from left 10 to 110, so the placed item b goes along by 100, from 300 to 400;
    // the tops do not change.
    group->MoveTo(110.0f, 20.0f);
    ASSERT_TRUE(group->RemoveItem(0));
    EXPECT_EQ(group->GetItems()[0].button->GetLeft(), 400.0f);
    EXPECT_EQ(group->GetItems()[0].button->GetTop(), 5.0f);
    // The step counts from the item before, not from the group: 5 + 60 = 65.
    EXPECT_EQ(group->GetItems()[1].button->GetTop(), 65.0f) << "the automatic item follows the placed one";
    // A copy brings its own items, placed where the source's stand.
    const auto copy = std::dynamic_pointer_cast<CGuiButtonGroup>(group->Clone());
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->GetItems().size(), 2u);
    EXPECT_NE(copy->GetItems()[0].button, group->GetItems()[0].button);
    EXPECT_EQ(copy->GetItems()[0].button->GetLeft(), 400.0f);
    // The copy keeps b's key 1 rather than numbering its items afresh from 0.
    EXPECT_EQ(copy->GetItems()[0].key, group->GetItems()[0].key);
}

TEST_F(ButtonGroup, WithoutAKindItIsLoggedAndEmpty)
{
    auto group = std::make_shared<CGuiButtonGroup>(
        Xml("<Control type='BUTTONGROUP' id='G'><Item caption='a'/></Control>", "Control"), &rig.heard);
    // The constructor itself logs this, and the item in the XML is dropped.
    EXPECT_TRUE(rig.log.Contains("ButtonGroup 'G': button kind is not set. Control ignored."));
    EXPECT_TRUE(group->GetItems().empty());
}

} // namespace
} // namespace quarn::test
