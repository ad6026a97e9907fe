#include "gl_rig.h"

#include <algorithm>
#include <gtest/gtest.h>

// Quads that map texels one to one onto whole pixels are sampled nearest, and
// opaque ones drawn without blending; the picture must stay what linear sampling
// and blending give, so everything else keeps them.

namespace quarn::test {
namespace {

class OglLook : public GraphicsFixture {
protected:
    // 4 x 4 storage: columns red and blue in turn, fully opaque; with `hole`, texel
    // (1, 1) is transparent; with `picture` 3, the picture is 3 x 3 and the rest is
    // the storage's transparent padding.
    texture_handle Stripes(bool hole, int picture = 4)
    {
        texture_handle texture = gfx()->CreateTexture(picture, picture);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x)
                pixels[y * 4 + x] = x < picture && y < picture ? (x % 2 ? 0xFF0000FFu : 0xFFFF0000u) : 0u;
        }
        if (hole)
            pixels[1 * 4 + 1] = 0u;
        texture->Unlock();
        return texture;
    }
};

TEST_F(OglLook, OnlyQuadsThatSamplingAndBlendingCannotChangeChangeHowTheyAreDrawn)
{
    const Rgba red { 255, 0, 0, 255 };
    const Rgba blue { 0, 0, 255, 255 };
    const Rgba green { 0, 255, 0, 255 };
    const struct {
        const char* name;
        bool hole;
        int picture;
        float x; // the quad's left; top 100
        float size; // its side in pixels
        float uv; // the texture coordinate of its right and bottom
        std::uint32_t color;
        float alpha_factor;
        int px, py; // the pixel checked
        Rgba expected;
        int tolerance;
    } cases[] = {
        { "one to one and opaque", false, 4, 100, 4, 1, k_white, 1, 101, 101, blue, 0 },
        { "half a pixel over", false, 4, 100.5f, 4, 1, k_white, 1, 102, 101, { 128, 0, 128, 255 }, 2 },
        { "twice the size", false, 4, 100, 8, 1, k_white, 1, 102, 101, { 64, 0, 191, 255 }, 2 },
        { "vertex alpha", false, 4, 100, 4, 1, 0x80FFFFFFu, 1, 100, 101, { 128, 127, 0, 191 }, 2 },
        { "alpha factor", false, 4, 100, 4, 1, k_white, 0.5f, 100, 101, { 128, 127, 0, 191 }, 2 },
        { "a transparent texel", true, 4, 100, 4, 1, k_white, 1, 101, 101, green, 0 },
        { "texels beyond the picture", false, 3, 100, 4, 1, k_white, 1, 103, 101, green, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const texture_handle texture = Stripes(c.hole, c.picture);
        gfx()->BeginScene({});
        gfx()->Clear(k_green, clear_color);
        // The same texture one to one first: what follows must not inherit its sampling.
        gfx()->Render(MakeQuad(10, 10, 14, 14, k_white, texture));
        gfx()->SetAlphaFactor(c.alpha_factor);
        Quad quad = MakeQuad(c.x, 100, c.x + c.size, 100 + c.size, c.color, texture);
        for (Vertex& v : quad.v) {
            v.u *= c.uv;
            v.v *= c.uv;
        }
        gfx()->Render(quad);
        gfx()->SetAlphaFactor(1.0f);
        gfx()->EndScene();
        EXPECT_TRUE(Pixel(c.px, c.py).Near(c.expected, c.tolerance)) << Pixel(c.px, c.py);
        EXPECT_TRUE(Pixel(10, 10).Near(red, 0)) << Pixel(10, 10);
    }
}

// Runs all in white skip the texture stage's multiply; the stage must still do
// what it says for every other colour, for an adding stage and for arrays drawn
// from the caller's buffers after such a run.
TEST_F(OglLook, TheTextureStageStillAppliesWhereTheColourMatters)
{
    texture_handle texture = gfx()->CreateTexture(4, 4);
    std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
    std::fill(pixels, pixels + 16, 0xFFC08040u); // locked texels are 0xAARRGGBB
    texture->Unlock();
    RenderState adding;
    adding.color_op[0] = texture_op_add;
    const RenderStateId add_id = gfx()->RegisterRenderState(adding);
    const RenderStateId modulate_id = gfx()->RegisterRenderState(RenderState {});
    vertex_buffer_handle vertices = gfx()->CreateVertexBuffer(4, sizeof(QuadVertex), 0, 0, pool_default);

    const Rgba texel { 192, 128, 64, 255 };
    const struct {
        const char* name;
        RenderStateId state;
        std::uint32_t color;
        bool array; // drawn from the caller's buffers
        Rgba expected;
    } cases[] = {
        { "white, modulating", modulate_id, k_white, false, texel },
        { "a grey, modulating", modulate_id, 0xFF808080u, false, { 96, 64, 32, 255 } },
        { "white, adding", add_id, k_white, false, { 255, 255, 255, 255 } },
        { "a dark grey, adding", add_id, 0xFF202020u, false, { 224, 160, 96, 255 } },
        { "an array in grey after a white run", modulate_id, 0xFF808080u, true, { 96, 64, 32, 255 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gfx()->BeginScene({});
        gfx()->Clear(k_black, clear_color);
        // A white run of the same texture first, under the default stage.
        gfx()->Render(MakeQuad(10, 10, 14, 14, k_white, texture, modulate_id));
        if (c.array) {
            auto* q = static_cast<QuadVertex*>(vertices->Lock(0, 4, 0));
            q[0] = { 100, 100, 0, 1, c.color, 0, 0 };
            q[1] = { 104, 100, 0, 1, c.color, 1, 0 };
            q[2] = { 104, 104, 0, 1, c.color, 1, 1 };
            q[3] = { 100, 104, 0, 1, c.color, 0, 1 };
            vertices->Unlock();
            VertexArray array;
            array.vertices = vertices;
            array.type = vertex_array_indexed_quads;
            array.count = 1;
            array.texture = texture;
            array.render_state = c.state;
            gfx()->Render(array);
        } else {
            gfx()->Render(MakeQuad(100, 100, 104, 104, c.color, texture, c.state));
        }
        gfx()->EndScene();
        EXPECT_TRUE(Pixel(101, 101).Near(c.expected, 1)) << Pixel(101, 101);
        EXPECT_TRUE(Pixel(11, 11).Near(texel, 0)) << Pixel(11, 11);
    }
}

} // namespace
} // namespace quarn::test
