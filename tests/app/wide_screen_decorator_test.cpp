// Where the wide-screen strips go for several window shapes.
#include "fake_window.h"
#include "null_graphics.h"
#include "scoped_slot.h"
#include "velmora/widgets/wide_screen_decorator.h"

#include <gtest/gtest.h>

namespace {

using Rect = quarn::core::rect2<float>;

// The tolerance lets the tables give rounded coordinates, such as 170.67 for 170.666...
void ExpectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.left, expected.left, 0.01f);
    EXPECT_NEAR(actual.top, expected.top, 0.01f);
    EXPECT_NEAR(actual.right, expected.right, 0.01f);
    EXPECT_NEAR(actual.bottom, expected.bottom, 0.01f);
}

TEST(WideScreenDecorator, LaysItsStripsOutForTheClientsShape)
{
    // The world is 1024 x 768. At 1136 x 640 the scale is 640 / 768, so the client is 1363.2 units
    // wide, and half of the extra 339.2 gives each side strip its 169.6. The strips above and
    // below are expected 128 units deep for both 1024 x 1024 and 5:4.
    const struct {
        const char* name;
        float cw, ch;
        bool active;
        bool side_bars;
        Rect first;
        Rect second;
    } cases[] = {
        { "4:3 as the world", 2048, 1536, false, true, {}, {} },
        { "1136 x 640", 1136, 640, true, true, { -169.6f, 0, 0, 768 }, { 1024, 0, 1193.6f, 768 } },
        { "16:9 full HD", 1920, 1080, true, true, { -170.67f, 0, 0, 768 }, { 1024, 0, 1194.67f, 768 } },
        { "portrait-ish 1024 x 1024", 1024, 1024, true, false, { 0, -128, 1024, 0 }, { 0, 768, 1024, 896 } },
        { "5:4", 1280, 1024, true, false, { 0, -128, 1024, 0 }, { 0, 768, 1024, 896 } },
        { "no size yet", 0, 0, false, true, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CWideScreenDecorator::Layout layout
            = CWideScreenDecorator::ComputeLayout(c.cw, c.ch, 1024, 768);
        EXPECT_EQ(layout.active, c.active);
        // The other fields of inactive rows are not compared, so their values in the table mean
        // nothing.
        if (!c.active)
            continue;
        EXPECT_EQ(layout.side_bars, c.side_bars);
        ExpectRect(layout.first, c.first);
        ExpectRect(layout.second, c.second);
    }
}

TEST(WideScreenDecorator, ASideStripShowsAtMostItsOwnWidthOfTheTexture)
{
    // The recorded area is 128 wide: 40.5 of it ends at 128 + 40.5 = 168.5, while 500 is more than
    // it has and leaves it whole.
    const Rect recorded { 128, 0, 256, 768 };
    ExpectRect(CWideScreenDecorator::CropTexRect(recorded, 40.5f), { 128, 0, 168.5f, 768 });
    ExpectRect(CWideScreenDecorator::CropTexRect(recorded, 500.0f), recorded);
}

TEST(WideScreenDecorator, FollowsTheWindowAndIgnoresWindowedMode)
{
    quarn::test::FakeWindow window(1136, 640, true);
    quarn::test::NullGraphics graphics;
    // The slots are declared before the decorator, so it is destroyed while the fakes are still in
    // place.
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IWindow> window_slot(quarn::kernel::window, &window);
    quarn::test::ScopedSlot<quarn::kernel::layer, quarn::IGraphics> graphics_slot(
        quarn::kernel::graphics, &graphics);
    CWideScreenDecorator decorator;
    decorator.Adjust();
    EXPECT_FALSE(decorator.IsActive()) << "windowed: nothing to fill";
    decorator.Render();

    // The client keeps its size, so only leaving windowed mode can turn the strips on.
    window.windowed = false;
    decorator.Adjust();
    EXPECT_TRUE(decorator.IsActive());
    EXPECT_TRUE(decorator.HasSideBars());
    decorator.Render();

    // After a restore with another client shape the strips move.
    window.width = 1024;
    window.height = 1024;
    decorator.Adjust();
    EXPECT_FALSE(decorator.HasSideBars());
    ExpectRect(decorator.GetSecondRect(), { 0, 768, 1024, 896 });
}

} // namespace
