#include "null_graphics.h"
#include "quarn/objects/gfx_object_container.h"
#include "quarn/registry/kernel.h"
#include "scoped_slot.h"
#include "test_objects.h"

#include <gtest/gtest.h>
#include <memory>

// The container as its children's post effecter: how its transform reaches them
// and how it chooses to draw them.
namespace quarn::test {
namespace {

class Container : public ::testing::Test {
protected:
    std::shared_ptr<CountingObject> Add(CGfxObjectContainer& container, float x, float y)
    {
        auto child = std::make_shared<CountingObject>(x, y);
        container.AddObject(child);
        return child;
    }

    NullGraphics graphics; // a 1024 x 768 world and no render targets
    ScopedSlot<kernel::layer, IGraphics> slot { kernel::graphics, &graphics };
};

TEST_F(Container, AGroupedContainerScalesItsChildrenAboutItsHotSpot)
{
    const struct {
        const char* name;
        float x, y; // the container
        float scale;
        float child_x, child_y;
    } cases[] = {
        { "doubled about the hot spot", 100, 100, 1.0f, 200, 100 },
        { "natural size", 100, 100, 0.0f, 150, 100 },
        { "at the origin", 0, 0, 0.0f, 50, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGfxObjectContainer container;
        const auto child = Add(container, 150, 100);
        container.SetGrouped(true);
        container.SetHotSpot(100, 100);
        container.Move(c.x, c.y);
        container.Scale(c.scale, c.scale);
        EXPECT_FLOAT_EQ(child->GetX(), c.child_x);
        EXPECT_FLOAT_EQ(child->GetY(), c.child_y);
        container.Update(0.016f);
        EXPECT_FLOAT_EQ(child->GetX(), c.child_x) << "and keeps them there frame after frame";
    }
}

TEST_F(Container, AContainerThatIsNotGroupedOnlyTranslatesItsChildren)
{
    CGfxObjectContainer container;
    const auto a = Add(container, 10, 20);
    const auto b = Add(container, 30, 20);
    container.Move(100, 50);
    container.Scale(1, 1);
    EXPECT_FLOAT_EQ(a->GetX(), 110.0f);
    EXPECT_FLOAT_EQ(b->GetX(), 130.0f) << "not moved apart";
    EXPECT_FLOAT_EQ(a->GetY(), 70.0f);
    EXPECT_FLOAT_EQ(b->GetScaleX(), 1.0f) << "each scaled about its own hot spot";
    container.Rotate(30);
    EXPECT_FLOAT_EQ(a->GetAngle(), 30.0f);
    EXPECT_GT(a->counts.rotate, 0);
}

TEST_F(Container, TransparencyChoosesHowTheChildrenAreDrawn)
{
    const struct {
        const char* name;
        float transparency;
        int children;
        bool grouped;
        int mode;
        float child_transparency;
        int renders; // of each child, for one container render
    } cases[] = {
        { "opaque", 0.0f, 2, true, 1, 0.0f, 1 },
        { "half, one child", 0.5f, 1, true, 1, 0.5f, 1 },
        { "half, not grouped", 0.5f, 2, false, 1, 0.5f, 1 },
        // The graphics system has no render targets: the container falls back.
        { "half, grouped, no target to be had", 0.5f, 2, true, 1, 0.5f, 1 },
        { "invisible: nothing drawn", 1.0f, 2, true, 0, 0.0f, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGfxObjectContainer container;
        std::vector<std::shared_ptr<CountingObject>> children;
        for (int i = 0; i < c.children; ++i)
            children.push_back(Add(container, 10.0f * static_cast<float>(i), 0));
        container.SetGrouped(c.grouped);
        container.SetTargetAllowed(true);
        container.Transparent(c.transparency);
        container.Update(0.016f);
        container.Render();
        EXPECT_EQ(container.GetRenderMode(), c.mode);
        EXPECT_FALSE(container.GetTarget());
        for (const auto& child : children) {
            EXPECT_FLOAT_EQ(child->GetTransparency(), c.child_transparency);
            EXPECT_EQ(child->counts.render, c.renders);
        }
        if (c.mode == 1 && c.grouped && c.children > 1 && c.transparency > 0.0f) {
            EXPECT_FALSE(container.IsTargetAllowed()) << "a failed target turns targets off for good";
        }
    }
}

TEST_F(Container, AMoveDuringItsUpdateReachesTheChildrenInTheSameFrame)
{
    CGfxObjectContainer container;
    const auto mover = std::make_shared<CountingObject>();
    const auto child = Add(container, 5, 5);
    // The container's own effect moves it while it updates.
    auto effect = std::make_shared<ScriptedEffect>(
        std::vector<ScriptedEffect::Channel> { { change_move, true, 40.0f, 60.0f } });
    container.AttachEffect(effect);
    effect->Play();
    container.Update(0.016f);
    EXPECT_FLOAT_EQ(child->GetX(), 45.0f);
    EXPECT_FLOAT_EQ(child->GetY(), 65.0f);
    EXPECT_EQ(child->counts.update, 1);
}

TEST_F(Container, ACopyClonesItsChildrenAndChildrenOutliveTheirContainer)
{
    auto container = std::make_unique<CGfxObjectContainer>();
    const auto child = Add(*container, 5, 5);
    container->SetGrouped(true);
    container->Move(10, 10);
    const std::shared_ptr<AGfxObject> copy = container->Clone();
    auto* copied = dynamic_cast<CGfxObjectContainer*>(copy.get());
    ASSERT_TRUE(copied);
    ASSERT_EQ(copied->GetObjects().size(), 1u);
    EXPECT_NE(copied->GetObjects()[0], child);
    EXPECT_TRUE(copied->IsGrouped());
    copy->Move(100, 0);
    EXPECT_FLOAT_EQ(copied->GetObjects()[0]->GetX(), 105.0f);
    EXPECT_FLOAT_EQ(child->GetX(), 15.0f) << "the source's child stays";

    // A child held elsewhere goes on without the container it was in.
    container.reset();
    child->Move(1, 1);
    child->Update(0.016f);
    EXPECT_FLOAT_EQ(child->GetX(), 1.0f);
}

TEST_F(Container, AsksItsChildrenWhetherAnythingPlays)
{
    CGfxObjectContainer container;
    const auto quiet = Add(container, 0, 0);
    const auto busy = Add(container, 0, 0);
    EXPECT_FALSE(container.DoIsAnyPlaying());
    busy->own_animation = true;
    EXPECT_TRUE(container.DoIsAnyPlaying());
    busy->own_animation = false;
    auto effect = std::make_shared<ScriptedEffect>();
    quiet->AttachEffect(effect);
    effect->Play();
    EXPECT_TRUE(container.DoIsAnyPlaying());
    container.ResetAll();
    EXPECT_EQ(quiet->counts.reset_all, 1);
    EXPECT_EQ(effect->rewinds_to_start, 2);
}

} // namespace
} // namespace quarn::test
