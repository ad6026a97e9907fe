#include "gl_rig.h"
#include "graphics/impl/ogl_texture_loader.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

// Quads that map texels one to one onto whole pixels are sampled nearest, and
// opaque ones drawn without blending; the picture must stay what linear sampling
// and blending give, so everything else keeps them.

namespace quarn::test {
namespace {

class OglLook : public GraphicsFixture {
protected:
    // A picture x picture texture: columns red and blue in turn, fully opaque; with
    // `hole`, texel (1, 1) is transparent. A 3 x 3 picture stored padded has the
    // storage's transparent texels beyond it.
    texture_handle Stripes(bool hole, int picture = 4)
    {
        texture_handle texture = gfx()->CreateTexture(picture, picture);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        const int stride = texture->GetWidth();
        for (int y = 0; y < picture; ++y) {
            for (int x = 0; x < picture; ++x)
                pixels[y * stride + x] = x % 2 ? 0xFF0000FFu : 0xFFFF0000u;
        }
        if (hole)
            pixels[1 * stride + 1] = 0u;
        texture->Unlock();
        return texture;
    }

    // A side x side texture whose every texel differs, its alpha falling off to the right.
    texture_handle Ramp(int side)
    {
        texture_handle texture = gfx()->CreateTexture(side, side);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const auto alpha = static_cast<std::uint32_t>(255 - x * 127 / side);
                pixels[y * texture->GetWidth() + x] = (alpha << 24)
                    | static_cast<std::uint32_t>(x * 255 / side) << 16
                    | static_cast<std::uint32_t>(y * 255 / side) << 8 | 0x80u;
            }
        }
        texture->Unlock();
        return texture;
    }

