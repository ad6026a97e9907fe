/*
 * Drives one widget at a time through its public calls and checks two things: the state it reports
 * afterwards and the hook names it wrote to a journal, in order. The fixture holds a rig with the
 * journal, a fake mouse and a fake keyboard, and most tests set the input on the rig, call the
 * widget, then compare entries. Containers appear only where attaching or cloning needs one.
 * Journals grow within a test, so a check either expects the full list or skips the entries of
 * earlier steps. Tests that span several frames step the rig between them.
 */
#include "gui_rig.h"
#include "quarn/core/frame_due.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

class Widget : public ::testing::Test {
protected:
    // The widget is owned by a shared pointer, which attaching requires. The defaults give an open
    // widget that can take both focus and pointer, so a test names only what it changes.
    std::shared_ptr<TestWidget> Make(const std::string& name, KeyboardInputType keyboard = keyboard_focusable,
        MouseInputType mouse = mouse_input_pointer, WidgetViewState state = view_open)
    {
        return std::make_shared<TestWidget>(rig.journal, name, keyboard, mouse, state);
    }

    // GoogleTest builds a new fixture for every test, so the journal starts empty and no input
    // carries over from another test.
    GuiRig rig;
};

TEST_F(Widget, ReadsItsNodeWithADefaultForEveryAttribute)
{
    const struct {
        const char* xml;
        // The view state passed to the constructor. It stands unless the node has a visible
        // attribute: view_closed with visible='1' ends open, and view_open with visible='0' ends
        // closed.
        WidgetViewState given;
        const char* id;
        int order;
        float left, top, width, height;
        bool enabled, modal;
        MouseInputType mouse;
        float hold;
        WidgetViewState state;
    } cases[] = {
        { "<W/>", view_open, "", 0, 0, 0, 0, 0, true, false, mouse_input_pointer, 0.1f, view_open },
        { "<W/>", view_closed, "", 0, 0, 0, 0, 0, true, false, mouse_input_pointer, 0.1f, view_closed },
        { "<W visible='1'/>", view_closed, "", 0, 0, 0, 0, 0, true, false, mouse_input_pointer, 0.1f,
            view_open },
        { "<W visible='0'/>", view_open, "", 0, 0, 0, 0, 0, true, false, mouse_input_pointer, 0.1f,
            view_closed },
        { "<W id='ID_A' order='-3' left='1.5' top='2' width='30' height='40' enabled='0' modal='1'"
          " disable_mouse='1' mouse_hold_delay='0.5'/>",
            view_open, "ID_A", -3, 1.5f, 2, 30, 40, false, true, mouse_input_none, 0.5f, view_open },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        TestWidget w(rig.journal, Xml(c.xml, "W"), keyboard_focusable, mouse_input_pointer, c.given);
        EXPECT_EQ(w.GetId(), c.id);
        EXPECT_EQ(w.GetOrder(), c.order);
        EXPECT_FLOAT_EQ(w.GetLeft(), c.left);
        EXPECT_FLOAT_EQ(w.GetTop(), c.top);
        EXPECT_FLOAT_EQ(w.GetWidth(), c.width);
        EXPECT_FLOAT_EQ(w.GetHeight(), c.height);
        EXPECT_EQ(w.IsEnabled(), c.enabled);
        EXPECT_EQ(w.IsModal(), c.modal);
        // The constructor always asks for mouse_input_pointer here, so mouse_input_none in the
        // last row can come only from disable_mouse='1'.
        EXPECT_EQ(w.WantMouse(), c.mouse);
        EXPECT_FLOAT_EQ(w.GetMouseHoldDelay(), c.hold);
        EXPECT_EQ(w.GetViewState(), c.state);
    }
    // An invalid node changes nothing.
    TestWidget plain(rig.journal, CXmlNode(), keyboard_none, mouse_input_none, view_closed);
    EXPECT_EQ(plain.GetViewState(), view_closed);
}

