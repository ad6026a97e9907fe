/*
 * Checks a check box built from XML: clicks, reports to the receiver, caption placement and
 * sounds. SetUp builds a fresh box for each test, and the tests drive its mouse handlers directly
 * through the Driven wrapper, setting the pointer first where the position matters. A click is a
 * press followed by a release, both on the box.
 */
#include "controls_rig.h"
#include "quarn/objects/label.h"
#include "quarn/objects/sprite.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

// The box covers x 10 to 50 and y 20 to 60, which the pointer positions and caption sums below
// rely on.
const char k_box[] = R"(<Control type='CHECKBOX' id='C' left='10' top='20'>
    <Box sprite='box' width='40' height='40'/>
    <Check sprite='tick' width='40' height='40'/>
    <Sound hover='hover' pressed='click'/>
    <Caption string='caption'/>
</Control>)";

class CheckBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.locale.AddString("caption", "Sound");
        box = std::make_unique<Driven<CGuiCheckBox>>(Xml(k_box, "Control"), &rig.heard);
    }
    ControlsRig rig;
    // Declared after rig because it holds a pointer to rig.heard and must be destroyed first.
    std::unique_ptr<Driven<CGuiCheckBox>> box;
};

TEST_F(CheckBox, AClickOnTheBoxFlipsItOnceAndDraggingOffChangesNothing)
{
    const struct {
        const char* name;
        int release_x;
        bool checked;
        std::vector<std::string> calls;
    } cases[] = {
        { "released on the box", 20, true, { "CheckBox C" } },
        { "released beside the box", 200, false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before clearing: the first row leaves the box checked, so unchecking it is itself
        // reported.
        box->SetChecked(false);
        rig.heard.Clear();
        rig.PointAt(20, 30);
        box->DoPressMainButton();
        rig.PointAt(c.release_x, 30);
        box->DoReleaseMainButton();
        box->DoLoseLock();
        EXPECT_EQ(box->IsChecked(), c.checked);
        EXPECT_EQ(rig.heard.calls, c.calls);
    }
    rig.PointAt(20, 30);
    box->DoReleaseMainButton();
    EXPECT_FALSE(box->IsChecked()) << "no press since the lock was lost";
}

TEST_F(CheckBox, SetCheckedReportsOnlyAChange)
{
    // A new box is unchecked, so this changes nothing; of the three calls only the second is
    // heard.
    box->SetChecked(false);
    box->SetChecked(true);
    box->SetChecked(true);
    EXPECT_EQ(rig.heard.calls, (std::vector<std::string> { "CheckBox C" }));
}

TEST_F(CheckBox, TheCaptionStandsRightOfTheBoxCentredOnIt)
{
    ASSERT_TRUE(box->GetCaption());
    const core::rect2<float>& bound = box->GetCaption()->GetBound();
    // The box's left, its width and a gap of 5.
    EXPECT_FLOAT_EQ(bound.left, 10.0f + 40.0f + 5.0f);
    // The middle of the box: 20 + 40 / 2.
    EXPECT_FLOAT_EQ((bound.top + bound.bottom) / 2.0f, 40.0f);
    box->DoEnterMouse();
    box->DoPressMainButton();
    EXPECT_EQ(rig.media.samples, (std::vector<std::string> { "hover", "click" }));
}

TEST_F(CheckBox, WithoutAKindItIsLoggedAndNeverHit)
{
    CGuiCheckBox empty(Xml("<Control type='CHECKBOX' id='E' kind=''/>", "Control"), nullptr);
    EXPECT_TRUE(rig.log.Contains("Check box 'E': kind not set. Control ignored."));
    // Hit testing still works on a box without a kind; it just finds nothing.
    EXPECT_FALSE(empty.Contains(1.0f, 1.0f));
}

} // namespace
} // namespace quarn::test
