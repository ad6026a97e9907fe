#include "gl_rig.h"
#include "quarn/objects/gfx_object_container.h"
#include "quarn/objects/sprite.h"

#include <gtest/gtest.h>
#include <memory>

// A semi-transparent group drawn for real: through a render target the
// children do not show through each other.
namespace quarn::test {
namespace {

class ContainerRender : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        kernel::graphics.fill(_graphics->GetGraphics());
    }
    void TearDown() override
    {
        kernel::graphics.empty();
        GraphicsFixture::TearDown();
    }

    // An opaque square sprite of one colour (a texture word 0xAARRGGBB).
    std::shared_ptr<CSprite> Square(std::uint32_t argb, float x, float y)
    {
        texture_handle texture = gfx()->CreateTexture(16, 16);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        for (int i = 0; i < texture->GetWidth() * texture->GetHeight(); ++i)
            pixels[i] = argb;
        texture->Unlock();
        return std::make_shared<CSprite>(
            texture, core::rect2<float> { 0, 0, 16, 16 }, x, y, 100.0f, 100.0f, 0.0f);
    }

    // The colour at a world position; blending leaves the screen's alpha as it may.
    static Rgba Colour(int x, int y)
    {
        Rgba pixel = Pixel(x, y);
        pixel.a = 255;
        return pixel;
    }

    // The container over black, after its update.
    void Draw(CGfxObjectContainer& container)
    {
        container.Update(0.016f);
        BeginBlack();
        container.Render();
        gfx()->EndScene();
    }
};

TEST_F(ContainerRender, AHalfTransparentGroupIsBlendedAsOnePicture)
{
    const struct {
        const char* name;
        bool target_allowed;
        int mode;
        Rgba overlap; // green over red
    } cases[] = {
        { "through a target", true, 2, { 0, 128, 0, 255 } },
        { "each child on its own", false, 1, { 64, 128, 0, 255 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGfxObjectContainer container;
        container.AddObject(Square(0xFFFF0000u, 100, 100)); // red
        container.AddObject(Square(0xFF00FF00u, 150, 300)); // green, apart
        container.AddObject(Square(0xFF00FF00u, 150, 150)); // green over the red's lower right
        container.SetGrouped(true);
        container.SetTargetAllowed(c.target_allowed);
        container.Transparent(0.5f);
        Draw(container);
        EXPECT_EQ(container.GetRenderMode(), c.mode);
        EXPECT_TRUE(Colour(120, 120).Near({ 128, 0, 0, 255 }, 2)) << Colour(120, 120) << " red alone";
        EXPECT_TRUE(Colour(170, 320).Near({ 0, 128, 0, 255 }, 2)) << Colour(170, 320) << " green alone";
        EXPECT_TRUE(Colour(180, 180).Near(c.overlap, 2)) << Colour(180, 180);
        EXPECT_EQ(Colour(600, 600), (Rgba { 0, 0, 0, 255 })) << "nothing elsewhere";
    }
}

TEST_F(ContainerRender, AFullyTransparentGroupDrawsNothingAndHoldsNoTarget)
{
    CGfxObjectContainer container;
    container.AddObject(Square(0xFFFF0000u, 100, 100));
    container.AddObject(Square(0xFF00FF00u, 150, 150));
    container.SetGrouped(true);
    container.SetTargetAllowed(true);
    container.Transparent(0.5f);
    Draw(container);
    ASSERT_TRUE(container.GetTarget());
    container.Transparent(1.0f);
    Draw(container);
    EXPECT_EQ(container.GetRenderMode(), 0);
    EXPECT_FALSE(container.GetTarget());
    EXPECT_FALSE(container.GetTargetSprite());
    EXPECT_EQ(Colour(120, 120), (Rgba { 0, 0, 0, 255 }));
}

} // namespace
} // namespace quarn::test
