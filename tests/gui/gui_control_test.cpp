/*
 * Checks what the base control does by itself: it turns mouse handling into enter, hold and leave
 * events for its receiver, does so silently when there is none, and can be found in a container by
 * type. The first test runs whole frames through a container, while the second calls the handlers
 * directly.
 */
#include "gui_rig.h"
#include "quarn/gui/gui_control.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// Writes each event down as its kind and the control's id, so one comparison checks both the
// events and their order.
class Heard : public IGuiEventReceiver {
public:
    std::vector<std::string> events;
    void OnControlMouseEnter(CGuiControl* c) override { events.push_back("enter " + c->GetId()); }
    void OnControlMouseLeave(CGuiControl* c) override { events.push_back("leave " + c->GetId()); }
    void OnControlMouseHold(CGuiControl* c) override { events.push_back("hold " + c->GetId()); }
};

TEST(GuiControl, TheBaseSendsEnterHoldAndLeaveToItsReceiver)
{
    GuiRig rig;
    Heard heard;
    TestContainer box(rig.journal, "box");
    auto control = std::make_shared<TestControl>(
        Xml("<Control id='C' width='10' height='10' mouse_hold_delay='0.05' mouse_transparency='7'/>",
            "Control"),
        &heard);
    EXPECT_EQ(control->GetMouseTransparency(), 7);
    EXPECT_TRUE(control->IsOpen());
    box.AttachWidget(control);
    rig.mouse.MoveTo(5, 5);
    rig.mouse.Press();
    // The three frames add up to 0.12 s, more than twice the hold delay of 0.05, yet only one hold
    // is expected.
    for (int frame = 0; frame < 3; ++frame) {
        box.ProcessMouse(0.04f);
        rig.Next();
    }
    rig.mouse.Release();
    // The pointer is still at 5,5, on the control, so the leave does not come from moving off it.
    box.ProcessMouse(0.04f);
    EXPECT_EQ(heard.events, (std::vector<std::string> { "enter C", "hold C", "leave C" }));

    // A copy reports to the same receiver and starts with transparency 0.
    const auto copy = std::dynamic_pointer_cast<CGuiControl>(control->Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetEventReceiver(), &heard);
    EXPECT_EQ(copy->GetMouseTransparency(), 0);
}

TEST(GuiControl, WithoutAReceiverItStaysSilent)
{
    GuiRig rig;
    TestControl control(Xml("<Control id='C' visible='0'/>", "Control"), nullptr);
    EXPECT_TRUE(control.IsClosed());
    // The control starts closed because of visible='0', so it is opened before its handlers are
    // called with a null receiver.
    control.InstantOpen();
    control.EnterMouse();
    control.HoldMouse();
    control.LeaveMouse();
    EXPECT_TRUE(rig.log.entries().empty());
}

TEST(GuiControl, TheTypedLookupAcceptsAnyControlAsACGuiControl)
{
    GuiRig rig;
    TestContainer box(rig.journal, "box");
    box.AttachWidget(std::make_shared<TestControl>(Xml("<Control id='C'/>", "Control"), nullptr));
    box.AttachWidget(std::make_shared<TestWidget>(rig.journal, "W"));
    EXPECT_TRUE(box.GetWidget<CGuiControl>("C"));
    EXPECT_TRUE(box.GetWidget<TestControl>("C"));
    // The widget W exists but is no CGuiControl, so the lookup returns null and logs the failed
    // cast.
    EXPECT_FALSE(box.GetWidget<CGuiControl>("W"));
    EXPECT_TRUE(rig.log.Contains("Widget 'W' can't be cast to type", 2));
}

} // namespace
} // namespace quarn::test
