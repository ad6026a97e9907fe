#include "gl_rig.h"
#include "png_bytes.h"
#include "quarn/core/random.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/resources/sprite_desc.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// Sprites drawn by the real graphics system on Mesa's GL ES 1.1 and read back.
namespace quarn::test {
namespace {

using Rect = core::rect2<float>;

// Texture words are 0xAARRGGBB.
constexpr std::uint32_t k_tex_red = 0xFFFF0000u;
constexpr std::uint32_t k_tex_green = 0xFF00FF00u;
constexpr std::uint32_t k_tex_blue = 0xFF0000FFu;
constexpr std::uint32_t k_tex_white = 0xFFFFFFFFu;

const Rgba k_px_red { 255, 0, 0, 255 };
const Rgba k_px_green { 0, 255, 0, 255 };
const Rgba k_px_blue { 0, 0, 255, 255 };
const Rgba k_px_white { 255, 255, 255, 255 };
const Rgba k_px_black { 0, 0, 0, 255 };

class SpriteRendering : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        if (_graphics.available())
            kernel::graphics.fill(_graphics->GetGraphics());
    }
    void TearDown() override
    {
        kernel::graphics.empty();
        GraphicsFixture::TearDown();
    }

    // A width x height texture whose pixel (x, y) is colour(x, y), a word 0xAARRGGBB.
    template <class Colour> texture_handle Paint(int width, int height, Colour colour)
    {
        texture_handle texture = gfx()->CreateTexture(width, height);
        std::uint32_t* pixels = texture ? texture->Lock(false, 0, 0, 0, 0) : nullptr;
        if (!pixels)
            return {};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[y * texture->GetWidth() + x] = colour(x, y);
        texture->Unlock();
        return texture;
    }

    // 64 x 64: red top left, green top right, blue bottom left, white bottom right.
    texture_handle Quadrants()
    {
        return Paint(64, 64, [](int x, int y) {
            if (y < 32)
                return x < 32 ? k_tex_red : k_tex_green;
            return x < 32 ? k_tex_blue : k_tex_white;
        });
    }

    // Draws the sprite alone over a clear colour (0xAABBGGRR) and presents it.
    void DrawAlone(CSprite& sprite, std::uint32_t clear = k_black)
    {
        gfx()->BeginScene({});
        gfx()->Clear(clear, clear_color);
        sprite.Render();
        gfx()->EndScene();
    }
};

TEST_F(SpriteRendering, HotSpotsRotationsAndFlipsPlaceThePicture)
{
    struct Probe {
        int x, y;
        Rgba colour;
    };
    struct Case {
        const char* name;
        float x, y;
        core::vector2f hot_spot;
        float angle;
        int flips;
        float scale;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        { "plain", 100, 100, { 0, 0 }, 0, 0, 0,
            { { 116, 116, k_px_red }, { 148, 116, k_px_green }, { 116, 148, k_px_blue },
                { 148, 148, k_px_white }, { 170, 116, k_px_black }, { 90, 116, k_px_black } } },
        // Turned a quarter clockwise on screen about its centre, and mirrored across first.
        { "centre hot spot, turned 90, flipped across", 300, 300, { 32, 32 }, 90, sprite_flip_h, 0,
            { { 316, 284, k_px_green }, { 316, 316, k_px_red }, { 284, 284, k_px_white },
                { 284, 316, k_px_blue }, { 340, 300, k_px_black } } },
        // Hung from its top right corner, mirrored top to bottom.
        { "top right hot spot, flipped upside down", 500, 100, { 64, 0 }, 0, sprite_flip_v, 0,
            { { 452, 116, k_px_blue }, { 484, 116, k_px_white }, { 452, 148, k_px_red },
                { 484, 148, k_px_green }, { 510, 116, k_px_black } } },
        { "halved and turned half round about its centre", 700, 300, { 32, 32 }, 180, 0, -1,
            { { 708, 308, k_px_red }, { 692, 308, k_px_green }, { 708, 292, k_px_blue },
                { 692, 292, k_px_white }, { 720, 300, k_px_black } } },
        { "turned -90 like 270", 300, 600, { 32, 32 }, -90, 0, 0,
            { { 284, 616, k_px_red }, { 284, 584, k_px_green }, { 316, 616, k_px_blue },
                { 316, 584, k_px_white } } },
    };
    const texture_handle texture = Quadrants();
    ASSERT_TRUE(texture);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite sprite(texture, Rect { 0, 0, 64, 64 }, c.x, c.y, 0, 0, 0);
        sprite.SetHotSpot(c.hot_spot);
        sprite.Rotate(c.angle);
        sprite.SetFlip(c.flips);
        sprite.Scale(c.scale, c.scale);
        DrawAlone(sprite);
        for (const Probe& p : c.probes)
            EXPECT_TRUE(Pixel(p.x, p.y).Near(p.colour, 2))
                << "at " << p.x << ", " << p.y << ": " << Pixel(p.x, p.y);
    }
}

