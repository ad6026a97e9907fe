// The arrow hint's place beside its target, its pages and its skip box.
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "velmora/scenes/common/arrow_hint_dialog.h"
#include "xml_dialog_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A panel of the given size at (100, 100), the bottom arrows 10 pixels below
// it (20 in from each side), the top arrows 10 pixels above it; the sideways
// arrows and their shaft anywhere.
std::string Arrow(int width, int height, bool skip = true)
{
    const int bottom = 100 + height + 10;
    const int right = 100 + width - 20;
    std::string xml = "<ArrowHintDialog id=\"ID_ARROW\">"
                      "<Control type=\"PANEL\" id=\"ID_PANEL\" kind=\"0\" left=\"100\" top=\"100\" width=\""
        + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"/>";
    auto anchor = [&](const char* id, int x, int y) {
        xml += std::string("<Control type=\"IMAGE\" id=\"") + id + "\" sprite=\"icon_star\" left=\""
            + std::to_string(x) + "\" top=\"" + std::to_string(y) + "\"/>";
    };
    anchor("ID_ANCHOR_BL", 120, bottom);
    anchor("ID_ANCHOR_BR", right, bottom);
    anchor("ID_ANCHOR_TL", 120, 90);
    anchor("ID_ANCHOR_TR", right, 90);
    xml += R"(<Control type="IMAGE" id="ID_ARROW_SHAFT" sprite="hint_arrow_shaft" left="0" top="0"/>)"
           R"(<Control type="IMAGE" id="ID_ANCHOR_L" sprite="hint_arrow_down" angle="90" left="0" top="0"/>)"
           R"(<Control type="IMAGE" id="ID_ANCHOR_R" sprite="hint_arrow_down" angle="-90" left="0" top="0"/>)";
    xml += R"(<Control type="PAGECONTROL" id="ID_HINTS"><Page id="a"/><Page id="b"/><Page id="c"/></Control>)"
           R"(<Control type="BUTTON" id="ID_CONTINUE" kind="0" left="100" top="100"/>)";
    if (skip)
        xml += R"(<Control type="CHECKBOX" id="ID_SKIP" kind="0" left="300" top="100"/>)";
    return xml + "</ArrowHintDialog>";
}

class ArrowHintDialog : public quarn::test::XmlDialogRig {
protected:
    void SetUp() override
    {
        XmlDialogRig::SetUp();
        ASSERT_EQ(quarn::kernel::graphics->GetWorldWidth(), 1024);
        ASSERT_EQ(quarn::kernel::graphics->GetWorldHeight(), 768);
    }
    // The arrows shown.
    static std::string Shown(const CArrowHintDialog& dialog)
    {
        std::string shown;
        for (const char* id : CArrowHintDialog::k_anchors) {
            if (!dialog.FindWidget(id)->IsClosed())
                shown += std::string(shown.empty() ? "" : " ") + id;
        }
        for (const char* id : CArrowHintDialog::k_side_anchors) {
            if (!dialog.FindWidget(id)->IsClosed())
                shown += std::string(shown.empty() ? "" : " ") + id;
        }
        return shown;
    }
};

