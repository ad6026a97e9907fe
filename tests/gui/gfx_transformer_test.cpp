#include "gui_rig.h"
#include "null_graphics.h"
#include "quarn/gui/gfx_transformer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

// Records the transforms and alpha factors it is given.
class TransformGraphics : public NullGraphics {
public:
    std::vector<std::string> calls;

    using NullGraphics::SetTransform;
    void SetTransform(float cx, float cy, float ox, float oy, float angle, float sx, float sy) override
    {
        char text[160];
        std::snprintf(text, sizeof text, "transform %g %g %g %g %.4f %g %g", cx, cy, ox, oy, angle, sx, sy);
        calls.push_back(text);
    }
    void SetAlphaFactor(float factor) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "alpha %g", factor);
        calls.push_back(text);
    }
};

CGfxTransformer Make(const char* nodes)
{
    return CGfxTransformer(Xml(std::string("<T center='10 20' sound='whoosh'>") + nodes + "</T>", "T"));
}

TEST(GfxTransformer, ReadsItsKeyFramesWithDefaults)
{
    GuiRig rig;
    const CGfxTransformer t
        = Make("<TransformNode offset='3 4' angle='90' width_factor='2' height_factor='0.5'"
               " alpha_factor='0.25' frames_to_next='12'/><TransformNode/>");
    EXPECT_FLOAT_EQ(t.GetCenter().x, 10.0f);
    EXPECT_EQ(t.GetSound(), "whoosh");
    ASSERT_EQ(t.GetNodes().size(), 2u);
    const CGfxTransformer::Node& a = t.GetNodes()[0];
    EXPECT_FLOAT_EQ(a.offset.y, 4.0f);
    EXPECT_NEAR(a.angle, 1.5707963f, 1e-5f);
    EXPECT_FLOAT_EQ(a.height_factor, 0.5f);
    EXPECT_EQ(a.frames_to_next, 12u);
    const CGfxTransformer::Node& b = t.GetNodes()[1];
    EXPECT_FLOAT_EQ(b.width_factor, 1.0f);
    EXPECT_FLOAT_EQ(b.alpha_factor, 1.0f);
    EXPECT_EQ(b.frames_to_next, 1u);
    EXPECT_FALSE(t.IsPlaying());
}

TEST(GfxTransformer, TimelinesOnTheLoopsFrameStep)
{
    // Three key frames 30 and 30 frames apart: a second forward; alpha 0, 1, 0.5.
    const char* nodes = "<TransformNode alpha_factor='0' offset='0 0' frames_to_next='30'/>"
                        "<TransformNode alpha_factor='1' offset='100 0' frames_to_next='30'/>"
                        "<TransformNode alpha_factor='0.5' offset='100 50'/>";
    // Each row: direction, the frame steps, and after each step playing and alpha.
    const struct {
        CGfxTransformer::Direction direction;
        std::vector<float> steps;
        std::vector<bool> playing;
        std::vector<float> alpha;
    } cases[] = {
        { CGfxTransformer::forward, { 0.25f, 0.25f, 0.25f, 0.2f, 0.1f }, { true, true, true, true, false },
            { 0.5f, 1.0f, 0.75f, 0.55f, 0.5f } },
        // A long step passes one key frame only, and t may then run past 1.
        { CGfxTransformer::forward, { 0.3f, 0.8f, 0.0f }, { true, true, false }, { 0.6f, 0.4f, 0.5f } },
        { CGfxTransformer::backward, { 0.25f, 0.5f, 0.5f }, { true, true, false }, { 0.75f, 0.5f, 0.0f } },
        // A frame step of 0 (design mode) moves nothing.
        { CGfxTransformer::forward, { 0.0f, 0.0f }, { true, true }, { 0.0f, 0.0f } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        GuiRig rig;
        CGfxTransformer t = Make(nodes);
        t.Start(c.direction);
        EXPECT_TRUE(t.IsPlaying());
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            rig.loop.delta = c.steps[i];
            EXPECT_EQ(t.Update(), c.playing[i]);
            EXPECT_NEAR(t.GetAlpha(), c.alpha[i], 1e-4f);
        }
    }
}

TEST(GfxTransformer, RevertTurnsBackWhereItStands)
{
    GuiRig rig;
    CGfxTransformer t = Make("<TransformNode alpha_factor='0' frames_to_next='60'/><TransformNode/>");
    t.Start(CGfxTransformer::forward);
    ASSERT_TRUE(t.Update(0.3f));
    EXPECT_NEAR(t.GetAlpha(), 0.3f, 1e-5f);
    t.Revert();
    EXPECT_EQ(t.GetDirection(), CGfxTransformer::backward);
    ASSERT_TRUE(t.Update(0.0f));
    EXPECT_NEAR(t.GetAlpha(), 0.3f, 1e-5f);
    ASSERT_TRUE(t.Update(0.2f));
    EXPECT_NEAR(t.GetAlpha(), 0.1f, 1e-5f);
    EXPECT_FALSE(t.Update(0.2f));
    EXPECT_NEAR(t.GetAlpha(), 0.0f, 1e-5f);
}

TEST(GfxTransformer, AZeroLengthSegmentEndsAtItsKeyFrameWithoutDividingByZero)
{
    GuiRig rig;
    // Backward toward a first key frame of 0 frames: a segment of no length.
    CGfxTransformer t = Make("<TransformNode alpha_factor='0.25' frames_to_next='0'/>"
                             "<TransformNode alpha_factor='1'/>");
    t.Start(CGfxTransformer::backward);
    EXPECT_FLOAT_EQ(t.GetDuration(), 0.0f);
    ASSERT_TRUE(t.Update(0.0f));
    EXPECT_FALSE(std::isnan(t.GetAlpha()));
    EXPECT_FLOAT_EQ(t.GetAlpha(), 0.25f);
    EXPECT_FALSE(t.Update(0.016f));
    EXPECT_FLOAT_EQ(t.GetAlpha(), 0.25f);
    // Forward, the same key frame's 0 frames count as one.
    t.Start(CGfxTransformer::forward);
    EXPECT_NEAR(t.GetDuration(), 1.0f / 60.0f, 1e-6f);
}

TEST(GfxTransformer, OneKeyFrameNeverStarts)
{
    GuiRig rig;
    CGfxTransformer t = Make("<TransformNode/>");
    t.Start(CGfxTransformer::forward);
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FALSE(t.Update(0.1f));
}

TEST(GfxTransformer, OnAndOffSetTheGraphicsTransformOnlyWhilePlaying)
{
    GuiRig rig;
    TransformGraphics graphics;
    ScopedSlot<kernel::layer, IGraphics> slot(kernel::graphics, &graphics);
    CGfxTransformer t = Make("<TransformNode angle='0' width_factor='1' frames_to_next='60'/>"
                             "<TransformNode angle='90' offset='8 -4' width_factor='3' alpha_factor='0.5'/>");
    t.On();
    EXPECT_TRUE(graphics.calls.empty());
    t.Start(CGfxTransformer::forward);
    t.Update(0.5f);
    t.On();
    t.Off();
    EXPECT_EQ(graphics.calls,
        (std::vector<std::string> {
            "transform 10 20 4 -2 0.7854 2 1", "alpha 0.75", "transform 0 0 0 0 0.0000 0 0", "alpha 1" }));
}

} // namespace
} // namespace quarn::test
