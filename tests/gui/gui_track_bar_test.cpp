/*
 * Checks how a track bar turns pointer positions into values and values into the places of its
 * thumb and fill. The fixture registers sprites whose sizes fit the two XML bars, so positions can
 * be worked out by hand: a value v puts the thumb's centre at 42 + v * 216 / 100. Touch plays a
 * press, an optional drag and a release on the shared bar, while tests that need another layout
 * build their own. Cases cover both orientations, clamping, extreme numbers, a moved bar and a
 * tiled back.
 */
#include "controls_rig.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/objects/sprite.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>

namespace quarn::test {
namespace {

// A bar 300 wide: arrows of 32 at the ends, a thumb 20 wide travelling between
// margins of 32, so its centre runs from 42 to 258 over 216 units.
const char k_bar[] = R"(<Control type='TRACKBAR' id='T' width='300' height='32'>
    <Back sprite='groove' fill_sprite='fill' margin='42 42'/>
    <LeftGlyph><Sprite normal='arrow'/></LeftGlyph>
    <RightGlyph><Sprite normal='arrow'/></RightGlyph>
    <ThumbGlyph margin='32 32'><Sprite normal='thumb'/></ThumbGlyph>
    <Value min='0' max='100' step='10'/>
</Control>)";

// The same bar standing: 300 high, the thumb 20 high.
const char k_standing_bar[] = R"(<Control type='TRACKBAR' id='V' width='32' height='300' vertical='true'>
    <Back sprite='groove_v' fill_sprite='fill_v' margin='42 42'/>
    <TopGlyph><Sprite normal='arrow'/></TopGlyph>
    <BottomGlyph><Sprite normal='arrow'/></BottomGlyph>
    <ThumbGlyph margin='32 32'><Sprite normal='thumb_v'/></ThumbGlyph>
    <Value min='0' max='100' step='10'/>
</Control>)";

class TrackBar : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The grooves are 216 long because that is what margins of 42 leave of 300. One sprite
        // therefore fills the track, and a length on screen equals a length in the picture.
        rig.sprites.Add("groove", 216, 16);
        rig.sprites.Add("fill", 216, 16);
        rig.sprites.Add("arrow", 32, 32);
        rig.sprites.Add("thumb", 20, 32);
        rig.sprites.Add("groove_v", 16, 216);
        rig.sprites.Add("fill_v", 16, 216);
        rig.sprites.Add("thumb_v", 32, 20);
        bar = std::make_unique<Driven<CGuiTrackBar>>(Xml(k_bar, "Control"), &rig.heard);
    }
    // Presses at x (at the bar's middle height), optionally drags to x2, releases.
    void Touch(int x, int x2 = -1000)
    {
        // The press carries no coordinates, so the pointer has to be in place first. A drag both
        // moves the pointer and passes the new point to the bar. The value -1000 stands for no
        // drag and cannot serve as a target.
        rig.PointAt(x, 16);
        bar->DoPressMainButton();
        if (x2 != -1000) {
            rig.PointAt(x2, 16);
            bar->DoMoveMouse({ static_cast<float>(x2), 16.0f }, {});
        }
        bar->DoReleaseMainButton();
    }

    ControlsRig rig;
    std::unique_ptr<Driven<CGuiTrackBar>> bar;
};

