#include "gui_rig.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_hint_listener.h"
#include "quarn/gui/gui_hinter.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

class Listener : public IGuiHintListener {
public:
    std::vector<std::string> shown;
    void OnShowGuiHint(const std::string& id, std::shared_ptr<CGuiDialogEx> hint) override
    {
        shown.push_back(id + ":" + hint->GetId());
    }
};

const char k_hints[] = "<D>"
                       "<Hint control_id='A' id='HINT_A1'><Transformation><TransformNode alpha_factor='0'"
                       " frames_to_next='60'/><TransformNode/></Transformation></Hint>"
                       "<Hint control_id='A' id='HINT_A2'/>"
                       "<Hint control_id='B' id='HINT_B' modal='1'/>"
                       "</D>";

TEST(GuiHinter, ShowHideAndReplace)
{
    GuiRig rig;
    CGuiHinter hinter(Xml(k_hints, "D"));
    Listener listener;
    hinter.SetListener(&listener);

    // The first Hint element of an id wins; it opens with its transformation.
    hinter.Show("A");
    ASSERT_TRUE(hinter.GetHint());
    EXPECT_EQ(hinter.GetHint()->GetId(), "HINT_A1");
    EXPECT_EQ(hinter.GetHint()->GetViewState(), view_opening);
    EXPECT_EQ(listener.shown, std::vector<std::string> { "A:HINT_A1" });

    // Hiding closes it with the transformation played back; it keeps being drawn
    // until it has closed, then the next update releases it.
    rig.loop.delta = 0.5f;
    hinter.Render();
    hinter.Hide();
    EXPECT_EQ(hinter.GetHint()->GetViewState(), view_closing);
    EXPECT_TRUE(hinter.Update(0.0f));
    hinter.Render();
    hinter.Render();
    ASSERT_TRUE(hinter.GetHint());
    EXPECT_TRUE(hinter.GetHint()->IsClosed());
    EXPECT_TRUE(hinter.Update(0.0f));
    EXPECT_FALSE(hinter.GetHint());

    // A second control's hint replaces one still closing at once.
    hinter.Show("A");
    hinter.Hide();
    const std::shared_ptr<CGuiDialogEx> closing = hinter.GetHint();
    hinter.Show("B");
    EXPECT_NE(hinter.GetHint(), closing);
    EXPECT_EQ(hinter.GetHint()->GetId(), "HINT_B");
    // Modal or not, a hint is no part of any tree.
    EXPECT_EQ(hinter.GetHint()->GetContainer(), nullptr);
    EXPECT_TRUE(hinter.GetHint()->IsOpen());

    // An id without a hint does nothing.
    const std::shared_ptr<CGuiDialogEx> shown = hinter.GetHint();
    hinter.Show("C");
    EXPECT_EQ(hinter.GetHint(), shown);
}

TEST(GuiHinter, ADialogWithoutHintsNeverShowsOne)
{
    GuiRig rig;
    CGuiHinter hinter(Xml("<D/>", "D"));
    hinter.Show("A");
    hinter.Hide();
    EXPECT_FALSE(hinter.GetHint());
    EXPECT_TRUE(hinter.Update(0.1f));
}

} // namespace
} // namespace quarn::test