TEST_F(ArrowHintDialog, PlacesThePanelBesideTheTargetWithTheFirstArrowThatFits)
{
    const struct {
        const char* name;
        int width, height;
        HintTarget target;
        const char* arrow;
        float panel_left, panel_top; // after the move
    } cases[] = {
        // The bottom-left arrow at (120, 310) laid on the target's top (500, 400).
        { "below the middle", 300, 200, { { 500, 400 }, { 500, 440 } }, "ID_ANCHOR_BL", 480, 190 },
        // Bottom-left would push the panel past the right edge.
        { "near the right edge", 300, 200, { { 1000, 400 }, { 1000, 440 } }, "ID_ANCHOR_BR", 720, 190 },
        // The bottom arrows would push the panel above the top: it hangs below the target.
        { "near the top", 300, 200, { { 500, 30 }, { 500, 70 } }, "ID_ANCHOR_TL", 480, 80 },
        { "near the top right", 300, 200, { { 1000, 30 }, { 1000, 70 } }, "ID_ANCHOR_TR", 720, 80 },
        // Right and bottom edges must stay strictly inside: 1024 - 300 = 724 does not fit.
        { "a pixel inside the right edge", 300, 200, { { 743, 400 }, { 743, 440 } }, "ID_ANCHOR_BL", 723,
            190 },
        { "touching the right edge", 300, 200, { { 744, 400 }, { 744, 440 } }, "ID_ANCHOR_BR", 464, 190 },
        { "too large for any arrow", 1000, 700, { { 500, 400 }, { 500, 440 } }, "", 12, 34 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = Make<CArrowHintDialog>(Arrow(c.width, c.height), "ArrowHintDialog");
        dialog->SetAnchor(c.target);
        EXPECT_EQ(Shown(*dialog), c.arrow);
        const auto panel = dialog->FindWidget("ID_PANEL");
        EXPECT_FLOAT_EQ(panel->GetLeft(), c.panel_left);
        EXPECT_FLOAT_EQ(panel->GetTop(), c.panel_top);
        if (*c.arrow) {
            const auto arrow = dialog->FindWidget(c.arrow);
            const auto& aim = c.arrow[10] == 'B' ? c.target.first : c.target.second;
            EXPECT_FLOAT_EQ(arrow->GetLeft(), aim.x) << "the arrow lies on its aim";
            EXPECT_FLOAT_EQ(arrow->GetTop(), aim.y);
        }
    }
}

// With a board to keep clear, a corner arrow serves only when its panel stays
// off the board; otherwise the panel goes beside the board at the target's
// height, the target's side first, and a sideways arrow touches the side of the
// target's cell; with no room there either, the board is not kept clear.
TEST_F(ArrowHintDialog, KeepsThePanelOffTheBoardWithASidewaysArrowWhereNoCornerCan)
{
    using Rect = quarn::core::rect2<float>;
    const struct {
        const char* name;
        Rect board;
        HintTarget target; // a 50-pixel cell
        const char* arrow;
        float panel_left, panel_top;
        float tip_x, tip_y;
        bool shaft;
    } cases[] = {
        { "a corner off the board", { 600, 500, 700, 600 }, { { 650, 500 }, { 650, 550 } }, "ID_ANCHOR_BL",
            630, 190, 650, 500, false },
        // Every corner puts the panel over the board or off the screen.
        { "left of the board", { 300, 100, 700, 600 }, { { 375, 300 }, { 375, 350 } }, "ID_ANCHOR_R", 92, 175,
            350, 325, true },
        { "right of the board", { 300, 100, 700, 600 }, { { 625, 300 }, { 625, 350 } }, "ID_ANCHOR_L", 708,
            175, 650, 325, true },
        { "the far side when the near one has no room", { 150, 100, 700, 600 },
            { { 175, 300 }, { 175, 350 } }, "ID_ANCHOR_L", 708, 175, 200, 325, true },
        // The head alone reaches the edge column, over the panel's border.
        { "held on the screen at the bottom", { 300, 100, 700, 740 }, { { 325, 690 }, { 325, 740 } },
            "ID_ANCHOR_R", 68, 467, 300, 715, false },
        { "no room beside it", { 150, 100, 900, 600 }, { { 175, 300 }, { 175, 350 } }, "ID_ANCHOR_TL", 155,
            360, 175, 350, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dialog = Make<CArrowHintDialog>(Arrow(200, 300), "ArrowHintDialog");
        dialog->SetAnchor(c.target, { c.board, 50.0f });
        EXPECT_EQ(Shown(*dialog), c.arrow);
        const auto panel = dialog->FindWidget("ID_PANEL");
        EXPECT_FLOAT_EQ(panel->GetLeft(), c.panel_left);
        EXPECT_FLOAT_EQ(panel->GetTop(), c.panel_top);
        const auto arrow = dialog->GetWidget<quarn::CGuiImage>(c.arrow);
        EXPECT_FLOAT_EQ(arrow->GetLeft(), c.tip_x);
        EXPECT_FLOAT_EQ(arrow->GetTop(), c.tip_y);
        const auto shaft = dialog->GetWidget<quarn::CGuiImage>(CArrowHintDialog::k_shaft);
        ASSERT_EQ(!shaft->IsClosed(), c.shaft);
        if (std::string(c.arrow).size() != 11)
            continue;
        // A sideways head ends at the tip, and the shaft runs level from under
        // the panel's edge into the head.
        const Rect head = arrow->GetSprite()->GetBounds();
        const bool right = c.arrow[10] == 'R';
        EXPECT_NEAR(right ? head.right : head.left, c.tip_x, 1.0f);
        if (!c.shaft)
            continue;
        const Rect bar = shaft->GetSprite()->GetBounds();
        EXPECT_NEAR((bar.top + bar.bottom) / 2.0f, c.tip_y, 0.5f);
        const float edge = right ? c.panel_left + 200.0f : c.panel_left;
        EXPECT_TRUE(bar.left <= (right ? edge : head.right) && bar.right >= (right ? head.left : edge))
            << bar.left << " " << bar.right << " head " << head.left << " " << head.right;
    }
}

TEST_F(ArrowHintDialog, ANewPlacingClosesTheOldArrow)
{
    const auto dialog = Make<CArrowHintDialog>(Arrow(300, 200), "ArrowHintDialog");
    dialog->SetAnchor({ { 500, 30 }, { 500, 70 } });
    EXPECT_EQ(Shown(*dialog), "ID_ANCHOR_TL");
    dialog->SetAnchor({ { 500, 600 }, { 500, 640 } });
    EXPECT_EQ(Shown(*dialog), "ID_ANCHOR_BL");
}

TEST_F(ArrowHintDialog, SetPageTurnsTheHintsAndKeepsThemForAPageOutOfRange)
{
    const auto dialog = Make<CArrowHintDialog>(Arrow(300, 200), "ArrowHintDialog");
    const auto hints = dialog->GetWidget<quarn::CGuiPageControl>("ID_HINTS");
    dialog->SetPage(2);
    EXPECT_EQ(hints->GetPageIndex(), 2u);
    dialog->SetPage(3);
    dialog->SetPage(-1);
    EXPECT_EQ(hints->GetPageIndex(), 2u);
}

TEST_F(ArrowHintDialog, ContinueSkipsTheTutorialWhileTheBoxIsTickedUntilTheNextPlayer)
{
    const auto dialog = Make<CArrowHintDialog>(Arrow(300, 200), "ArrowHintDialog");
    const auto skip = dialog->GetWidget<quarn::CGuiCheckBox>("ID_SKIP");
    Click(*dialog, "ID_CONTINUE");
    EXPECT_EQ(dialog->GetResult(), 2);
    skip->SetChecked(true);
    Click(*dialog, "ID_CONTINUE");
    EXPECT_EQ(dialog->GetResult(), 3);
    dialog->ClearResult();
    Click(*dialog, "ID_CONTINUE");
    EXPECT_EQ(dialog->GetResult(), 3) << "the tick survives between hints";
    dialog->ApplyUser();
    EXPECT_FALSE(skip->IsChecked());
    Click(*dialog, "ID_CONTINUE");
    EXPECT_EQ(dialog->GetResult(), 2);

    const auto without = Make<CArrowHintDialog>(Arrow(300, 200, false), "ArrowHintDialog");
    Click(*without, "ID_CONTINUE");
    EXPECT_EQ(without->GetResult(), 2);
}

} // namespace