TEST_F(TrackBar, MapsThePointerAlongTheTrackToTheRange)
{
    // The value is (x - 42) * 100 / 216, cut toward zero: 95.9 gives 24.95 and so 24, and 0 gives
    // -19.4 and so -19, where rounding down would give -20. Points beyond the track give values
    // outside the range.
    const struct {
        float x;
        int value;
    } cases[] = { { 42, 0 }, { 150, 50 }, { 258, 100 }, { 95.9f, 24 }, { 0, -19 }, { 400, 165 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(bar->ValueAt(c.x), c.value) << "unclamped; SetValue clamps";
    }
}

TEST_F(TrackBar, SetValueClampsReportsBeforeMovingTheThumbAndFillsUpToIt)
{
    bar->SetValue(50);
    EXPECT_EQ(bar->GetValue(), 50);
    // The centre for 50 is 42 + 108 = 150, and half the thumb's width of 20 is taken off for its
    // left edge.
    EXPECT_EQ(bar->GetThumb()->GetLeft(), 140.0f);
    ASSERT_EQ(bar->GetFill().size(), 1u);
    EXPECT_FLOAT_EQ(bar->GetFill()[0]->GetWidth(), 108.0f) << "up to the thumb's centre";
    bar->SetValue(50);
    bar->SetValue(500);
    EXPECT_EQ(bar->GetValue(), 100);
    bar->SetValue(-5);
    EXPECT_EQ(bar->GetValue(), 0);
    EXPECT_FALSE(bar->GetFill()[0]->IsVisible()) << "no fill at the minimum";
    // Four calls to SetValue, three reports: the repeated 50 changes nothing and stays silent,
    // while 500 and -5 are reported as changes to 100 and 0.
    EXPECT_EQ(rig.heard.calls, (std::vector<std::string> { "TrackBar T", "TrackBar T", "TrackBar T" }));
}

TEST_F(TrackBar, TheFillRunsFromTheGroovesStartToTheThumbInBothOrientations)
{
    const struct {
        const char* xml;
        int value;
        float length; // along the bar
        bool visible;
    } cases[] = {
        { k_bar, 0, 0.0f, false },
        { k_bar, 50, 108.0f, true },
        { k_bar, 100, 216.0f, true },
        { k_standing_bar, 0, 0.0f, false },
        { k_standing_bar, 25, 54.0f, true },
        { k_standing_bar, 50, 108.0f, true },
        { k_standing_bar, 100, 216.0f, true },
    };
    for (const auto& c : cases) {
        // Comparing addresses is enough, since the rows point at these very arrays.
        const bool standing = c.xml == k_standing_bar;
        SCOPED_TRACE(std::string(standing ? "standing " : "lying ") + std::to_string(c.value));
        Driven<CGuiTrackBar> one(Xml(c.xml, "Control"), nullptr);
        // Going to the maximum first makes the fill shrink from its full length, so a row for 0 is
        // a real change and not just the starting state.
        one.SetValue(100);
        one.SetValue(c.value);
        ASSERT_EQ(one.GetFill().size(), 1u);
        const CSprite& fill = *one.GetFill()[0];
        const core::rect2<float>& tex = fill.GetTexRect();
        // At the minimum the fill is hidden, so its size on screen is not checked, though its cut
        // of the picture still has to be empty.
        if (c.visible) {
            EXPECT_FLOAT_EQ(standing ? fill.GetHeight() : fill.GetWidth(), c.length);
        }
        EXPECT_FLOAT_EQ(standing ? fill.GetY() : fill.GetX(), 42.0f) << "from the groove's start";
        EXPECT_FLOAT_EQ(standing ? tex.top : tex.left, 0.0f) << "the start of the picture";
        // The picture is cut, not squeezed: at 25 the fill is 54 long and shows 54 of the
        // picture's 216.
        EXPECT_FLOAT_EQ(standing ? tex.bottom - tex.top : tex.right - tex.left, c.length);
        EXPECT_EQ(fill.IsVisible(), c.visible);
        // The thumb's centre is where the fill ends.
        const float thumb_centre
            = standing ? one.GetThumb()->GetTop() + 10.0f : one.GetThumb()->GetLeft() + 10.0f;
        // This holds for the standing bar as well, where larger values lie further down.
        EXPECT_FLOAT_EQ(thumb_centre, 42.0f + c.length);
    }
}

TEST_F(TrackBar, ArrowsStepAPressOnTheBackJumpsAndDraggingClamps)
{
    // The arrows cover 0 to 32 and 268 to 300. In the last row the thumb for 100 spans 248 to 268,
    // so the press at 258 takes it by the centre and leaves the value alone until the drag.
    const struct {
        const char* name;
        int start;
        int x;
        int drag_to;
        int value;
    } cases[] = {
        { "the right arrow steps up", 0, 290, -1000, 10 },
        { "the left arrow steps down", 50, 10, -1000, 40 },
        { "the left arrow at the minimum changes nothing", 0, 10, -1000, 0 },
        { "a press on the back jumps there", 0, 150, -1000, 50 },
        { "dragging past the end clamps at the maximum", 0, 150, 400, 100 },
        { "dragging the thumb back past the start clamps at the minimum", 100, 258, -50, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one bar, so each sets its starting value instead of relying on what the
        // row before left.
        bar->SetValue(c.start);
        Touch(c.x, c.drag_to);
        EXPECT_EQ(bar->GetValue(), c.value);
    }
}

TEST_F(TrackBar, AStepAsLargeAsAnIntStillClamps)
{
    std::string node = k_bar;
    // The 9 is the length of the text step='10' being replaced. The new step is the largest int,
    // so adding it to 50 in plain int arithmetic would overflow before any clamping.
    node.replace(node.find("step='10'"), 9, "step='2147483647'");
    bar = std::make_unique<Driven<CGuiTrackBar>>(Xml(node, "Control"), &rig.heard);
    bar->SetValue(50);
    Touch(290);
    EXPECT_EQ(bar->GetValue(), 100);
    Touch(10);
    EXPECT_EQ(bar->GetValue(), 0);
    // Converting a float this large to int is undefined in C++, so ValueAt has to limit the result
    // to the int range first.
    EXPECT_EQ(bar->ValueAt(3.0e38f), std::numeric_limits<int>::max());
    EXPECT_EQ(bar->ValueAt(-3.0e38f), std::numeric_limits<int>::min());
}

TEST_F(TrackBar, MovingTheBarMovesEveryPartAndLaterValuesFollow)
{
    bar->MoveTo(100.0f, 50.0f);
    EXPECT_EQ(bar->GetArrow(0)->GetLeft(), 100.0f);
    // The fill keeps its margin of 42 from the bar's new left edge at 100.
    EXPECT_EQ(bar->GetFill()[0]->GetX(), 142.0f);
    EXPECT_EQ(bar->GetFill()[0]->GetY(), 50.0f);
    bar->SetValue(100);
    EXPECT_EQ(bar->GetThumb()->GetLeft(), 348.0f);
    // ValueAt takes the same coordinates as MoveTo: 250 is 150 from the bar's left edge, the
    // middle of the track.
    EXPECT_EQ(bar->ValueAt(250.0f), 50);
}

TEST_F(TrackBar, AValueElementWithOnlyMaxGivesStepZero)
{
    // The bar also has no back and no arrows, so it has to be built without them.
    Driven<CGuiTrackBar> only_max(Xml("<Control type='TRACKBAR' id='M'><ThumbGlyph><Sprite normal='thumb'/>"
                                      "</ThumbGlyph><Value max='10'/></Control>",
                                      "Control"),
        nullptr);
    EXPECT_EQ(only_max.GetMin(), 0);
    EXPECT_EQ(only_max.GetMax(), 10);
    EXPECT_EQ(only_max.GetStep(), 0);
}

TEST_F(TrackBar, ATiledBackEndsWithACutTileAtTheEndMargin)
{
    rig.sprites.Add("tile", 50, 16);
    Driven<CGuiTrackBar> tiled(Xml("<Control type='TRACKBAR' id='T2' width='200' height='16'>"
                                   "<Back sprite='tile' tiled='true' margin='10 20'/></Control>",
                                   "Control"),
        nullptr);
    // Margins of 10 and 20 leave 170 of the 200. Tiles of 50 start at 10, 60, 110 and 160, and the
    // fourth has room for 20, so it is cut to the first 20 of its picture.
    ASSERT_EQ(tiled.GetBack().size(), 4u);
    const CSprite& last = *tiled.GetBack().back();
    EXPECT_EQ(last.GetX(), 160.0f);
    EXPECT_FLOAT_EQ(last.GetX() + last.GetWidth(), 180.0f);
    EXPECT_FLOAT_EQ(last.GetTexRect().right, 20.0f);
}

} // namespace
} // namespace quarn::test
