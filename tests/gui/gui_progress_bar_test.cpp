/*
 * Checks how a progress bar turns a value into a target, a shown value and the sprites that draw
 * it. SetValue sets the target, and Update moves the value towards it and lays the sprites out, so
 * tests call Advance before they look at sprites. Without smoothing or speed the value jumps at
 * once. The remaining tests cover bad ranges and speeds, vertical and multi-picture bars, colours,
 * the crest and cloning.
 */
#include "controls_rig.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/objects/sprite.h"

#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace quarn::test {
namespace {

// The bars built from this mostly pass 0 for their own width and height and so take 200 by 20 from
// here. With the default range of 0 to 100, one unit of value is 2 units of width.
GuiProgressBarDesc Linear(float speed)
{
    GuiProgressBarDesc desc;
    desc.width = 200;
    desc.height = 20;
    desc.fill_speed = speed;
    desc.discretes.push_back({ "fill", 0, 0, {} });
    return desc;
}

class ProgressBar : public ::testing::Test {
protected:
    // The picture is as large as the bar, so texture coordinates and drawn lengths come out in the
    // same numbers.
    void SetUp() override { rig.sprites.Add("fill", 200, 20); }
    // Updates of the given seconds each.
    static void Advance(CGuiProgressBar& bar, int updates, float dt)
    {
        for (int i = 0; i < updates; ++i)
            bar.Update(dt);
    }
    ControlsRig rig;
};

TEST_F(ProgressBar, ApproachesASmoothValueAtTheFillSpeedAndLandsOnIt)
{
    const GuiProgressBarDesc desc = Linear(25);
    CGuiProgressBar bar(&desc, 10, 20, 0, 0, 0);
    bar.SetValue(50, true);
    EXPECT_EQ(bar.GetValue(), 0.0f);
    EXPECT_EQ(bar.GetTarget(), 50.0f);
    Advance(bar, 1, 1.0f);
    EXPECT_FLOAT_EQ(bar.GetValue(), 25.0f);
    ASSERT_EQ(bar.GetSprites().size(), 1u);
    EXPECT_FLOAT_EQ(bar.GetSprites()[0]->GetWidth(), 50.0f) << "a quarter of the fill";
    // Three updates of 0.4 s at speed 25 add 30, which would carry 25 to 55. The value must stop
    // at exactly 50, hence the exact comparison.
    Advance(bar, 3, 0.4f);
    EXPECT_EQ(bar.GetValue(), 50.0f);
    EXPECT_FLOAT_EQ(bar.GetSprites()[0]->GetTexRect().right, 100.0f);
}

TEST_F(ProgressBar, JumpsWhenNotSmoothOrWithoutSpeed)
{
    const struct {
        float speed;
        bool smooth;
    } cases[] = { { 25, false }, { 0, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        const GuiProgressBarDesc desc = Linear(c.speed);
        CGuiProgressBar bar(&desc, 0, 0, 0, 0, 0);
        bar.SetValue(70, c.smooth);
        // Read without an Update in between: a jump takes effect inside SetValue.
        EXPECT_EQ(bar.GetValue(), 70.0f);
    }
}

TEST_F(ProgressBar, AskedForTheValueItShowsWhileMovingItStopsThere)
{
    const GuiProgressBarDesc desc = Linear(25);
    CGuiProgressBar bar(&desc, 0, 0, 0, 0, 0);
    bar.SetValue(100, true);
    Advance(bar, 1, 1.0f);
    ASSERT_FLOAT_EQ(bar.GetValue(), 25.0f);
    // The bar shows 25 but is heading for 100. Skipping the call because the shown value is
    // already 25 would leave the old target, and the four seconds below would carry the bar on to
    // 100.
    bar.SetValue(25, true);
    EXPECT_EQ(bar.GetTarget(), 25.0f);
    Advance(bar, 4, 1.0f);
    EXPECT_EQ(bar.GetValue(), 25.0f);
}

TEST_F(ProgressBar, ValuesClampAndAnEmptyRangeDrawsNothing)
{
    const GuiProgressBarDesc desc = Linear(0);
    CGuiProgressBar bar(&desc, 0, 0, 0, 0, 0);
    bar.SetValue(500, false);
    EXPECT_EQ(bar.GetValue(), 100.0f);
    bar.SetMinMax(0, 0);
    // With minimum and maximum equal, the filled share would be a division by zero, so the value
    // is clamped and no sprite is made.
    Advance(bar, 1, 0.1f);
    EXPECT_EQ(bar.GetValue(), 0.0f);
    EXPECT_TRUE(bar.GetSprites().empty()) << "an empty range lays nothing out";
    bar.SetMinMax(10, 5);
    Advance(bar, 1, 0.1f);
    // The maximum is raised to the minimum; the two are not swapped. That is why the minimum is
    // still 10 in the check further down, where a swap would have left 5.
    EXPECT_EQ(bar.GetMax(), 10.0f) << "the next update puts the range in order";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    bar.SetMinMax(nan, 20);
    bar.SetValue(nan, false);
    Advance(bar, 1, 0.1f);
    EXPECT_EQ(bar.GetMin(), 10.0f) << "not-a-number is ignored";
    // The value was never set to a number within this range, so clamping lifts it to the minimum.
    EXPECT_EQ(bar.GetValue(), 10.0f);
}

TEST_F(ProgressBar, ASpeedThatIsNoSpeedIsLoggedAndTheBarJumps)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (const float speed : { -25.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN() }) {
        SCOPED_TRACE(speed);
        // Without this, the message from the previous speed would satisfy the check for the
        // current one.
        rig.log.Clear();
        const GuiProgressBarDesc desc = Linear(speed);
        CGuiProgressBar bar(&desc, 0, 0, 0, 0, 0);
        EXPECT_TRUE(rig.log.Contains("is not a speed; 0 (no smoothing) is used.", 2));
        bar.SetValue(60, true);
        // The updates show that the rejected speed is not used later either: a negative one would
        // push the value away from its target.
        Advance(bar, 3, 0.1f);
        EXPECT_EQ(bar.GetValue(), 60.0f);
        EXPECT_EQ(bar.GetTarget(), 60.0f);
    }
}

TEST_F(ProgressBar, ARangeThatIsNotFiniteIsLoggedAndTheRangeStays)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float most = std::numeric_limits<float>::max();
    // Both ends of the last row are finite, but their difference overflows to infinity, so
    // checking the ends one by one would not catch it.
    const struct {
        float min, max;
    } cases[] = { { 0, inf }, { -inf, 100 }, { -inf, inf }, { -most, most } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        rig.log.Clear();
        const GuiProgressBarDesc desc = Linear(0);
        CGuiProgressBar bar(&desc, 0, 0, 0, 0, 0);
        bar.SetMinMax(c.min, c.max);
        EXPECT_TRUE(rig.log.Contains("is not finite; 0..100 is kept.", 2));
        bar.SetValue(50, false);
        Advance(bar, 1, 0.1f);
        EXPECT_EQ(bar.GetMin(), 0.0f);
        EXPECT_EQ(bar.GetMax(), 100.0f);
        ASSERT_EQ(bar.GetSprites().size(), 1u);
        // Half of 200, worked out from the kept range of 0 to 100.
        EXPECT_FLOAT_EQ(bar.GetSprites()[0]->GetWidth(), 100.0f);
    }
}

