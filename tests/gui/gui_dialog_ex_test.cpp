#include "gui_rig.h"
#include "quarn/gui/gui_dialog_ex.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

const char k_reversible[] = "<D><Transformation><TransformNode alpha_factor='0' frames_to_next='60'/>"
                            "<TransformNode/></Transformation></D>";
const char k_opening_only[]
    = "<D><OpeningTransformation><TransformNode alpha_factor='0' frames_to_next='60'/>"
      "<TransformNode/></OpeningTransformation></D>";
const char k_both[] = "<D><OpeningTransformation><TransformNode frames_to_next='60'/><TransformNode/>"
                      "</OpeningTransformation><ClosingTransformation><TransformNode frames_to_next='60'/>"
                      "<TransformNode/></ClosingTransformation></D>";
const char k_single[] = "<D><Transformation><TransformNode/></Transformation></D>";
const char k_none[] = "<D/>";

class GuiDialogEx : public ::testing::Test {
protected:
    // One frame of drawing: the transformation advances by the loop's step; the
    // loop goes on to the next frame, whose input comes first.
    void Frame(CGuiDialogEx& dialog, float dt)
    {
        rig.loop.delta = dt;
        dialog.Render();
        ++rig.loop.frame;
    }

    GuiRig rig;
};

TEST_F(GuiDialogEx, OpeningAndClosingTable)
{
    enum Op { open, close, open_ex, close_ex, frame };
    // Each row: the dialog, its steps (frames of 0.25 s), and the state after each.
    const struct {
        const char* name;
        const char* xml;
        std::vector<Op> ops;
        std::vector<WidgetViewState> states;
    } cases[] = {
        { "no transformation opens and closes at once", k_none, { open, close }, { view_open, view_closed } },
        { "a single key frame finishes on the next drawing", k_single, { open, frame, close, frame },
            { view_opening, view_open, view_closing, view_closed } },
        { "reversible: a second long", k_reversible,
            { open, frame, frame, frame, frame, frame, close, frame, frame, frame, frame, frame },
            { view_opening, view_opening, view_opening, view_opening, view_opening, view_open, view_closing,
                view_closing, view_closing, view_closing, view_closing, view_closed } },
        { "opening only: closes at once", k_opening_only, { open, frame, frame, frame, frame, frame, close },
            { view_opening, view_opening, view_opening, view_opening, view_opening, view_open,
                view_closed } },
        { "plain Close while opening does nothing", k_reversible, { open, frame, close },
            { view_opening, view_opening, view_opening } },
        { "CloseEx while opening turns a reversible one back", k_reversible,
            { open, frame, frame, close_ex, frame, frame, frame },
            { view_opening, view_opening, view_opening, view_closing, view_closing, view_closing,
                view_closed } },
        { "CloseEx while opening leaves another one opening", k_both, { open, frame, close_ex },
            { view_opening, view_opening, view_opening } },
        { "OpenEx while closing turns a reversible one back", k_reversible,
            { open_ex, frame, frame, frame, frame, frame, close_ex, frame, open_ex, frame, frame },
            { view_opening, view_opening, view_opening, view_opening, view_opening, view_open, view_closing,
                view_closing, view_opening, view_opening, view_open } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGuiDialogEx dialog(Xml(c.xml, "D"), nullptr, view_closed);
        for (std::size_t i = 0; i < c.ops.size(); ++i) {
            SCOPED_TRACE(i);
            switch (c.ops[i]) {
            case open:
                dialog.Open();
                break;
            case close:
                dialog.Close();
                break;
            case open_ex:
                dialog.OpenEx();
                break;
            case close_ex:
                dialog.CloseEx();
                break;
            case frame:
                Frame(dialog, 0.25f);
                break;
            }
            EXPECT_EQ(dialog.GetViewState(), c.states[i]);
        }
    }
}

TEST_F(GuiDialogEx, TurningBackContinuesFromWhereTheAnimationStands)
{
    CGuiDialogEx dialog(Xml(k_reversible, "D"), nullptr, view_closed);
    dialog.OpenEx();
    Frame(dialog, 0.25f);
    Frame(dialog, 0.25f);
    EXPECT_NEAR(dialog.GetOpeningTransformer()->GetAlpha(), 0.5f, 1e-5f);
    dialog.CloseEx();
    Frame(dialog, 0.1f);
    EXPECT_NEAR(dialog.GetOpeningTransformer()->GetAlpha(), 0.4f, 1e-5f);
}

// Closing, the dialog is met where it stood open and where its last frame
// shows it (shrunk and moved by its transformation), at any alpha above
// nothing, though it takes nothing: what lies under it gets no click through it
// while it shrinks away from the pointer. Gone, it is met where it stood until
// the frame drawn without it has been shown: the frame before, which showed it,
// stays on the screen until that one is presented, and the input of the next
// frame may have been given then. A frame later, nowhere.
TEST_F(GuiDialogEx, ClosingItIsMetWhereItStoodAndWhereItIsStillDrawn)
{
    const ControlKinds kinds;
    // At the first key frame half the size, 50 units lower and clear.
    CGuiDialogEx dialog(
        Xml("<D><Control type='TEST' id='A' left='100' top='100' width='200' height='100'/>"
            "<Transformation center='200 150'><TransformNode offset='0 50' width_factor='0.5' "
            "height_factor='0.5' alpha_factor='0' frames_to_next='60'/><TransformNode/>"
            "</Transformation></D>",
            "D"),
        nullptr, view_open);
    const core::point2<float> inside_both { 200.0f, 150.0f };
    const core::point2<float> left_of_drawn { 110.0f,
        110.0f }; // under the control, beside the shrunk picture
    const core::point2<float> below_control { 200.0f, 210.0f }; // under the moved picture alone
    const core::point2<float> elsewhere { 500.0f, 500.0f };
    const struct {
        const char* name;
        float seconds; // drawn since the last row
        bool closing;
        core::point2<float> point;
        bool met;
    } rows[] = {
        { "open: the control", 0.0f, false, inside_both, true },
        { "open: below it", 0.0f, false, below_control, false },
        { "closing, still whole", 0.0f, true, inside_both, true },
        { "halfway: in the middle", 0.5f, true, inside_both, true },
        { "halfway: where it stood, beside the shrunk picture", 0.0f, true, left_of_drawn, true },
        { "halfway: where it has moved", 0.0f, true, below_control, true },
        { "halfway: elsewhere", 0.0f, true, elsewhere, false },
        { "all but clear, where it stood", 0.49f, true, left_of_drawn, true },
        { "all but clear, where it has shrunk to", 0.0f, true, { 200.0f, 190.0f }, true },
        { "gone, the frame without it not yet shown: where it stood", 0.02f, true, left_of_drawn, true },
        { "gone, the frame without it not yet shown: where it had moved alone", 0.0f, true, below_control,
            false },
        { "gone, the frame without it not yet shown: elsewhere", 0.0f, true, elsewhere, false },
        { "gone, a frame without it shown: where it stood", 0.02f, true, left_of_drawn, false },
        { "gone, a frame without it shown: where it has shrunk to", 0.0f, true, { 200.0f, 190.0f }, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.closing && dialog.IsOpen())
            dialog.Close();
        if (row.seconds > 0.0f)
            Frame(dialog, row.seconds);
        EXPECT_EQ(dialog.IsActive(), !row.closing) << "it takes nothing while closing";
        EXPECT_EQ(dialog.TestMouseOver(row.point), row.met);
    }
}

// A modal dialog claims the whole screen while it shows, closing as well; once
// its closing has faded it out to nothing, what the screen shows beside it
// takes the pointer again, while where it stood stays shielded until the frame
// drawn without it has been shown.
TEST_F(GuiDialogEx, AModalDialogFadedOutClaimsNoMoreThanWhereItStood)
{
    const ControlKinds kinds;
    auto box = std::make_shared<TestContainer>(rig.journal, "box", keyboard_none, mouse_input_pointer);
    box->SetSize(1000, 1000);
    for (const char* name : { "under", "beside" }) {
        auto widget = std::make_shared<TestWidget>(rig.journal, name);
        widget->SetPos(name == std::string("under") ? 100.0f : 500.0f, 100.0f);
        widget->SetSize(100, 100);
        box->AttachWidget(widget);
    }
    // Over "under"; a second long to close, fading all the way.
    auto dialog = std::make_shared<CGuiDialogEx>(
        Xml("<D order='5' modal='true'><Control type='TEST' id='A' left='100' top='100' width='200' "
            "height='100'/><Transformation><TransformNode alpha_factor='0' frames_to_next='60'/>"
            "<TransformNode/></Transformation></D>",
            "D"),
        nullptr, view_open);
    box->AttachWidget(dialog);
    const struct {
        const char* name;
        float seconds; // drawn since the last row
        float x;
        const char* taker; // null: none
    } rows[] = {
        { "open: beside it", 0.0f, 550.0f, nullptr },
        { "half faded: beside it", 0.5f, 550.0f, nullptr },
        { "faded out to nothing: beside it", 0.5f, 550.0f, "beside" },
        { "faded out to nothing: where it stood", 0.0f, 150.0f, nullptr },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.seconds > 0.0f && dialog->IsOpen())
            dialog->Close();
        if (row.seconds > 0.0f)
            Frame(*dialog, row.seconds);
        rig.journal = {};
        rig.mouse.MoveTo(static_cast<int>(row.x), 150);
        rig.mouse.Press();
        box->ProcessMouse(0.0f);
        rig.Next();
        rig.mouse.Reset();
        box->ProcessMouse(0.0f);
        for (const char* name : { "under", "beside" }) {
            const bool takes = row.taker && std::string(row.taker) == name;
            EXPECT_EQ(rig.journal.Has(std::string(name) + ".Press"), takes) << name;
        }
    }
    EXPECT_EQ(dialog->GetViewState(), view_closing) << "faded out, it still closes";
}

TEST_F(GuiDialogEx, ACopySharesTheTransformations)
{
    CGuiDialogEx dialog(Xml(k_both, "D"), nullptr, view_open);
    const auto copy = std::dynamic_pointer_cast<CGuiDialogEx>(dialog.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetOpeningTransformer(), dialog.GetOpeningTransformer());
    EXPECT_EQ(copy->GetClosingTransformer(), dialog.GetClosingTransformer());
    EXPECT_FALSE(copy->IsReversible());
    EXPECT_TRUE(copy->IsOpen());
}

} // namespace
} // namespace quarn::test
