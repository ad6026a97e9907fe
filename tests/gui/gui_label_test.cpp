/*
 * Builds labels from XML text and checks the rectangle, design-mode strings, shown text and clone
 * they give. The rig comes first in both tests because it holds the locale in which the name
 * "hello" becomes "Hello".
 */
#include "controls_rig.h"
#include "quarn/gui/gui_label.h"

#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

TEST(GuiLabel, ARectangleOnlyWithBothSizesAndTheDescriptionItGives)
{
    ControlsRig rig;
    rig.locale.AddString("hello", "Hello");
    // One size is not enough for a rectangle: width 200 without a height gives false. A style with
    // the same name as the string is left out of the description, as the third row shows.
    const struct {
        const char* node;
        bool rect;
        const char* desc;
    } cases[] = {
        { "<Control type='LABEL' id='L' string='hello' width='200' height='40'/>", true,
            "label string=\"hello\"" },
        { "<Control type='LABEL' id='L' string='hello' style='big' width='200'/>", false,
            "label string=\"hello\" style=\"big\"" },
        { "<Control type='LABEL' id='L' string='hello' style='hello'/>", false, "label string=\"hello\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        const CXmlNode node = Xml(c.node, "Control");
        CGuiLabel label(node, nullptr);
        EXPECT_EQ(label.GetLabel().HasRect(), c.rect);
        EXPECT_EQ(label.DesignModeGetDesc(&node), c.desc);
        EXPECT_EQ(Shown(label.GetLabel()), "Hello");
    }
}

TEST(GuiLabel, ATurnedLabelSaysItsAngleAndACopyHasNoTransparency)
{
    ControlsRig rig;
    CGuiLabel label(
        Xml("<Control type='LABEL' id='L' string='x' angle='90' mouse_transparency='7'/>", "Control"),
        nullptr);
    EXPECT_EQ(label.DesignModeGetState(), "angle=90.000000");
    const auto copy = std::dynamic_pointer_cast<CGuiLabel>(label.Clone());
    ASSERT_TRUE(copy);
    // The clone starts from 0 while its source keeps 7, so code that clones a label must set the
    // value again.
    EXPECT_EQ(copy->GetMouseTransparency(), 0);
    EXPECT_EQ(label.GetMouseTransparency(), 7);
}

} // namespace
} // namespace quarn::test
