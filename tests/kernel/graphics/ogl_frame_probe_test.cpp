#include "gl_rig.h"
#include "quarn/kernel/impl/window_manager.h"

#include <SDL2/SDL.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// Frames that ask for the picture already on the screen: the graphics system
// compares what a probed frame asks for with what it presented last.

namespace quarn::test {
namespace {

class OglFrameProbe : public GraphicsFixture {
public:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        texture = gfx()->CreateTexture(4, 4);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        for (int i = 0; i < 16; ++i)
            pixels[i] = 0xFFFF0000u;
        texture->Unlock();
    }
    void TearDown() override
    {
        texture.reset();
        GraphicsFixture::TearDown();
    }

    // The still picture: the texture as a quad at x, and a line.
    void Scene(float x = 100.0f, std::uint32_t clear = k_black)
    {
        gfx()->BeginScene({});
        gfx()->Clear(clear, clear_color);
        gfx()->Render(MakeQuad(x, 100, x + 64, 164, k_white, texture));
        gfx()->Render(Line { 10, 300.5f, 200, 300.5f, 0, k_green });
        gfx()->EndScene();
    }
    IGraphicsInternal* internal() { return _graphics->GetGraphicsInternal().get(); }

protected:
    texture_handle texture;
};

// Only a frame that asks for exactly the presented picture, with every texture
// as it was, matches; a probe never draws, so the screen keeps that picture.
TEST_F(OglFrameProbe, OnlyTheSamePictureMatchesAndAProbeDrawsNothing)
{
    const struct {
        const char* name;
        std::function<void(OglFrameProbe&)> change; // between the presented frames and the probe
        float x;
        std::uint32_t clear;
        bool matches;
    } cases[] = {
        { "nothing changed", nullptr, 100.0f, k_black, true },
        { "a quad moved", nullptr, 101.0f, k_black, false },
        { "another clear colour", nullptr, 100.0f, k_blue, false },
        { "a texture loaded",
            [](OglFrameProbe& t) {
                const texture_handle other = t.gfx()->CreateTexture(4, 4);
                t.gfx()->LoadTexture(other);
            },
            100.0f, k_black, false },
        { "a state set between frames", [](OglFrameProbe& t) { t.gfx()->EnableAlphaBlend(false, 0); }, 100.0f,
            k_black, false },
        { "a target drawn",
            [](OglFrameProbe& t) {
                const target_handle target = t.gfx()->CreateTarget(16, 16, false, true);
                t.gfx()->BeginScene(target);
                t.gfx()->Clear(k_green, clear_color);
                t.gfx()->EndScene();
            },
            100.0f, k_black, false },
        { "the window exposed",
            [](OglFrameProbe&) {
                SDL_Event event {};
                event.type = SDL_WINDOWEVENT;
                event.window.event = SDL_WINDOWEVENT_EXPOSED;
                SDL_PushEvent(&event);
                kernel_impl::PumpEvents();
            },
            100.0f, k_black, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gfx()->EnableAlphaBlend(true, 0);
        // The calls between two frames count with the second: two more settle it.
        Scene();
        Scene();
        Scene();
        EXPECT_TRUE(internal()->LastSceneRepeated());
        const std::uint32_t draws = draw_calls();
        if (c.change)
            c.change(*this);
        internal()->BeginProbe();
        Scene(c.x, c.clear);
        EXPECT_EQ(internal()->EndProbe(), c.matches);
        EXPECT_EQ(draw_calls(), draws);
        EXPECT_TRUE(Pixel(110, 110).Near(FromWord(k_red))) << Pixel(110, 110);
        EXPECT_TRUE(Pixel(165, 120).Near(FromWord(k_black))) << Pixel(165, 120);
    }
}

// A probed screen frame only notes what it asks for: no quad reaches the batch
// and no texture is bound, while the render states it selects stay selected, as
// the next frame starts from them.
TEST_F(OglFrameProbe, AProbeSparesTheBatchButFollowsTheRenderState)
{
    const RenderStateId opaque = gfx()->RegisterRenderState([] {
        RenderState state;
        state.alpha_blend = false;
        return state;
    }());
    Scene();
    Scene();
    internal()->BeginProbe();
    gfx()->BeginScene({});
    Quad quad = MakeQuad(100, 100, 164, 164, k_white, texture);
    quad.render_state = opaque;
    gfx()->Render(quad);
    QuadArray quads;
    quads.texture = texture;
    quads.count = 2;
    for (int i = 0; i < 2; ++i) {
        const Quad one = MakeQuad(10.0f * i, 0, 10.0f * i + 8, 8, k_white, texture);
        quads.vertices.insert(quads.vertices.end(), one.v, one.v + 4);
    }
    gfx()->Render(quads);
    gfx()->Render(Triangle {});
    EXPECT_EQ(impl()->GetBatch().Pending(), 0u);
    EXPECT_FALSE(impl()->GetBatch().CurrentTexture());
    gfx()->EndScene();
    EXPECT_FALSE(internal()->EndProbe());
    EXPECT_EQ(impl()->GetCurrentRenderStateId(), opaque);

    // The differing frame is drawn whole on the next scene.
    Scene(120.0f);
    EXPECT_TRUE(Pixel(180, 120).Near(FromWord(k_red))) << Pixel(180, 120);
}

// A frame after a differing probe is drawn again; the one after it repeats.
TEST_F(OglFrameProbe, DrawnFramesTellWhetherTheyRepeated)
{
    Scene();
    EXPECT_FALSE(internal()->LastSceneRepeated()) << "the first frame shows anew";
    Scene();
    Scene();
    EXPECT_TRUE(internal()->LastSceneRepeated());
    Scene(120.0f);
    EXPECT_FALSE(internal()->LastSceneRepeated());
    EXPECT_TRUE(Pixel(180, 120).Near(FromWord(k_red))) << Pixel(180, 120);
    Scene(120.0f);
    EXPECT_TRUE(internal()->LastSceneRepeated());
}

// What a probed frame draws into a target is there: only the screen is spared.
TEST_F(OglFrameProbe, TargetsAreDrawnDuringAProbe)
{
    const target_handle target = gfx()->CreateTarget(64, 64, false, true);
    ASSERT_TRUE(target);
    Scene();
    Scene();
    Scene();
    internal()->BeginProbe();
    gfx()->BeginScene(target);
    gfx()->Clear(k_green, clear_color);
    gfx()->Render(MakeQuad(0, 0, 32, 32, k_blue));
    gfx()->EndScene();
    Scene();
    EXPECT_FALSE(internal()->EndProbe()) << "the target's texture changed";

    // Another picture than the probe's: drawn whole again, as the loop does.
    for (int pass = 0; pass < 2; ++pass) {
        BeginBlack();
        gfx()->Render(MakeQuad(300, 300, 364, 364, k_white, target->GetTexture()));
        gfx()->EndScene();
        if (!impl()->LastSceneIncomplete())
            break;
    }
    EXPECT_TRUE(Pixel(308, 308).Near(FromWord(k_blue))) << Pixel(308, 308);
    EXPECT_TRUE(Pixel(356, 356).Near(FromWord(k_green))) << Pixel(356, 356);
}

} // namespace
} // namespace quarn::test
