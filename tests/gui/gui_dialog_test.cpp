/*
 * Builds dialogs from small XML strings and checks which controls they load, whom those controls
 * report to, where the mouse hits them, how a modal one blocks its container and when a hint
 * shows. Each test gets its own GuiRig, which holds the log, the journal and the mouse that the
 * tests drive. The input tests move the pointer and press the button, let ProcessMouse act on that
 * state, and call Next before a further frame. Results are then read from the journal, the log or
 * the dialog itself.
 */
#include "gui_rig.h"
#include "quarn/gui/gui_dialog.h"
#include "quarn/gui/gui_dialog_ex.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// Writes the control events it hears into the journal as "Event:control".
class RecordingReceiver : public IGuiEventReceiver {
public:
    explicit RecordingReceiver(Journal& journal)
        : _journal(journal)
    {
    }
    void OnControlMouseEnter(CGuiControl* c) override { Note("Enter", c); }
    void OnControlMouseLeave(CGuiControl* c) override { Note("Leave", c); }
    void OnControlMouseHold(CGuiControl* c) override { Note("Hold", c); }
    void OnControlDown(CGuiControl* c) override { Note("Down", c); }
    void OnControlUp(CGuiControl* c) override { Note("Up", c); }
    void OnControlClick(CGuiControl* c) override { Note("Click", c); }

private:
    // Every handler ends here, so a click on control A becomes "Click:A". The control is
    // dereferenced for its id and must not be null.
    void Note(const char* event, CGuiControl* c)
    {
        _journal.push_back(std::string(event) + ":" + c->GetId());
    }
    // Held by reference: the journal must outlive the receiver.
    Journal& _journal;
};

// googletest builds a new fixture for each test, so exact message counts are not disturbed by
// another test. The rig is declared first and is therefore destroyed last.
class GuiDialog : public ::testing::Test {
protected:
    GuiRig rig;
    ControlKinds kinds;
};

// Joins the ids of the direct children in container order, so one comparison checks both which
// controls exist and their order. A container without children gives an empty string.
std::string Ids(const AWidgetContainer& box)
{
    std::string ids;
    for (const auto& child : box.GetWidgets())
        ids += (ids.empty() ? "" : " ") + child->GetId();
    return ids;
}

TEST_F(GuiDialog, LoadsItsControlsAndLeavesOutUnknownAndMissingTypes)
{
    // Three of the five controls cannot be made: one has an unknown type, one has no type, and one
    // has its type in lower case, which does not match "TEST".
    const CXmlNode node = Xml("<Dialog id='ID_DLG' order='4'>"
                              "<Control type='TEST' id='ID_A'/>"
                              "<Control type='NOSUCH' id='ID_B'/>"
                              "<Control id='ID_C'/>"
                              "<Control type='test' id='ID_D'/>"
                              "<Control type='PANEL' id='ID_E'/>"
                              "</Dialog>",
        "Dialog", "settings/dlg.xml");
    CGuiDialog dialog(node, nullptr, view_closed);
    EXPECT_TRUE(dialog.IsLoaded());
    EXPECT_EQ(dialog.GetId(), "ID_DLG");
    EXPECT_EQ(dialog.GetOrder(), 4);
    // A control that fails to load does not stop the ones after it, and the survivors keep their
    // XML order.
    EXPECT_EQ(Ids(dialog), "ID_A ID_E");
    EXPECT_TRUE(
        rig.log.Contains("Error: unknown control type: NOSUCH (control 'ID_B' in 'settings/dlg.xml')", 2));
    EXPECT_TRUE(rig.log.Contains("Error: unknown control type: test (control 'ID_D'", 2));
    EXPECT_TRUE(rig.log.Contains("control 'ID_C' of dialog 'ID_DLG' in 'settings/dlg.xml' has no type", 2));
    // One message for each control left out. This is counted before the lookup of ID_B below,
    // which logs a message of its own.
    EXPECT_EQ(rig.log.GetCount(2), 3u);

    // A missing id names the dialog and its file.
    EXPECT_FALSE(dialog.GetWidget("ID_B"));
    EXPECT_TRUE(
        rig.log.Contains("Widget 'ID_B' not found in container 'ID_DLG'! (file 'settings/dlg.xml')", 2));
}

TEST_F(GuiDialog, CreateReplacesEveryControlAndAnInvalidNodeLeavesItEmpty)
{
    CGuiDialog dialog(Xml("<D><Control type='TEST' id='A'/></D>", "D"), nullptr, view_open);
    EXPECT_TRUE(dialog.IsOpen());
    // The second Create starts from nothing: A is gone rather than joined by B and C.
    dialog.Create(Xml("<D><Control type='TEST' id='B'/><Control type='TEST' id='C'/></D>", "D"));
    EXPECT_EQ(Ids(dialog), "B C");
    // A default-constructed node is the invalid one. The old controls go even though there is
    // nothing to put in their place.
    dialog.Create(CXmlNode());
    EXPECT_EQ(Ids(dialog), "");
    EXPECT_FALSE(dialog.IsLoaded());
}

TEST_F(GuiDialog, ControlsReportToTheReceiverGivenElseToTheDialog)
{
    // Serves only as an address to compare with; no event is sent to it in this test.
    RecordingReceiver owner(rig.journal);
    CGuiDialog dialog(Xml("<D><Control type='TEST' id='A'/></D>", "D"), &owner, view_open);
    auto control = dialog.GetWidget<CGuiControl>("A");
    ASSERT_TRUE(control);
    EXPECT_EQ(control->GetEventReceiver(), &owner);
    // With a null receiver the dialog itself becomes the receiver of its controls.
    CGuiDialog own(Xml("<D><Control type='TEST' id='A'/></D>", "D"), nullptr, view_open);
    EXPECT_EQ(own.GetWidget<CGuiControl>("A")->GetEventReceiver(), &own);

    // A copy's controls report to the copy, not to the dialog it was copied from.
    const std::shared_ptr<CGuiDialog> copy = own.Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetWidget<CGuiControl>("A")->GetEventReceiver(), copy.get());
    // A receiver given from outside is kept by the copy; only a dialog that was its own receiver
    // is replaced by its copy.
    const std::shared_ptr<CGuiDialog> other = dialog.Clone();
    EXPECT_EQ(other->GetWidget<CGuiControl>("A")->GetEventReceiver(), &owner);
}

