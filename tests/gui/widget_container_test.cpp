#include "expect_due.h"
#include "gui_rig.h"
#include "quarn/core/frame_due.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

class WidgetContainer : public ::testing::Test {
public:
    std::shared_ptr<TestWidget> Add(const std::string& name, int order = 0, float left = 0, float top = 0,
        float size = 0, KeyboardInputType keyboard = keyboard_focusable)
    {
        auto w = std::make_shared<TestWidget>(rig.journal, name, keyboard);
        w->SetOrder(order);
        w->SetPos(left, top);
        w->SetSize(size, size);
        box->AttachWidget(w);
        return w;
    }
    std::string Order() const
    {
        std::string names;
        for (const auto& child : box->GetWidgets())
            names += (names.empty() ? "" : " ") + child->GetId();
        return names;
    }
    // The journal's entries of one frame of the box's update pass.
    std::vector<std::string> UpdatePass()
    {
        const std::size_t from = rig.journal.size();
        box->Update(0.0f);
        return rig.journal.Since(from);
    }
    // One frame of the pointer through the box: the children's hooks it called.
    std::vector<std::string> MouseFrame(float dt = 0.0f)
    {
        const std::size_t from = rig.journal.size();
        box->ProcessMouse(dt);
        rig.Next();
        std::vector<std::string> hooks;
        for (const std::string& entry : rig.journal.Since(from)) {
            if (entry.rfind("box.", 0) != 0)
                hooks.push_back(entry);
        }
        return hooks;
    }

    // A fresh box of 1000 taking the pointer, the pointer reset: "low" (order 0)
    // and "top" (order 1) overlapping at 0..100, "side" at 200..300.
    void ThreeChildren()
    {
        rig.mouse.Reset();
        box = std::make_shared<TestContainer>(rig.journal, "box", keyboard_none, mouse_input_pointer);
        box->SetSize(1000, 1000);
        Add("low", 0, 0, 0, 100);
        Add("top", 1, 0, 0, 100);
        Add("side", 0, 200, 200, 100);
    }

    GuiRig rig;
    std::shared_ptr<TestContainer> box = std::make_shared<TestContainer>(rig.journal, "box");
};

TEST_F(WidgetContainer, ChildrenAreSortedStablyByOrder)
{
    Add("a", 5);
    Add("b", 1);
    Add("c", 5);
    Add("d", 3);
    EXPECT_EQ(Order(), "b d a c");
    box->FindWidget("b")->SetOrder(5);
    EXPECT_EQ(Order(), "d b a c");
    box->FindWidget("c")->SetOrder(-1);
    EXPECT_EQ(Order(), "c d b a");
}

TEST_F(WidgetContainer, TheFirstChildUnderAnIdKeepsItAndRemovingAnotherOfThatIdKeepsItToo)
{
    auto first = Add("x");
    auto second = Add("x");
    EXPECT_EQ(box->FindWidget("x"), first);
    // Removing the second must not drop the first's entry.
    second->DetachFromContainer();
    EXPECT_EQ(box->FindWidget("x"), first);
    // Removing the first hands the id to the child that still has it.
    box->AttachWidget(second);
    first->DetachFromContainer();
    EXPECT_EQ(box->FindWidget("x"), second);
    // Renaming re-keys; the old name goes to another child that has it.
    auto third = Add("y");
    second->SetId("y");
    EXPECT_EQ(box->FindWidget("y"), third);
    EXPECT_FALSE(box->FindWidget("x"));
    third->SetId("z");
    EXPECT_EQ(box->FindWidget("y"), second);
    EXPECT_EQ(box->FindWidget("z"), third);
}