// Open acts from closed and closing, while Close leaves an opening widget as it is. The instant
// calls also cut a transition short, and run the hook again when they do: view_opening with
// instant_open logs "w.Open". The finish calls act only on their own transition and run no hook.
TEST_F(Widget, ViewStateTable)
{
    // Each row: the state the widget starts in, whether its hooks ask for a
    // transition, the operation, then the state it ends in and the hooks it ran.
    enum Op { open, close, instant_open, instant_close, finish_opening, finish_closing };
    const struct {
        WidgetViewState from;
        bool transition;
        Op op;
        WidgetViewState to;
        std::vector<std::string> hooks;
    } cases[] = {
        { view_closed, false, open, view_open, { "w.Open" } },
        { view_closed, true, open, view_opening, { "w.Open" } },
        { view_closing, false, open, view_open, { "w.Open" } },
        { view_opening, true, open, view_opening, {} },
        { view_open, false, open, view_open, {} },
        { view_open, false, close, view_closed, { "w.Close" } },
        { view_open, true, close, view_closing, { "w.Close" } },
        { view_opening, true, close, view_opening, {} },
        { view_closed, false, close, view_closed, {} },
        { view_closed, false, instant_open, view_open, { "w.Open" } },
        { view_opening, true, instant_open, view_open, { "w.Open" } },
        { view_open, false, instant_open, view_open, {} },
        { view_open, false, instant_close, view_closed, { "w.Close" } },
        { view_closing, false, instant_close, view_closed, { "w.Close" } },
        { view_closed, false, instant_close, view_closed, {} },
        { view_opening, false, finish_opening, view_open, {} },
        { view_closed, false, finish_opening, view_closed, {} },
        { view_closing, false, finish_closing, view_closed, {} },
        { view_open, false, finish_closing, view_open, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " op " + std::to_string(c.op));
        // A journal for each row, so that the full list can be compared without the hooks of
        // earlier rows.
        Journal journal;
        TestWidget w(journal, "w", keyboard_none, mouse_input_none, c.from);
        w.opening = w.closing = c.transition;
        // Taking the request empties it. Without this, one left pending from before the operation
        // would make a row that changes nothing read as a change.
        frame_due::take();
        switch (c.op) {
        case open:
            w.Open();
            break;
        case close:
            w.Close();
            break;
        case instant_open:
            w.InstantOpen();
            break;
        case instant_close:
            w.InstantClose();
            break;
        case finish_opening:
            w.FinishOpening();
            break;
        case finish_closing:
            w.FinishClosing();
            break;
        }
        EXPECT_EQ(w.GetViewState(), c.to);
        EXPECT_EQ(journal.entries(), c.hooks);
        // Whoever waits on the view state acts on the next frame: a change asks
        // the resting loop for it, and only a change does.
        EXPECT_EQ(frame_due::take(), c.from != c.to ? 0u : frame_due::k_none);
    }
}

// Update also reports through its result whether the widget was served: false while closed, true
// once open.
TEST_F(Widget, AClosedWidgetIsNeitherUpdatedNorDrawn)
{
    auto w = Make("w", keyboard_none, mouse_input_none, view_closed);
    EXPECT_FALSE(w->Update(0.1f));
    w->Render();
    EXPECT_TRUE(rig.journal.entries().empty());
    w->InstantOpen();
    EXPECT_TRUE(w->Update(0.1f));
    w->Render();
    // Entry 0 is the "w.Open" that InstantOpen logged, so the comparison starts at 1.
    EXPECT_EQ(rig.journal.Since(1), (std::vector<std::string> { "w.Update", "w.Render" }));
}

// With the corner at 10,20 and a size of 30 by 40, the far corner is 40,60 and still counts as
// inside, while 40.01 does not.
TEST_F(Widget, HitTestIncludesTheRightAndBottomEdges)
{
    auto w = Make("w");
    w->SetPos(10, 20);
    w->SetSize(30, 40);
    const struct {
        float x, y;
        bool inside;
    } points[] = { { 10, 20, true }, { 40, 60, true }, { 40.01f, 60, false }, { 9.99f, 30, false },
        { 25, 60.5f, false } };
    for (const auto& p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(w->Contains(p.x, p.y), p.inside);
        EXPECT_EQ(w->TestMouseOver({ p.x, p.y }), p.inside);
    }
    w->InstantClose();
    // The point 10,20 was a hit before the close, so only the view state can turn it away.
    EXPECT_FALSE(w->TestMouseOver({ 10, 20 }));
}