TEST_F(GuiDialog, WithoutARectangleItIsHitOnlyOnItsControlsUnlessModal)
{
    for (int modal : { 0, 1 }) {
        SCOPED_TRACE(modal);
        const std::string text = "<D modal='" + std::to_string(modal)
            + "'><Control type='TEST' id='A' left='100' top='100' width='50' height='50'/></D>";
        // Overrides the press handler to reveal whether the press reached the dialog itself and
        // not just one of its controls.
        struct Dialog : CGuiDialog {
            Dialog(const CXmlNode& node, Journal& journal)
                : CGuiDialog(node, nullptr, view_open)
                , _journal(journal)
            {
            }
            void DoPressMainButton() override { _journal.push_back("dialog.Press"); }
            Journal& _journal;
        };
        rig.journal = {};
        auto dialog = std::make_shared<Dialog>(Xml(text, "D"), rig.journal);
        // Requires a miss at the corner only from the non-modal dialog; the press below tells how
        // the modal one behaves.
        EXPECT_FALSE(dialog->TestMouseOver({ 0, 0 }) && !modal);
        EXPECT_TRUE(dialog->TestMouseOver({ 120, 120 }));
        // The control covers 100 to 150 on both axes, so a press at (10, 10) misses it and can
        // only be taken by the dialog as a whole.
        rig.mouse.MoveTo(10, 10);
        rig.mouse.Press();
        dialog->ProcessMouse(0.0f);
        rig.Next();
        EXPECT_EQ(rig.journal.Has("dialog.Press"), modal == 1);
        // A rectangle given by its owner is its own.
        dialog->SetSize(20, 20);
        EXPECT_TRUE(dialog->TestMouseOver({ 0, 0 }));
        // The button was pressed and not released, so the mouse is reset to keep that state out of
        // the next pass.
        rig.mouse.Reset();
    }
}

TEST_F(GuiDialog, AModalDialogInAContainerTakesAllItsInput)
{
    TestContainer scene(rig.journal, "scene", keyboard_focusable, mouse_input_pointer);
    scene.SetSize(1000, 1000);
    auto below = std::make_shared<TestWidget>(rig.journal, "below");
    below->SetSize(1000, 1000);
    scene.AttachWidget(below);
    auto dialog = std::make_shared<CGuiDialog>(
        Xml("<D modal='1'><Control type='TEST' id='A' width='10' height='10'/></D>", "D"), nullptr,
        view_closed);
    scene.AttachWidget(dialog);
    // Attaching is not enough: a modal dialog that is still closed does not count as the modal
    // widget.
    EXPECT_EQ(scene.GetModalWidget(), nullptr);
    dialog->Open();
    EXPECT_EQ(scene.GetModalWidget(), dialog.get());
    // Drops whatever was written while the scene was set up, leaving only what the press causes.
    rig.journal = {};
    // This point is inside "below", which fills the scene, but outside the dialog's 10 by 10
    // control. Without the modal rule the press would land on "below".
    rig.mouse.MoveTo(500, 500);
    rig.mouse.Press();
    scene.ProcessMouse(0.0f);
    EXPECT_FALSE(rig.journal.Has("below.Press"));
    dialog->Close();
    EXPECT_EQ(scene.GetModalWidget(), nullptr);
}

TEST_F(GuiDialog, HoldingAControlShowsItsHintAndLeavingHidesIt)
{
    // A spans x 0 to 10 and B spans 20 to 30, so holding at x 5 or 25 picks one of them. Only A
    // has a Hint element.
    CGuiDialogEx dialog(Xml("<D><Control type='TEST' id='A' width='10' height='10'/>"
                            "<Control type='TEST' id='B' left='20' width='10' height='10'/>"
                            "<Hint control_id='A'><Control type='TEST' id='HINT'/></Hint></D>",
                            "D"),
        nullptr, view_open);
    // Four frames of 0.05 s with the button held over a control.
    auto hold = [&](int x) {
        rig.mouse.MoveTo(x, 5);
        rig.mouse.Press();
        for (int frame = 0; frame < 4; ++frame) {
            // The mouse is processed before the update in each frame, and Next comes last to end
            // the frame.
            dialog.ProcessMouse(0.05f);
            dialog.Update(0.05f);
            rig.Next();
        }
    };
    hold(5);
    const auto& hint = dialog.GetHinter().GetHint();
    ASSERT_TRUE(hint);
    EXPECT_TRUE(hint->IsOpen());
    EXPECT_TRUE(hint->FindWidget("HINT"));
    // The hint is no part of the tree.
    EXPECT_EQ(hint->GetContainer(), nullptr);
    // A single frame after the release is enough for the hinter to hold no hint at all, since this
    // hint has no closing transformation to play.
    rig.mouse.Release();
    dialog.ProcessMouse(0.05f);
    dialog.Update(0.05f);
    EXPECT_FALSE(dialog.GetHinter().GetHint());

    // Holding B, which has no hint, shows none.
    rig.Next();
    hold(25);
    EXPECT_FALSE(dialog.GetHinter().GetHint());
}

} // namespace
} // namespace quarn::test