TEST_F(WidgetContainer, AMissingIdOrTypeIsLoggedWithTheContainerAndAnsweredEmpty)
{
    Add("ID_KNOWN");
    EXPECT_FALSE(box->GetWidget("ID_NONE"));
    EXPECT_TRUE(rig.log.Contains("Widget 'ID_NONE' not found in container 'box'!", 2));
    EXPECT_FALSE(box->GetWidget<AWidgetContainer>("ID_KNOWN"));
    EXPECT_TRUE(rig.log.Contains("Widget 'ID_KNOWN' can't be cast to type", 2));
    EXPECT_TRUE(box->GetWidget<AWidget>("ID_KNOWN"));
}

TEST_F(WidgetContainer, RoutingTable)
{
    // A row: what the test does before each frame and the hooks the frame
    // calls. The children: "low" (order 0) and "top" (order 1) overlapping at
    // 0..100; "side" at 200..300.
    struct Frame {
        std::function<void(WidgetContainer&)> act;
        std::vector<std::string> hooks;
    };
    auto at = [](int x, int y) { return [x, y](WidgetContainer& t) { t.rig.mouse.MoveTo(x, y); }; };
    auto press = [](int x, int y) {
        return [x, y](WidgetContainer& t) {
            t.rig.mouse.MoveTo(x, y);
            t.rig.mouse.Press();
        };
    };
    auto release = [](int x, int y) {
        return [x, y](WidgetContainer& t) {
            t.rig.mouse.MoveTo(x, y);
            t.rig.mouse.Release();
        };
    };
    const struct {
        const char* name;
        std::function<void(WidgetContainer&)> setup;
        std::vector<Frame> frames;
    } cases[] = {
        { "the topmost child under the pointer takes it", [](WidgetContainer&) {},
            { { press(50, 50), { "top.Enter", "top.GainFocus", "top.Press", "top.Move" } },
                { release(50, 50), { "top.Release", "top.Leave", "top.LoseLock" } } } },
        { "the lock child is served off target until release", [](WidgetContainer&) {},
            { { press(50, 50), { "top.Enter", "top.GainFocus", "top.Press", "top.Move" } },
                { at(250, 250), { "top.Leave", "top.Move" } }, { at(260, 250), { "top.Move" } },
                { release(260, 250), { "top.Release", "top.LoseLock" } },
                { at(250, 251), { "side.Enter", "side.Move" } } } },
        { "a press outside the lock child only releases the lock", [](WidgetContainer&) {},
            { { press(50, 50), { "top.Enter", "top.GainFocus", "top.Press", "top.Move" } },
                { press(250, 250), { "top.Leave", "top.LoseLock" } }, { at(250, 250), { "side.Enter" } } } },
        { "an inactive child on top shields the one below",
            [](WidgetContainer& t) { t.box->FindWidget("top")->Disable(); },
            { { press(50, 50), {} },
                { press(250, 250), { "side.Enter", "side.GainFocus", "side.Press", "side.Move" } } } },
        { "a modal child takes everything; outside it nobody hears",
            [](WidgetContainer& t) { t.box->FindWidget("side")->SetModal(true); },
            { { press(50, 50), {} }, { press(250, 250), { "side.Enter", "side.Press", "side.Move" } },
                { release(50, 50), { "side.Leave", "side.Release", "side.Move", "side.LoseLock" } } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeChildren();
        rig.journal = {};
        c.setup(*this);
        rig.journal = {};
        int index = 0;
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE(index++);
            frame.act(*this);
            EXPECT_EQ(MouseFrame(), frame.hooks);
        }
    }
}

// A cover: over the whole box while modal, taking no pointer, and passing on
// a held press while it says so (as a lifting shade does).
class TestCover : public TestWidget {
public:
    TestCover(Journal& journal, bool passes)
        : TestWidget(journal, "cover", keyboard_none, mouse_input_none)
        , _passes(passes)
    {
    }
    bool PassesHeldPress() const override { return _passes; }

protected:
    bool DoContains(float, float) const override { return IsModal(); }

private:
    bool _passes;
};

// A press that a cover held off the children reaches the child under the
// pointer, as a fresh press in the next frame, once the cover stops being modal
// while the button is still held; otherwise the press stays with the cover.
TEST_F(WidgetContainer, ACoverThatLetsGoPassesOnAPressStillHeld)
{
    // A row's frames: the input before the frame, whether the cover lets go
    // after it (as it does in its update), and the hooks the frame calls.
    struct Frame {
        std::function<void(FakeMouse&)> input;
        bool lets_go;
        std::vector<std::string> hooks;
    };
    const auto press = [](FakeMouse& m) { m.Press(); };
    const auto hold = [](FakeMouse&) {};
    const auto release = [](FakeMouse& m) { m.Release(); };
    const struct {
        const char* name;
        bool passes;
        bool side_modal; // "side" modal under the cover
        int x, y; // the pointer
        std::vector<Frame> frames;
    } cases[] = {
        { "held through the letting go", true, false, 50, 50,
            { { press, false, {} }, { hold, true, {} },
                { hold, false, { "top.Enter", "top.GainFocus", "top.Press" } },
                { release, false, { "top.Release", "top.Leave", "top.LoseLock" } } } },
        { "let go in the frame it went down", true, false, 50, 50,
            { { press, true, {} }, { hold, false, { "top.Enter", "top.GainFocus", "top.Press" } },
                { release, false, { "top.Release", "top.Leave", "top.LoseLock" } } } },
        { "released under the cover", true, false, 50, 50,
            { { press, false, {} }, { release, true, {} }, { hold, false, { "top.Enter" } } } },
        { "a cover that does not pass it on", false, false, 50, 50,
            { { press, false, {} }, { hold, true, {} }, { hold, false, { "top.Enter" } },
                { release, false, { "top.Release" } } } },
        { "a modal child under the cover takes it", true, true, 250, 250,
            { { press, false, {} }, { hold, true, {} }, { hold, false, { "side.Enter", "side.Press" } },
                { release, false, { "side.Release", "side.Leave", "side.LoseLock" } } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThreeChildren();
        box->FindWidget("side")->SetModal(c.side_modal);
        auto cover = std::make_shared<TestCover>(rig.journal, c.passes);
        cover->SetOrder(5);
        cover->SetSize(1000, 1000);
        box->AttachWidget(cover);
        cover->SetModal(true);
        rig.mouse.MoveTo(c.x, c.y);
        rig.Next();
        rig.journal = {};
        int index = 0;
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE(index++);
            frame.input(rig.mouse);
            const std::size_t from = rig.journal.size();
            box->ProcessMouse(0.0f);
            if (frame.lets_go)
                cover->SetModal(false);
            rig.Next();
            std::vector<std::string> hooks;
            for (const std::string& entry : rig.journal.Since(from)) {
                if (entry.rfind("box.", 0) != 0 && entry.rfind("cover.", 0) != 0)
                    hooks.push_back(entry);
            }
            EXPECT_EQ(hooks, frame.hooks);
        }
    }
}

TEST_F(WidgetContainer, ItsOwnHooksRunOnlyOverItsOwnRectangleWhereNoChildLies)
{
    // The box's own rectangle is 0..100; "off" is disabled, "mute" takes no
    // mouse, "far" is disabled and lies outside the box.
    const struct {
        const char* name;
        int x, y;
        bool own_press;
    } cases[] = {
        { "its own bare area", 90, 90, true },
        { "a disabled child", 15, 15, false },
        { "a child that takes no mouse", 65, 15, false },
        { "a disabled child outside its rectangle", 250, 250, false },
        { "nothing at all", 500, 500, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.mouse.Reset();
        box = std::make_shared<TestContainer>(rig.journal, "box", keyboard_none, mouse_input_pointer);
        box->SetSize(100, 100);
        Add("off", 0, 10, 10, 20)->Disable();
        auto mute = std::make_shared<TestWidget>(rig.journal, "mute", keyboard_none, mouse_input_none);
        mute->SetPos(60, 10);
        mute->SetSize(20, 20);
        box->AttachWidget(mute);
        Add("far", 0, 200, 200, 100)->Disable();
        rig.journal = {};
        rig.mouse.MoveTo(c.x, c.y);
        rig.mouse.Press();
        box->ProcessMouse(0.0f);
        EXPECT_EQ(rig.journal.Has("box.Press"), c.own_press);
        rig.Next();
    }
}

// A panel on top that is closing is still drawn: its controls take nothing,
// and neither does what lies under it, until the player has seen it gone: the
// frame that last drew it stays on the screen until the next one is presented,
// so the input taken at the start of the frame after that still meets it.
// Beside it, and once a frame drawn without it has been shown, what lies there
// takes the press. A panel closed at once shields nothing.
TEST_F(WidgetContainer, AClosingContainerShieldsWhatLiesUnderItUntilItHasClosed)
{
    // "under" lies at 0..100; the panel over it holds "button" at 0..50.
    enum Stage { open, closing, closed, closed_at_once };
    const struct {
        const char* name;
        Stage stage;
        // Frames of the loop from the one that last drew the panel to the one
        // whose input takes the press.
        std::uint32_t frames_on;
        int x, y;
        const char* taker; // the child whose press runs; null: none
    } cases[] = {
        { "open: its button", open, 1, 25, 25, "button" },
        { "open: beside it", open, 1, 75, 75, "under" },
        { "closing: over its button", closing, 1, 25, 25, nullptr },
        { "closing: beside it", closing, 1, 75, 75, "under" },
        { "closed, the next frame: where it stood", closed, 1, 25, 25, nullptr },
        { "closed, two frames on, the one drawn without it not yet shown: where it stood", closed, 2, 25, 25,
            nullptr },
        { "closed, two frames on: beside it", closed, 2, 75, 75, "under" },
        { "closed, three frames on, one drawn without it shown: where it stood", closed, 3, 25, 25, "under" },
        { "closed at once: where it stood", closed_at_once, 1, 25, 25, "under" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.mouse.Reset();
        rig.loop.frame = 10;
        box = std::make_shared<TestContainer>(rig.journal, "box", keyboard_none, mouse_input_pointer);
        box->SetSize(1000, 1000);
        Add("under", 0, 0, 0, 100);
        auto panel
            = std::make_shared<TestContainer>(rig.journal, "panel", keyboard_none, mouse_input_pointer);
        panel->SetOrder(2);
        panel->closing = c.stage != closed_at_once;
        box->AttachWidget(panel);
        auto button = std::make_shared<TestWidget>(rig.journal, "button");
        button->SetSize(50, 50);
        panel->AttachWidget(button);
        // The frame that draws it last: open, closing, or open before it closes at once.
        if (c.stage == closing || c.stage == closed)
            panel->Close();
        panel->Render();
        if (c.stage == closed)
            panel->FinishClosing();
        if (c.stage == closed_at_once)
            panel->Close();
        rig.loop.frame += c.frames_on;
        rig.journal = {};
        rig.mouse.MoveTo(c.x, c.y);
        rig.mouse.Press();
        MouseFrame();
        for (const char* child : { "button", "under" }) {
            const bool takes = c.taker && std::string(c.taker) == child;
            EXPECT_EQ(rig.journal.Has(std::string(child) + ".Press"), takes) << child;
        }
        EXPECT_FALSE(rig.journal.Has("box.Press")) << "the bare box under it";
    }
    rig.loop.frame = 0;
}

TEST_F(WidgetContainer, ALeafInsideAClosedContainerCannotTakeTheFocus)
{
    auto inner = std::make_shared<TestContainer>(rig.journal, "inner", keyboard_focusable);
    box->AttachWidget(inner);
    auto outside = Add("outside");
    auto leaf = std::make_shared<TestWidget>(rig.journal, "leaf");
    inner->AttachWidget(leaf);
    outside->GainFocus();
    ASSERT_TRUE(outside->IsFocused());
    inner->InstantClose();
    leaf->GainFocus();
    EXPECT_FALSE(leaf->IsFocused());
    EXPECT_TRUE(outside->IsFocused()) << "one focused leaf";
    inner->InstantOpen();
    leaf->GainFocus();
    EXPECT_TRUE(leaf->IsFocused());
    EXPECT_FALSE(outside->IsFocused());
}

// A still press changes nothing on screen until the hold: the frame loop, resting
// meanwhile, is asked for a frame when the hold is due.
TEST_F(WidgetContainer, AHeldChildGetsOneHoldAfterItsDelayAndSlidingOffRestartsTheCount)
{
    auto w = Add("w", 0, 0, 0, 100);
    w->SetMouseHoldDelay(0.1f);
    rig.journal = {};
    rig.mouse.MoveTo(10, 10);
    rig.mouse.Press();
    constexpr std::uint32_t none = quarn::frame_due::k_none;
    const struct {
        int x;
        float dt;
        bool hold;
        std::uint32_t due; // ms, within one
    } frames[] = {
        { 10, 0.04f, false, 100 }, // pressed: now the lock child
        { 10, 0.04f, false, 60 },
        { 10, 0.04f, false, 20 },
        { 10, 0.04f, true, none }, // 0.12 s held
        { 10, 0.04f, false, none },
        { 10, 0.04f, false, none },
        { 500, 0.04f, false, 60 }, // off: the count starts again
        { 10, 0.04f, false, 60 }, // and again on
        { 10, 0.04f, false, 20 },
        { 10, 0.04f, true, none },
        { 10, 0.04f, false, none },
    };
    quarn::frame_due::take();
    int index = 0;
    for (const auto& f : frames) {
        SCOPED_TRACE(index++);
        rig.mouse.MoveTo(f.x, 10);
        const std::vector<std::string> hooks = MouseFrame(f.dt);
        EXPECT_EQ(std::count(hooks.begin(), hooks.end(), "w.Hold"), f.hold ? 1 : 0);
        quarn::test::ExpectDue(quarn::frame_due::take(), f.due);
    }
}

TEST_F(WidgetContainer, APassServesEveryChildThatStaysAttachedExactlyOnce)
{
    // Children a, b, c, d; "b" does something to the tree in its update.
    const struct {
        const char* name;
        std::function<void(WidgetContainer&)> act;
        std::vector<std::string> served;
        std::string after;
    } cases[] = {
        { "detaches itself", [](WidgetContainer& t) { t.box->FindWidget("b")->DetachFromContainer(); },
            { "a", "b", "c", "d" }, "a c d" },
        { "detaches a sibling before it",
            [](WidgetContainer& t) { t.box->FindWidget("a")->DetachFromContainer(); }, { "a", "b", "c", "d" },
            "b c d" },
        { "detaches a sibling after it",
            [](WidgetContainer& t) { t.box->FindWidget("c")->DetachFromContainer(); }, { "a", "b", "d" },
            "a b d" },
        { "attaches one before it", [](WidgetContainer& t) { t.Add("new", -1); }, { "a", "b", "c", "d" },
            "new a b c d" },
        { "attaches one after it", [](WidgetContainer& t) { t.Add("new", 5); }, { "a", "b", "c", "d", "new" },
            "a b c d new" },
        { "moves itself to the end", [](WidgetContainer& t) { t.box->FindWidget("b")->SetOrder(9); },
            { "a", "b", "c", "d" }, "a c d b" },
        { "moves the last to the front", [](WidgetContainer& t) { t.box->FindWidget("d")->SetOrder(-9); },
            { "a", "b", "c", "d" }, "d a b c" },
        { "detaches everybody", [](WidgetContainer& t) { t.box->DetachAllWidgets(); }, { "a", "b" }, "" },
        { "detaches everybody and attaches one",
            [](WidgetContainer& t) {
                t.box->DetachAllWidgets();
                t.Add("new");
            },
            { "a", "b" }, "new" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.journal = {};
        box = std::make_shared<TestContainer>(rig.journal, "box");
        for (const char* name : { "a", "b", "c", "d" })
            Add(name);
        std::static_pointer_cast<TestWidget>(box->FindWidget("b"))->on_update = [this, &c] { c.act(*this); };
        rig.journal = {};
        std::vector<std::string> served;
        for (const std::string& entry : UpdatePass()) {
            if (entry.size() > 7 && entry.compare(entry.size() - 7, 7, ".Update") == 0)
                served.push_back(entry.substr(0, entry.size() - 7));
        }
        EXPECT_EQ(served, c.served);
        EXPECT_EQ(Order(), c.after);
    }
}

TEST_F(WidgetContainer, DetachingAChildClearsEveryRecordThatNamesIt)
{
    auto w = Add("w", 0, 0, 0, 100);
    w->SetModal(true);
    rig.mouse.MoveTo(10, 10);
    rig.mouse.Press();
    MouseFrame();
    w->GainFocus();
    box->StoreFocus();
    ASSERT_EQ(box->GetModalWidget(), w.get());
    ASSERT_EQ(box->GetLockWidget(), w.get());
    ASSERT_EQ(box->GetMouseOverWidget(), w.get());
    ASSERT_EQ(box->GetFocusWidget(), w.get());
    ASSERT_EQ(box->GetStoredFocus(), w.get());

    w->DetachFromContainer();
    EXPECT_EQ(box->GetLockWidget(), nullptr);
    EXPECT_EQ(box->GetMouseOverWidget(), nullptr);
    EXPECT_EQ(box->GetFocusWidget(), nullptr);
    EXPECT_EQ(box->GetStoredFocus(), nullptr);
    EXPECT_EQ(box->GetModalWidget(), nullptr);
    w.reset();
    // Nothing reaches the freed widget.
    rig.mouse.Press();
    MouseFrame();
    box->ProcessKeyboard();
}

TEST_F(WidgetContainer, TheModalChildIsTheHighestOrderAndTheLastOtherOneTakesOverOnClose)
{
    auto a = Add("a", 1);
    auto b = Add("b", 2);
    auto c = Add("c", 2);
    a->SetModal(true);
    EXPECT_EQ(box->GetModalWidget(), a.get());
    b->SetModal(true);
    EXPECT_EQ(box->GetModalWidget(), b.get());
    c->SetModal(true); // equal order: b stays
    EXPECT_EQ(box->GetModalWidget(), b.get());
    b->InstantClose();
    EXPECT_EQ(box->GetModalWidget(), c.get());
    c->InstantClose();
    EXPECT_EQ(box->GetModalWidget(), a.get());
    a->SetModal(false);
    EXPECT_EQ(box->GetModalWidget(), nullptr);
    EXPECT_FALSE(box->IsModal());
}

TEST_F(WidgetContainer, AModalChildMakesTheContainerModalUpTheTree)
{
    auto outer = std::make_shared<TestContainer>(rig.journal, "outer");
    outer->AttachWidget(box);
    auto w = Add("w");
    rig.journal = {};
    w->SetModal(true);
    EXPECT_EQ(outer->GetModalWidget(), box.get());
    EXPECT_TRUE(outer->IsModal());
    w->SetModal(false);
    EXPECT_EQ(outer->GetModalWidget(), nullptr);
    EXPECT_EQ(rig.journal.entries(),
        (std::vector<std::string> { "outer.SetModal", "box.SetModal", "w.SetModal", "w.SetModal",
            "outer.SetModal", "box.SetModal" }));
}

TEST_F(WidgetContainer, TabCyclesTheFocusOverActiveFocusableChildren)
{
    auto a = Add("a");
    auto b = Add("b", 0, 0, 0, 0, keyboard_keys);
    auto c = Add("c");
    auto d = Add("d");
    d->Disable();
    const struct {
        bool shift;
        const char* focus;
    } presses[] = { { false, "a" }, { false, "c" }, { false, "a" }, { true, "c" }, { true, "a" } };
    int index = 0;
    for (const auto& p : presses) {
        SCOPED_TRACE(index++);
        rig.keyboard.Press(key::tab);
        if (p.shift)
            rig.keyboard.Press(key::left_shift);
        box->ProcessKeyboard();
        ASSERT_TRUE(box->GetFocusWidget());
        EXPECT_EQ(box->GetFocusWidget()->GetId(), p.focus);
        rig.Next();
        rig.keyboard.held.clear();
    }
}

// The focus child has the keys first. Unless it keeps them (a text entry), the
// offer goes on as without it: to the key children from the top, the topmost
// answering true and ending it, else to the container's own keys. A clicked
// button keeps the focus, and Escape must still reach the dialog above it.
TEST_F(WidgetContainer, KeysGoToTheFocusChildThenUnlessItKeepsThemInTurnToKeyChildrenFromTheTop)
{
    const struct {
        const char* name;
        bool focus;
        bool keeps;
        bool key_children;
        std::vector<std::string> served;
    } cases[] = {
        { "no focus", false, false, true, { "k2.Keys" } },
        { "no focus, no key child", false, false, false, { "own.Keys" } },
        { "a focused button", true, false, true, { "f.Keys", "k2.Keys" } },
        { "a focused button, no key child", true, false, false, { "f.Keys", "own.Keys" } },
        { "a focused entry", true, true, true, { "f.Keys" } },
        { "a focused entry, no key child", true, true, false, { "f.Keys" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto own = std::make_shared<TestContainer>(rig.journal, "own", keyboard_keys);
        std::vector<std::shared_ptr<TestWidget>> children;
        if (c.key_children) {
            for (const char* name : { "k1", "k2" }) {
                children.push_back(std::make_shared<TestWidget>(rig.journal, name, keyboard_keys));
                children.back()->SetOrder(static_cast<int>(children.size()));
                own->AttachWidget(children.back());
            }
        }
        if (c.focus) {
            children.push_back(std::make_shared<TestWidget>(rig.journal, "f"));
            children.back()->keeps_keys = c.keeps;
            own->AttachWidget(children.back());
            children.back()->GainFocus();
        }
        rig.journal = {};
        own->ProcessKeyboard();
        EXPECT_EQ(rig.journal.entries(), c.served);
    }
}

TEST_F(WidgetContainer, MovingTheContainerMovesItsChildren)
{
    auto w = Add("w", 0, 10, 20, 5);
    box->SetPos(100, 100);
    box->MoveTo(150, 90);
    EXPECT_FLOAT_EQ(w->GetLeft(), 60.0f);
    EXPECT_FLOAT_EQ(w->GetTop(), 10.0f);
    EXPECT_FLOAT_EQ(box->GetLeft(), 150.0f);
}

TEST_F(WidgetContainer, ACopyClonesEveryChildItCanAndLeavesTheRestOut)
{
    struct Unclonable : TestWidget {
        using TestWidget::TestWidget;
        std::shared_ptr<AWidget> DoClone() const override { return {}; }
    };
    Add("a", 3);
    box->AttachWidget(std::make_shared<Unclonable>(rig.journal, "u"));
    Add("b", 7);
    TestContainer copy(*box);
    std::string names;
    for (const auto& child : copy.GetWidgets())
        names += child->GetId() + "@" + std::to_string(child->GetOrder()) + " ";
    EXPECT_EQ(names, "a@0 b@0 ");
}

} // namespace
} // namespace quarn::test