TEST_F(SpriteRendering, AnimationsShowTheirFramesInEachMode)
{
    // Four 16 x 16 frames in a row: red, green, blue, white.
    const texture_handle strip = Paint(64, 16, [](int x, int) {
        const std::uint32_t colours[] = { k_tex_red, k_tex_green, k_tex_blue, k_tex_white };
        return colours[x / 16];
    });
    ASSERT_TRUE(strip);
    const Rgba shown_by_frame[] = { k_px_red, k_px_green, k_px_blue, k_px_white };
    auto frame_shown = [&]() {
        const Rgba pixel = Pixel(208, 208);
        for (int i = 0; i < 4; ++i) {
            if (pixel.Near(shown_by_frame[i], 2))
                return i;
        }
        return -1;
    };

    struct Case {
        const char* name;
        int mode;
        std::uint32_t loops;
        std::uint32_t start;
        std::vector<int> frames; // drawn at the start and after each quarter second
    };
    quarn::core::random_seed(4242);
    const int random_start = quarn::core::random_int(0, 3);
    const Case cases[] = {
        { "loop", ani_loop | ani_autostart, 1, 0, { 0, 1, 2, 3, 0 } },
        { "backward", ani_backward | ani_loop | ani_autostart, 1, 0, { 3, 2, 1, 0, 3 } },
        { "ping-pong", ani_pingpong | ani_loop | ani_autostart, 1, 0, { 0, 1, 2, 3, 2, 1, 0, 1 } },
        { "finite loop", ani_finite_loop | ani_autostart, 1, 0, { 0, 1, 2, 3, 3 } },
        { "fixed start", ani_fixed_start | ani_loop | ani_autostart, 1, 2, { 2, 3, 0, 1, 2 } },
        { "random start", ani_random_start | ani_loop | ani_autostart, 1, 0,
            { random_start, (random_start + 1) % 4, (random_start + 2) % 4 } },
        { "no autostart", ani_loop, 1, 0, { 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteDesc kind;
        kind.texture = strip;
        kind.tex_width = 64;
        kind.tex_height = 16;
        kind.flags = sprite_uniform_color;
        kind.rect = { 0, 0, 16, 16 };
        for (int i = 0; i < 4; ++i)
            kind.frames.push_back({ 16.0f * i, 0, 16.0f * i + 16, 16, 0, 0, 0.25f });
        kind.ani_mode = c.mode;
        kind.loops = c.loops;
        kind.start_frame = c.start;
        quarn::core::random_seed(4242);
        CSprite sprite(kind, 200, 200);
        std::vector<int> drawn;
        for (std::size_t step = 0; step < c.frames.size(); ++step) {
            if (step > 0)
                sprite.Update(0.25f);
            DrawAlone(sprite);
            drawn.push_back(frame_shown());
        }
        EXPECT_EQ(drawn, c.frames);
    }
}

TEST_F(SpriteRendering, AlphaBlendsUnderTheKindsRenderState)
{
    RenderState opaque;
    opaque.alpha_blend = false;
    RenderState additive;
    additive.blend_dest = blend_one;
    const RenderStateId opaque_id = gfx()->RegisterRenderState(opaque);
    const RenderStateId additive_id = gfx()->RegisterRenderState(additive);
    const texture_handle white = Paint(16, 16, [](int, int) { return k_tex_white; });
    ASSERT_TRUE(white);
    constexpr std::uint32_t k_gray = 0xFF404040u; // 64 on each channel

    struct Case {
        const char* name;
        RenderStateId state;
        std::uint32_t color; // the kind's colour word, 0xAABBGGRR
        float transparency;
        Rgba expected;
    };
    const Case cases[] = {
        { "half alpha, blended", 1, 0x80FFFFFFu, 0, { 160, 160, 160, 255 } },
        { "half alpha, opaque state", opaque_id, 0x80FFFFFFu, 0, { 255, 255, 255, 255 } },
        { "half alpha, added", additive_id, 0x80FFFFFFu, 0, { 192, 192, 192, 255 } },
        { "alpha 200 at transparency 0.5, blended", 1, 0xC8FFFFFFu, 0.5f, { 139, 139, 139, 255 } },
        { "invisible", 1, 0xFFFFFFFFu, 1.0f, { 64, 64, 64, 255 } },
        { "half red, blended", 1, 0x800000FFu, 0, { 160, 32, 32, 255 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpriteDesc kind;
        kind.texture = white;
        kind.tex_width = 16;
        kind.tex_height = 16;
        kind.rect = { 0, 0, 16, 16 };
        kind.render_state = c.state;
        kind.flags = sprite_uniform_color;
        for (Vertex& v : kind.v)
            v.color = c.color;
        CSprite sprite(kind, 400, 400, 64, 64);
        sprite.Transparent(c.transparency);
        DrawAlone(sprite, k_gray);
        // The framebuffer's alpha blends too; only the colour is compared.
        Rgba shown = Pixel(432, 432);
        shown.a = 255;
        EXPECT_TRUE(shown.Near(c.expected, 2)) << Pixel(432, 432);
        EXPECT_TRUE(Pixel(500, 432).Near({ 64, 64, 64, 255 }, 1)) << "the background around it";
    }
}

TEST_F(SpriteRendering, HitTestsReadTheLoadedPicturesTransparency)
{
    // 16 x 16, its left half clear (alpha 0), its right half solid.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            rgba.insert(rgba.end(), { 255, 255, 255, static_cast<std::uint8_t>(x < 8 ? 0 : 255) });
    }
    const std::vector<std::uint8_t> png = MakePng(16, 16, rgba);
    const texture_handle texture = gfx()->LoadTexture(
        reinterpret_cast<const char*>(png.data()), static_cast<std::uint32_t>(png.size()), 0, "half", 2);
    if (!texture)
        GTEST_SKIP() << "no image decoder linked";

    struct Case {
        const char* name;
        float angle;
        float x, y;
        bool hit;
    };
    // Drawn 32 x 32 about its centre at (100, 100).
    const Case cases[] = {
        { "clear half", 0, 92, 100, false },
        { "solid half", 0, 108, 100, true },
        { "turned half round: clear half", 180, 108, 100, false },
        { "turned half round: solid half", 180, 92, 100, true },
        { "outside", 0, 120, 100, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite sprite(texture, Rect { 0, 0, 16, 16 }, 100, 100, 32, 32, c.angle);
        sprite.SetHotSpot({ 16, 16 });
        EXPECT_EQ(sprite.Contains(c.x, c.y, 1), c.hit);
        EXPECT_EQ(sprite.Contains(c.x, c.y, 0), c.name != std::string("outside")) << "without the map";
    }
}

} // namespace
} // namespace quarn::test