TEST_F(ProgressBar, AVerticalFillGrowsUpFromTheBottom)
{
    GuiProgressBarDesc desc = Linear(0);
    desc.vertical = true;
    // Added again under the same name to give the fill a picture as tall as this bar, instead of
    // the flat one from SetUp.
    rig.sprites.Add("fill", 20, 200);
    CGuiProgressBar bar(&desc, 0, 100, 20, 200, 0);
    bar.SetValue(25, false);
    Advance(bar, 1, 0.1f);
    const CSprite& fill = *bar.GetSprites()[0];
    // The bar ends at 100 + 200 = 300 and a quarter of it is 50, so the fill starts at 250. The
    // picture is cut from the top in the same way, 200 - 50 = 150, which keeps its lower part in
    // place.
    EXPECT_FLOAT_EQ(fill.GetY(), 250.0f);
    EXPECT_FLOAT_EQ(fill.GetHeight(), 50.0f);
    EXPECT_FLOAT_EQ(fill.GetTexRect().top, 150.0f);
}

TEST_F(ProgressBar, MultiImageShowsOnePicturePerStep)
{
    GuiProgressBarDesc desc;
    desc.type = progress_multi_image;
    for (const char* picture : { "p1", "p2", "p3", "p4" }) {
        rig.sprites.Add(picture, 10, 10);
        desc.discretes.push_back({ picture, 10, 10, {} });
    }
    CGuiProgressBar bar(&desc, 0, 0, 40, 10, 0);
    // Four pictures split the range into steps of 25, and the index counts the full steps reached:
    // 49 gives 1 and 50 gives 2. At 100 it is 4, one past the last picture, so it must not be used
    // unchecked as a position in the list.
    const struct {
        float value;
        std::uint32_t index;
    } cases[] = { { 10, 0 }, { 25, 1 }, { 49, 1 }, { 50, 2 }, { 99, 3 }, { 100, 4 }, { 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bar.SetValue(c.value, false);
        Advance(bar, 1, 0.1f);
        EXPECT_EQ(bar.GetMultiIndex(), c.index);
    }
    // The last row set the value to 0, where even the first picture is hidden.
    EXPECT_FALSE(bar.GetSprites()[0]->IsVisible());
}

TEST_F(ProgressBar, ColourStagesAndTheCrestFollowTheValue)
{
    GuiProgressBarDesc desc = Linear(0);
    desc.has_colors = true;
    desc.colors = { { 30, 0xFF0000FFu }, { 100, 0xFF00FF00u } };
    desc.has_crest = true;
    desc.crest = "crest";
    desc.crest_width = 8;
    desc.crest_height = 8;
    CGuiProgressBar bar(&desc, 0, 0, 0, 0, 0);
    // The limit of a stage belongs to it: 30 still has the first colour and 31 the second. The
    // crest disappears at 100, when the fill has no moving edge left inside the bar.
    const struct {
        float value;
        std::uint32_t color;
        bool crest;
    } cases[] = { { 20, 0xFF0000FFu, true }, { 30, 0xFF0000FFu, true }, { 31, 0xFF00FF00u, true },
        { 100, 0xFF00FF00u, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bar.SetValue(c.value, false);
        Advance(bar, 1, 0.1f);
        EXPECT_EQ(bar.GetSprites()[0]->GetColor(), c.color);
        EXPECT_EQ(bar.GetCrestSprite()->IsVisible(), c.crest);
    }
    bar.SetValue(50, false);
    Advance(bar, 1, 0.1f);
    EXPECT_FLOAT_EQ(bar.GetCrestSprite()->GetX(), 100.0f) << "on the fill's moving edge";

    const std::shared_ptr<CGuiProgressBar> copy = bar.Clone();
    // Moves the clone alone, to 75 percent of 200 = 150. The original's crest must stay at 100,
    // which fails if the two share a sprite.
    copy->SetValue(75, false);
    Advance(*copy, 1, 0.1f);
    EXPECT_FLOAT_EQ(copy->GetCrestSprite()->GetX(), 150.0f);
    EXPECT_FLOAT_EQ(bar.GetCrestSprite()->GetX(), 100.0f) << "the copy is independent";
}

} // namespace
} // namespace quarn::test