TEST_F(Widget, MoveToGoesThroughDoMoveOnlyForANewPositionAndSetPosNever)
{
    struct Clamped : TestWidget {
        using TestWidget::TestWidget;
        int moves = 0;
        // The coordinates come by reference, and the widget lands on whatever is left in them: a
        // move to -5,7 ends at 0,7.
        bool DoMove(float& x, float&) override
        {
            ++moves;
            x = std::max(x, 0.0f);
            return true;
        }
    };
    Clamped w(rig.journal, "w");
    // A new widget already stands at 0,0, so this is no move and the hook is not asked.
    w.MoveTo(0, 0);
    EXPECT_EQ(w.moves, 0);
    w.MoveTo(-5, 7);
    EXPECT_EQ(w.moves, 1);
    EXPECT_FLOAT_EQ(w.GetLeft(), 0.0f);
    EXPECT_FLOAT_EQ(w.GetTop(), 7.0f);
    w.SetPos(100, 100);
    EXPECT_EQ(w.moves, 1);
}

// A refused GainFocus simply leaves the widget unfocused. Taking keys is not enough: keyboard_keys
// is refused even when enabled.
TEST_F(Widget, OnlyAnActiveFocusableWidgetGainsTheFocus)
{
    const struct {
        KeyboardInputType keyboard;
        bool enabled;
        bool focused;
    } cases[] = {
        { keyboard_focusable, true, true },
        { keyboard_focusable, false, false },
        { keyboard_keys, true, false },
        { keyboard_none, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.keyboard) + (c.enabled ? " enabled" : " disabled"));
        auto w = Make("w", c.keyboard);
        w->Enable(c.enabled);
        w->GainFocus();
        EXPECT_EQ(w->IsFocused(), c.focused);
    }
}

// With no container to do it, the widget runs its own losing hooks, focus first and then the
// pointer.
TEST_F(Widget, DisablingADetachedWidgetDropsItsFocusAndMouseOver)
{
    auto w = Make("w");
    w->GainFocus();
    w->EnterMouse();
    ASSERT_TRUE(w->IsFocused() && w->IsMouseOver());
    w->Disable();
    EXPECT_FALSE(w->IsFocused());
    EXPECT_FALSE(w->IsMouseOver());
    EXPECT_EQ(rig.journal.entries(),
        (std::vector<std::string> { "w.GainFocus", "w.Enter", "w.LoseFocus", "w.Leave" }));
}

TEST_F(Widget, DisableMouseKeepsTheWidgetFromThePointer)
{
    TestWidget w(rig.journal, Xml("<W width='10' height='10' disable_mouse='1'/>", "W"), keyboard_none,
        mouse_input_pointer, view_open);
    // Even a direct call is ignored, so a caller cannot count on the widget being under the
    // pointer afterwards.
    w.EnterMouse();
    EXPECT_FALSE(w.IsMouseOver());
    rig.mouse.Press();
    EXPECT_FALSE(w.ProcessMouse(0.1f));
    EXPECT_TRUE(rig.journal.entries().empty());
}

// The first button has its own hook and the second goes to PressOther. Both presses and the move
// are reported by a single ProcessMouse call, in that order.
TEST_F(Widget, PointerEdgesBecomeHooks)
{
    auto w = Make("w");
    w->SetSize(100, 100);
    rig.mouse.MoveTo(5, 5);
    rig.mouse.Press();
    rig.mouse.Press(btn::second);
    EXPECT_TRUE(w->ProcessMouse(0.0f));
    EXPECT_EQ(rig.journal.entries(), (std::vector<std::string> { "w.Press", "w.PressOther", "w.Move" }));
    rig.Next();
    rig.mouse.Release();
    w->ProcessMouse(0.0f);
    // Only the last entry is compared, as the journal still holds the hooks of the first frame.
    EXPECT_EQ(rig.journal.entries().back(), "w.Release");
}

