/*
 * Checks where a panel lays its pieces, and how it opens, moves and clones. Descriptions made by
 * small helpers go into panels, and the resulting sprites are read back as text, so position, size
 * and order are compared together. The order is glass, top strip, bottom strip, then the corners
 * from top left to bottom right; tests that pick a piece by index rely on it. Panels are given the
 * address of a description, which the tests keep alive longer than the panel.
 */
#include "gui_rig.h"
#include "null_media.h"
#include "quarn/gui/gui_panel.h"
#include "quarn/objects/sprite.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// Keeps the samples played.
class SampleMedia : public NullMedia {
public:
    std::vector<std::string> samples;

    using NullMedia::PlaySample;
    // The using-declaration above keeps the base's other PlaySample overloads visible, which this
    // override would otherwise hide.
    void PlaySample(const std::string& name) override { samples.push_back(name); }
};

// Each piece as "x,y wxh".
std::vector<std::string> Pieces(const CGuiPanel& panel)
{
    std::vector<std::string> pieces;
    for (const auto& piece : panel.GetPieces()) {
        char text[80];
        std::snprintf(text, sizeof text, "%g,%g %gx%g", piece->GetX(), piece->GetY(), piece->GetBaseWidth(),
            piece->GetBaseHeight());
        pieces.push_back(text);
    }
    return pieces;
}

// A size of 0 makes the corner or strip absent, so callers can switch off parts of the frame.
// Without glass the glass_rect keeps its default.
GuiPanelDesc Frame(float corner, float border, bool glass = false)
{
    GuiPanelDesc d;
    for (GuiPanelDesc::Corner* c : { &d.top_left, &d.top_right, &d.bottom_left, &d.bottom_right }) {
        c->width = corner;
        c->height = corner;
    }
    for (GuiPanelDesc::Border* b : { &d.top, &d.bottom, &d.left, &d.right }) {
        b->width = border;
        b->height = border;
    }
    if (glass)
        d.glass_rect = { 0, 0, 16, 16 };
    return d;
}

// The content's plain kind: corners and strips of 32, a glass stretched between them.
GuiPanelDesc Plain()
{
    GuiPanelDesc d = Frame(32, 32, true);
    d.glass_rect = { 32, 32, 192, 192 };
    // Margins are added to the panel's edges, so negative right and bottom values pull the glass
    // inwards. At a width of 128 it spans 32 to 96, which is 64.
    d.glass_margins = { 32, 32, -32, -32 };
    return d;
}