    // The screen after the scene, drawn with whole-texture squares as point sprites
    // or as quads; `sprites` tells whether the scene's last draw went as a sprite.
    std::vector<std::uint8_t> Screen(const std::function<void()>& scene, bool as_sprites, bool& sprites)
    {
        impl()->DrawSquaresAsSprites(as_sprites);
        BeginBlack();
        gfx()->Render(MakeQuad(0, 0, 1024, 768, k_white, background));
        scene();
        sprites = impl()->GetBatch().Pending() > 0
            && impl()->GetBatch().PendingKind() == kernel_impl::COglBatch::kind_sprites;
        gfx()->EndScene();
        impl()->DrawSquaresAsSprites(true);
        std::vector<std::uint8_t> rgba(1024 * 768 * 4);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    texture_handle background;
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
        { "texels beyond a padded picture", false, 3, 100, 4, 1, k_white, 1, 103, 101, green, 0 },
    };
    const bool own = kernel_impl::COglTextureLoader::OwnSizeStorage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A 3 x 3 picture is padded as a context without textures of any size stores it.
        kernel_impl::COglTextureLoader::SetOwnSizeStorage(own && c.picture == 4);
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

// A quad that maps texels one to one but shows through (its colour's alpha, the
// alpha factor, a transparent texel) right after an opaque one of the same
// texture: it must not join the opaque run, which is drawn without blending.
// Both are taller than wide, so that they go as quads, not as point sprites.
TEST_F(OglLook, ATranslucentQuadRightAfterAnOpaqueOneBlendsWithWhatIsUnder)
{
    const Rgba red { 255, 0, 0, 255 };
    const Rgba green { 0, 255, 0, 255 };
    const struct {
        const char* name;
        bool hole;
        std::uint32_t color;
        float alpha_factor;
        int px; // the pixel checked, in the quad's second row
        Rgba expected;
        int tolerance;
    } cases[] = {
        { "vertex alpha", false, 0x80FFFFFFu, 1, 100, { 128, 127, 0, 191 }, 2 },
        { "alpha factor", false, k_white, 0.5f, 100, { 128, 127, 0, 191 }, 2 },
        { "a transparent texel", true, k_white, 1, 101, green, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const texture_handle texture = Stripes(c.hole);
        gfx()->BeginScene({});
        gfx()->Clear(k_green, clear_color);
        // The texture's lower two rows, opaque, then its upper two (the hole is at row 1).
        Quad opaque = MakeQuad(10, 10, 14, 12, k_white, texture);
        for (Vertex& v : opaque.v)
            v.v = 0.5f + v.v * 0.5f;
        gfx()->Render(opaque);
        gfx()->SetAlphaFactor(c.alpha_factor);
        Quad translucent = MakeQuad(100, 100, 104, 102, c.color, texture);
        for (Vertex& v : translucent.v)
            v.v *= 0.5f;
        gfx()->Render(translucent);
        gfx()->SetAlphaFactor(1.0f);
        gfx()->EndScene();
        EXPECT_TRUE(Pixel(c.px, 101).Near(c.expected, c.tolerance)) << Pixel(c.px, 101);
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

// Squares that show their whole texture one to one go as point sprites, a vertex
// each; the picture must stay the quads' to the byte, and whatever a point would
// draw otherwise (past the viewport, a cell of the texture, stretched) stays a quad.
TEST_F(OglLook, SquaresDrawnAsSpritesShowWhatTheirQuadsShow)
{
    background = Ramp(256);
    const texture_handle small = Ramp(4);
    const texture_handle odd = Ramp(5);
    const bool own = kernel_impl::COglTextureLoader::OwnSizeStorage();
    kernel_impl::COglTextureLoader::SetOwnSizeStorage(false);
    const texture_handle padded = Ramp(5);
    kernel_impl::COglTextureLoader::SetOwnSizeStorage(own);
    const texture_handle large = Ramp(32);
    const struct {
        const char* name;
        const texture_handle& texture;
        float x, y; // the top left
        float size;
        float uv; // the texture coordinate of the right and bottom
        std::uint32_t color;
        float alpha_factor;
        bool clipped; // drawn in the clip (50, 50) - (250, 250)
        bool sprite;
    } cases[] = {
        { "a translucent 4 px square", small, 100, 100, 4, 1, k_white, 1, false, true },
        { "an odd place", small, 101, 37, 4, 1, k_white, 1, false, true },
        { "a picture padded in its storage", padded, 101, 37, 5, 1, k_white, 1, false, false },
        { "a picture of an odd side at its own size", odd, 101, 37, 5, 1, k_white, 1, false, true },
        { "tinted and faded", large, 300, 200, 32, 1, 0xC080FF40u, 0.5f, false, true },
        { "at the screen's corner", large, 992, 736, 32, 1, k_white, 1, false, true },
        { "inside the clip", large, 100, 100, 32, 1, k_white, 1, true, true },
        { "past the clip", large, 230, 100, 32, 1, k_white, 1, true, false },
        { "past the screen's edge", large, 1000, 100, 32, 1, k_white, 1, false, false },
        { "a cell of the texture", large, 300, 200, 16, 0.5f, k_white, 1, false, false },
        { "stretched", small, 100, 100, 8, 1, k_white, 1, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&] {
            if (c.clipped)
                gfx()->SetClipping(50, 50, 200, 200);
            gfx()->SetAlphaFactor(c.alpha_factor);
            Quad quad = MakeQuad(c.x, c.y, c.x + c.size, c.y + c.size, c.color, c.texture);
            for (Vertex& v : quad.v) {
                v.u *= c.uv;
                v.v *= c.uv;
            }
            gfx()->Render(quad);
            gfx()->SetAlphaFactor(1.0f);
        };
        bool sprites = false;
        const std::vector<std::uint8_t> as_quads = Screen(scene, false, sprites);
        EXPECT_FALSE(sprites);
        const std::vector<std::uint8_t> as_sprites = Screen(scene, true, sprites);
        EXPECT_EQ(sprites, c.sprite);
        EXPECT_TRUE(as_sprites == as_quads);
    }

    // Sprites and quads drawn in turn over each other keep their order.
    const auto layered = [&] {
        gfx()->Render(MakeQuad(400, 300, 432, 332, k_white, large));
        gfx()->Render(MakeQuad(410, 310, 450, 350, 0x80FFFFFFu, large));
        gfx()->Render(MakeQuad(420, 320, 424, 324, k_white, small));
    };
    bool sprites = false;
    const std::vector<std::uint8_t> as_quads = Screen(layered, false, sprites);
    EXPECT_TRUE(Screen(layered, true, sprites) == as_quads);
    EXPECT_TRUE(sprites);
}

// Sprites at quarter pixels among sprites on whole pixels, as moving sprites fall:
// the whole ones join the run of the others instead of breaking it twice each, and
// every pixel stays what each sprite drawn its own way gives; a long stretch of
// whole ones still goes the cheap way.
TEST_F(OglLook, SpritesOnWholeAndFractionalPixelsShareARun)
{
    background = Ramp(256);
    const texture_handle sprite = Ramp(8);
    const struct {
        const char* name;
        int count;
        int fractional_every; // every n-th sprite, from the first, is a quarter pixel off
        std::uint32_t most_calls; // in the frame, the background's included
        bool last_as_sprite;
    } cases[] = {
        { "alternating", 64, 2, 3, false },
        { "one fractional, then many whole", 128, 1000, 4, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fractional = [&](int i) { return i % c.fractional_every == 0; };
        const auto draw = [&](int i) {
            const float x = 16.0f + 12.0f * static_cast<float>(i % 64) + (fractional(i) ? 0.25f : 0.0f);
            const float y = 100.0f + 12.0f * static_cast<float>(i / 64) + (fractional(i) ? 0.5f : 0.0f);
            gfx()->Render(MakeQuad(x, y, x + 8, y + 8, k_white, sprite));
        };
        // Each sprite its own way: the whole ones in a run of sprites, then the others.
        const auto apart = [&] {
            for (int pass = 0; pass < 2; ++pass) {
                for (int i = 0; i < c.count; ++i) {
                    if (fractional(i) == (pass == 1))
                        draw(i);
                }
            }
        };
        const auto in_turn = [&] {
            for (int i = 0; i < c.count; ++i)
                draw(i);
        };
        bool sprites = false;
        const std::vector<std::uint8_t> expected = Screen(apart, true, sprites);
        const std::uint32_t calls_before = impl()->GetBatch().DrawCalls();
        EXPECT_TRUE(Screen(in_turn, true, sprites) == expected);
        EXPECT_LE(impl()->GetBatch().DrawCalls() - calls_before, c.most_calls);
        EXPECT_EQ(sprites, c.last_as_sprite);
    }
}

} // namespace
} // namespace quarn::test