// Without the focus the widget still gets its Keys hook, but no characters.
TEST_F(Widget, TypedCharactersReachOnlyTheFocusedWidget)
{
    auto w = Make("w");
    rig.keyboard.chars = { 'a', 'b' };
    w->ProcessKeyboard();
    EXPECT_EQ(rig.journal.entries(), std::vector<std::string> { "w.Keys" });
    w->GainFocus();
    w->ProcessKeyboard();
    // Entries 0 and 1 are the first "w.Keys" and the focus hook. The characters arrive by code,
    // 'a' as 97, after the Keys hook of the same call.
    EXPECT_EQ(rig.journal.Since(2), (std::vector<std::string> { "w.Keys", "w.Char97", "w.Char98" }));
}

// A widget with no container handles entering, leaving and focus itself in ProcessInput. The
// second press, at 80,80, lies outside its 50 by 50 area and so takes away both the focus and the
// pointer.
TEST_F(Widget, RootInputEntersFocusesAndLeaves)
{
    auto w = Make("w");
    w->SetSize(50, 50);
    rig.mouse.MoveTo(10, 10);
    rig.mouse.Press();
    w->ProcessInput(0.0f);
    EXPECT_TRUE(w->IsMouseOver());
    EXPECT_TRUE(w->IsFocused());
    rig.Next();
    rig.mouse.MoveTo(80, 80);
    rig.mouse.Press();
    w->ProcessInput(0.0f);
    EXPECT_FALSE(w->IsMouseOver());
    EXPECT_FALSE(w->IsFocused());
}

// The second "w.Attach" comes from the call with null, after the detach, so an attach hook must
// cope with having no container.
TEST_F(Widget, AttachingToNoContainerDetachesAndStillCallsDoAttach)
{
    TestContainer box(rig.journal, "box");
    auto w = Make("w");
    box.AttachWidget(w);
    w->AttachToContainer(nullptr);
    EXPECT_EQ(w->GetContainer(), nullptr);
    EXPECT_TRUE(box.GetWidgets().empty());
    EXPECT_EQ(rig.journal.entries(), (std::vector<std::string> { "w.Attach", "w.Detach", "w.Attach" }));
    // Already outside any container, it is left alone.
    w->AttachToContainer(nullptr);
    EXPECT_EQ(rig.journal.size(), 3u);
}

TEST_F(Widget, AWidgetNoSharedPointerOwnsCannotBeAttached)
{
    TestContainer box(rig.journal, "box");
    // A plain local object, so GetShared has nothing to return and attaching gives up with neither
    // side linked to the other.
    TestWidget loose(rig.journal, "loose");
    EXPECT_FALSE(loose.GetShared());
    loose.AttachToContainer(&box);
    EXPECT_EQ(loose.GetContainer(), nullptr);
    EXPECT_TRUE(box.GetWidgets().empty());
}

TEST_F(Widget, ACopyHasNoIdNoOrderAndNoContainer)
{
    TestContainer box(rig.journal, "box");
    auto w = Make("w");
    w->SetOrder(4);
    w->SetPos(3, 4);
    w->SetSize(5, 6);
    w->Disable();
    // Attached before cloning, so that the copy's null container shows the link was dropped rather
    // than never set. Position, size and the disabled flag do carry over.
    box.AttachWidget(w);
    const std::shared_ptr<AWidget> copy = w->Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetId(), "");
    EXPECT_EQ(copy->GetOrder(), 0);
    EXPECT_EQ(copy->GetContainer(), nullptr);
    EXPECT_FLOAT_EQ(copy->GetLeft(), 3.0f);
    EXPECT_FLOAT_EQ(copy->GetHeight(), 6.0f);
    EXPECT_FALSE(copy->IsEnabled());
}

} // namespace
} // namespace quarn::test