TEST(GuiPanel, PiecesOfTheFrame)
{
    GuiRig rig;
    // The second pair of strips in the first row is the bottom one: its y is 10 - 30 = -20, above
    // the panel. In the Plain rows the glass is height - 64 high, so 64 and 63 give none and 65
    // gives a glass 1 high. No left or right strips appear, as the space between the corners is
    // shorter than one strip piece.
    const struct {
        const char* name;
        GuiPanelDesc desc;
        float width, height;
        std::vector<std::string> pieces;
    } cases[] = {
        // Whole pieces only: the span from 70 to 90 stays uncovered.
        { "a top strip of 30 between corners of 10", Frame(10, 30), 100, 10,
            { "10,0 30x30", "40,0 30x30", "10,-20 30x30", "40,-20 30x30", "0,0 10x10", "90,0 10x10",
                "0,0 10x10", "90,0 10x10" } },
        { "corners and strips of width 0 are absent", Frame(0, 0), 100, 100, {} },
        // No room is left for the glass: it must not take its picture's own size.
        { "as high as the top and bottom strips", Plain(), 128, 64,
            { "32,0 32x32", "64,0 32x32", "32,32 32x32", "64,32 32x32", "0,0 32x32", "96,0 32x32",
                "0,32 32x32", "96,32 32x32" } },
        { "one less than the top and bottom strips", Plain(), 128, 63,
            { "32,0 32x32", "64,0 32x32", "32,31 32x32", "64,31 32x32", "0,0 32x32", "96,0 32x32",
                "0,31 32x32", "96,31 32x32" } },
        { "one more than the top and bottom strips", Plain(), 128, 65,
            { "32,32 64x1", "32,0 32x32", "64,0 32x32", "32,33 32x32", "64,33 32x32", "0,0 32x32",
                "96,0 32x32", "0,33 32x32", "96,33 32x32" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGuiPanel panel(&c.desc, 0, 0, c.width, c.height);
        EXPECT_EQ(Pieces(panel), c.pieces);
    }
}

TEST(GuiPanel, AbsurdSizesMakeABoundedNumberOfPieces)
{
    GuiRig rig;
    // Strips of 0.001 along a side of 1e9 would ask for about 1e12 pieces, and an infinite side
    // has no countable number at all.
    GuiPanelDesc desc = Frame(1, 0.001f, true);
    desc.glass_rect = { 0, 0, 0.001f, 0.001f };
    desc.glass_tiled = true;
    for (const float size : { 1.0e9f, std::numeric_limits<float>::infinity() }) {
        SCOPED_TRACE(size);
        CGuiPanel panel(&desc, 0, 0, size, size);
        // Allows 1024 pieces for the glass and for each of the four strips, plus four corners.
        EXPECT_LE(panel.GetPieces().size(), 5u * 1024u + 4u);
    }
}

TEST(GuiPanel, GlassStretchedOrTiledWithinItsMargins)
{
    GuiRig rig;
    GuiPanelDesc desc = Frame(0, 0, true);
    desc.glass_margins = { 4, 4, 4, 4 };
    CGuiPanel stretched(&desc, 10, 10, 40, 40);
    // The right and bottom margins are added to the edges.
    EXPECT_EQ(Pieces(stretched), std::vector<std::string> { "14,14 40x40" });
    // The same 40 by 40 area holds two whole tiles of 16 each way, laid row by row, and the last 8
    // units stay uncovered.
    desc.glass_tiled = true;
    CGuiPanel tiled(&desc, 10, 10, 40, 40);
    EXPECT_EQ(Pieces(tiled),
        (std::vector<std::string> { "14,14 16x16", "30,14 16x16", "14,30 16x16", "30,30 16x16" }));
    // Left and right are both 5, so the glass picture has no width. Tiling by it would never
    // advance, and the panel has to come out empty.
    desc.glass_rect = { 5, 5, 5, 20 };
    CGuiPanel empty(&desc, 10, 10, 40, 40);
    EXPECT_TRUE(Pieces(empty).empty());
}

TEST(GuiPanel, ExpandOpensFromAStripOneRectanglePerUpdate)
{
    GuiRig rig;
    SampleMedia media;
    ScopedSlot<engine::layer, IMedia> slot(engine::media, &media);
    GuiPanelDesc desc = Frame(20, 0);
    desc.open_sound = "open";
    CGuiPanel panel(
        Xml("<Control id='P' left='0' top='0' width='100' height='140' expand='1'/>", "Control"), nullptr);
    panel.Init(&desc, true);
    // The first rectangle is as high as two corners, 20 + 20 = 40. Six equal steps of 100 / 6 lead
    // to 140, and adding 0.5 before the cast rounds them: 56.67 becomes 57.
    std::vector<int> heights;
    for (const auto& frame : panel.GetFrames())
        heights.push_back(static_cast<int>(frame.bottom - frame.top + 0.5f));
    EXPECT_EQ(heights, (std::vector<int> { 40, 57, 73, 90, 107, 123, 140 }));

    // Opening restarts the animation and plays the open sound each time.
    for (int open = 0; open < 2; ++open) {
        panel.InstantClose();
        panel.Open();
        // Piece 2 is the bottom-left corner. The opening strip is centred, from 50 to 90, so the
        // corner sits at 90 - 20 = 70; fully open it sits at 140 - 20 = 120.
        EXPECT_EQ(Pieces(panel).at(2), "0,70 20x20");
        for (int step = 0; step < 8; ++step)
            panel.Update(0.0f);
        EXPECT_EQ(Pieces(panel).at(2), "0,120 20x20");
    }
    // Two entries for two openings also show that Init and InstantClose play nothing.
    EXPECT_EQ(media.samples, (std::vector<std::string> { "open", "open" }));
}

TEST(GuiPanel, AnInlinePanelReadsItsOwnNodeAndACodePanelWithoutAKindLogs)
{
    GuiRig rig;
    CGuiPanel inline_panel(Xml("<Control id='P' width='40' height='40' texture='panel'>"
                               "<Corners><TopLeft tex_rect='0 0 8 8'/></Corners></Control>",
                               "Control"),
        nullptr);
    EXPECT_EQ(inline_panel.GetDesc().texture, "panel");
    EXPECT_FALSE(inline_panel.GetDesc().texture_handle);
    EXPECT_EQ(Pieces(inline_panel), std::vector<std::string> { "0,0 8x8" });
    EXPECT_EQ(inline_panel.DesignModeGetDesc(nullptr), "panel");
    // Has to come before the next panel, which writes to the same log.
    EXPECT_TRUE(rig.log.entries().empty());

    CGuiPanel code(nullptr, 0, 0, 10, 10);
    EXPECT_TRUE(rig.log.Contains("Panel '': kind not set. Control ignored.", 2));
    // A panel without a description must still accept calls, since its owner may go on opening and
    // updating it.
    code.Open();
    code.Update(0.0f);
    EXPECT_TRUE(Pieces(code).empty());
}

TEST(GuiPanel, MovingMovesThePiecesAndACopyHasItsOwn)
{
    GuiRig rig;
    GuiPanelDesc desc = Frame(10, 0);
    CGuiPanel panel(&desc, 0, 0, 50, 50);
    panel.MoveTo(5, 7);
    EXPECT_EQ(Pieces(panel).at(0), "5,7 10x10");
    const std::shared_ptr<CGuiPanel> copy = panel.Clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(Pieces(*copy), Pieces(panel));
    // Equal positions alone would also hold for shared sprites, and then moving one panel would
    // drag the other's pieces along.
    EXPECT_NE(copy->GetPieces().at(0), panel.GetPieces().at(0));
}

} // namespace
} // namespace quarn::test
