/*
 * Builds scroll effects from small XML nodes and runs them on a plain object, reading the result
 * from the object's position. Play places the target at the start position, and Update on the
 * target then moves it by speed times seconds. The cases cover parsing, wrapping at the
 * rectangle's edges, and a clone taken during a run.
 */
#include "quarn/objects/scroll_effect.h"
#include "quarn/xml/xml_file.h"
#include "test_objects.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

// The scroll effect moves its target at a constant speed and wraps it around a
// rectangle.
namespace quarn::test {
namespace {

// Nodes keep their document's content alive on their own.
CXmlNode Node(const std::string& attributes)
{
    const CXmlFile document(("<Scrolling " + attributes + "/>").c_str(), CXmlFile::xml_text);
    return document.SelectFirstNode("Scrolling");
}

// A target of a base size at a base position.
struct Target {
    explicit Target(float x, float y, float width, float height)
        : object(x, y)
    {
        object.SetBaseSize(width, height, true);
    }
    CountingObject object;
};

TEST(ScrollEffect, ReadsItsNode)
{
    // The rectangle is given as x, y, width and height: 1 + 30 makes the right edge 31, 2 + 40 the
    // bottom 42. The change mask is 3 with offset set and 1 without.
    const CScrollEffect effect(Node("offset=\"true\" speed=\"10 -5\" start_pos=\"3 4\" rect=\"1 2 30 40\""));
    EXPECT_FLOAT_EQ(effect.GetSpeed().x, 10.0f);
    EXPECT_FLOAT_EQ(effect.GetSpeed().y, -5.0f);
    EXPECT_FLOAT_EQ(effect.GetStartPos().y, 4.0f);
    EXPECT_FLOAT_EQ(effect.GetRect().right, 31.0f);
    EXPECT_FLOAT_EQ(effect.GetRect().bottom, 42.0f);
    EXPECT_EQ(effect.GetChangeMask(), 3);
    const CScrollEffect plain(Node(""));
    EXPECT_EQ(plain.GetChangeMask(), 1);
    EXPECT_FLOAT_EQ(plain.GetSpeed().x, 0.0f);
}

TEST(ScrollEffect, WrapsTheTargetOnceItHasLeftTheRectangle)
{
    // A wrap shifts by the rectangle's size plus the target's, keeping the overshoot. To the
    // right, 101 is past 100, and 101 - 120 = -19. Upwards, the target is out once its 30 units of
    // height have passed the top: -31 + 80 = 49.
    const struct {
        const char* name;
        const char* node;
        float width, height;
        float seconds; // in steps of 0.1
        float x, y; // the target's place afterwards
    } cases[] = {
        { "right, not yet past", "speed=\"10 0\" rect=\"0 0 100 50\"", 20, 30, 9.9f, 99, 0 },
        { "right, past the edge", "speed=\"10 0\" rect=\"0 0 100 50\"", 20, 30, 10.1f, -19, 0 },
        { "up, past the top", "speed=\"0 -10\" rect=\"0 0 100 50\"", 20, 30, 3.1f, 0, 49 },
        { "no speed never wraps", "rect=\"0 0 10 10\"", 20, 30, 5.0f, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Target target(0, 0, c.width, c.height);
        auto effect = std::make_shared<CScrollEffect>(Node(c.node));
        target.object.AttachEffect(effect);
        effect->Play();
        // Adding a half rounds to the nearest step; plain truncation could lose one when the
        // product falls just below a whole number.
        const int steps = static_cast<int>(c.seconds * 10.0f + 0.5f);
        for (int i = 0; i < steps; ++i)
            target.object.Update(0.1f);
        // Up to 101 additions of 0.1f gather rounding error, hence the tolerance.
        EXPECT_NEAR(target.object.GetX(), c.x, 1e-3f);
        EXPECT_NEAR(target.object.GetY(), c.y, 1e-3f);
    }
}

TEST(ScrollEffect, RewindsToItsStartAndItsCopyKeepsIt)
{
    CountingObject object;
    auto effect
        = std::make_shared<CScrollEffect>(Node("speed=\"10 0\" start_pos=\"5 6\" rect=\"0 0 500 500\""));
    object.AttachEffect(effect);
    effect->Play();
    // Already true before any Update: Play itself puts the target at its start.
    EXPECT_FLOAT_EQ(object.GetX(), 5.0f);
    EXPECT_FLOAT_EQ(object.GetY(), 6.0f);
    object.Update(1.0f);
    EXPECT_FLOAT_EQ(object.GetX(), 15.0f);

    const auto copy = std::dynamic_pointer_cast<CScrollEffect>(effect->Clone());
    ASSERT_TRUE(copy);
    EXPECT_DOUBLE_EQ(copy->GetPosX(), 0.0) << "no progress until played";
    CountingObject other;
    other.AttachEffect(copy);
    copy->Play();
    // The start position, not the 15 the source had reached when it was cloned.
    EXPECT_FLOAT_EQ(other.GetX(), 5.0f);
    EXPECT_EQ(object.GetPlayingEffects(), 1);
}

} // namespace
} // namespace quarn::test
