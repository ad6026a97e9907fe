/*
 * Draws through the graphics system on a real GL surface and checks what comes out: pixels read
 * back, messages in the log, and the state the implementation reports. Tests that need a scene
 * open it with BeginScene or BeginBlack, set state, render, and read pixels after EndScene.
 * Mapping and letterbox tests first swap in a system built over a fake window of a chosen size.
 * Colour words for vertices and clears carry red in the low byte, while locked texture words are
 * 0xAARRGGBB. The fixture's graphics work on a world of 1024 x 768.
 */
#include "fake_window.h"
#include "gl_rig.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

using kernel_impl::COglGraphics;

class OglGraphics : public GraphicsFixture {
protected:
    // Recreates the graphics system over a fake full-screen window of the size.
    void UseFullScreen(int width, int height)
    {
        // The old system goes first: if an earlier call here made it, it was given a raw pointer
        // to the fake window that the next line frees.
        DestroyGraphics();
        _fake = std::make_unique<FakeWindow>(width, height, false);
        _available = true;
        _graphics = kernel_impl::CreateOglGraphics(kernel::log.handle(), {}, { _fake.get(), &_available },
            _window->GetWindowInternal(), graphics_ini);
        ASSERT_TRUE(_graphics.available());
    }

    // Owns the window behind the raw pointer the graphics system is given, so it may be replaced
    // only after that system is destroyed. Null until UseFullScreen runs.
    std::unique_ptr<FakeWindow> _fake;
    // Handed over by address beside the fake window, and set to true before the system is created.
    bool _available = false;
};

TEST_F(OglGraphics, CreationLogsTheDriverAndTheWorld)
{
    EXPECT_TRUE(log.Contains("Graphics system (Open GL) creating...", 5));
    EXPECT_TRUE(log.Contains("Content scale: 1.0", 5));
    EXPECT_TRUE(log.Contains("Video mode: 1024 x 768"));
    EXPECT_TRUE(log.Contains("Renderer: "));
    EXPECT_TRUE(log.Contains("Video RAM: 64 Mb"));
    EXPECT_FALSE(log.Contains("Frame buffer object is not supported."));
    // Blending works on every driver the engine runs on: a clean start reports no error.
    EXPECT_FALSE(log.Contains("", 2)) << "no error at creation";
    EXPECT_EQ(gfx()->GetWorldWidth(), 1024);
    EXPECT_EQ(gfx()->GetWorldHeight(), 768);
    EXPECT_EQ(gfx()->GetVideoMemorySize(), 64u);
    EXPECT_EQ(gfx()->GetBpp(), 32);
    // Destruction must both log and leave the handle reporting itself unavailable.
    DestroyGraphics();
    EXPECT_TRUE(log.Contains("Graphics system (Open GL) destroying...", 5));
    EXPECT_FALSE(_graphics.available());
}

TEST_F(OglGraphics, VideoModesGiveTheWorldSize)
{
    // Modes come in pairs that share one size, such as 3 and 4 with 1024 x 768. Mode 11 stands for
    // a value outside the pairs and yields a 0 x 0 world.
    const struct {
        int mode;
        int width;
        int height;
    } cases[] = { { 1, 800, 600 }, { 2, 800, 600 }, { 3, 1024, 768 }, { 4, 1024, 768 }, { 5, 320, 480 },
        { 6, 320, 480 }, { 7, 480, 480 }, { 8, 480, 480 }, { 9, 640, 640 }, { 10, 640, 640 }, { 11, 0, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // The mode is changed only while no system exists, and the new one is created from the
        // changed settings.
        DestroyGraphics();
        graphics_ini.video_mode = c.mode;
        CreateGraphics(graphics_ini);
        EXPECT_EQ(gfx()->GetWorldWidth(), c.width);
        EXPECT_EQ(gfx()->GetWorldHeight(), c.height);
    }
}

TEST_F(OglGraphics, FittedMappingKeepsTheAspectAndCentres)
{
    // Offsets are in world units, not client pixels. On 960 x 640 the 4:3 picture is 640 / 0.75 =
    // 853.3 pixels wide, so sx = 853.3 / 960 = 0.889 and ox = 1024 x (1 - 0.889) / 2 = 56.89,
    // though the bar itself is 53.3 pixels. On 800 x 800 the picture is 600 rows high, so sy =
    // 0.75 and oy = 768 x 0.25 / 2 = 96.
    const struct {
        int width;
        int height;
        COglGraphics::Mapping expected;
    } cases[] = {
        { 1024, 768, { 1.0f, 1.0f, 0.0f, 0.0f } },
        // A wider screen: bars left and right.
        { 960, 640, { (640.0f / 960.0f) / 0.75f, 1.0f, 56.888f, 0.0f } },
        // A taller screen: bars above and below.
        { 800, 800, { 1.0f, 0.75f, 0.0f, 96.0f } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        UseFullScreen(c.width, c.height);
        const COglGraphics::Mapping& m = impl()->GetMapping();
        EXPECT_NEAR(m.sx, c.expected.sx, 1e-3);
        EXPECT_NEAR(m.sy, c.expected.sy, 1e-3);
        EXPECT_NEAR(m.ox, c.expected.ox, 1e-2);
        EXPECT_NEAR(m.oy, c.expected.oy, 1e-2);
        for (const auto& p :
            { core::vector2f { 0, 0 }, core::vector2f { 512, 384 }, core::vector2f { 1023, 767 } }) {
            // Going to the client and back must return the same world point, so the two mappings
            // have to stay exact inverses, bars included. The points are the world's first corner,
            // its centre and its last pixel.
            const core::vector2f client = gfx()->MapWorldToClient(p.x, p.y);
            const core::vector2f back = gfx()->MapClientToWorld(client.x, client.y);
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
    }
}

TEST_F(OglGraphics, ASwitchRefitsToTheScreenTheWindowGot)
{
    // The full screen asked for is not always the one the window gets (a window
    // manager that resizes later, or none at all): the switch fits the world anew.
    const struct {
        int asked_width;
        int asked_height;
        int got_width;
        int got_height;
        COglGraphics::Mapping expected;
    } cases[] = {
        { 960, 640, 1024, 768, { 1.0f, 1.0f, 0.0f, 0.0f } },
        { 1024, 768, 800, 800, { 1.0f, 0.75f, 0.0f, 96.0f } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.got_width) + "x" + std::to_string(c.got_height));
        UseFullScreen(c.asked_width, c.asked_height);
        // The fake changes size without telling the graphics system, so the mapping still fits the
        // size asked for until the switch below. The first case starts with side bars and must
        // lose them; the second starts without bars and must gain them above and below.
        _fake->width = c.got_width;
        _fake->height = c.got_height;
        // Flips whatever mode the window reports, so that a switch really takes place.
        window()->SetWindowed(!window()->IsWindowed());
        const COglGraphics::Mapping& m = impl()->GetMapping();
        EXPECT_NEAR(m.sx, c.expected.sx, 1e-3);
        EXPECT_NEAR(m.sy, c.expected.sy, 1e-3);
        EXPECT_NEAR(m.ox, c.expected.ox, 1e-2);
        EXPECT_NEAR(m.oy, c.expected.oy, 1e-2);
    }
}

TEST_F(OglGraphics, WindowedMappingIsIdentity)
{
    const core::vector2f client = gfx()->MapWorldToClient(100.0f, 200.0f);
    EXPECT_FLOAT_EQ(client.x, 100.0f);
    EXPECT_FLOAT_EQ(client.y, 200.0f);
}

TEST_F(OglGraphics, LetterboxDrawsTheWorldBetweenBars)
{
    // Surface rows are counted in the fake client: GL row = client height - 1 - row.
    const struct {
        // On 800 x 800 the world fills rows 100 to 700, so rows 50 and 750 lie in the bars and 150
        // and 650 in the picture. On 960 x 640 it fills columns 53.3 to 906.7, so 20 and 940 are
        // bars while 100 and 860 are picture.
        int width;
        int height;
        int x;
        int y;
        bool inside;
    } cases[] = {
        { 800, 800, 400, 50, false },
        { 800, 800, 400, 150, true },
        { 800, 800, 400, 650, true },
        { 800, 800, 400, 750, false },
        { 960, 640, 20, 320, false },
        { 960, 640, 100, 320, true },
        { 960, 640, 860, 320, true },
        { 960, 640, 940, 320, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " at " + std::to_string(c.x)
            + "," + std::to_string(c.y));
        UseFullScreen(c.width, c.height);
        BeginBlack();
        // White covers the whole world, so a pixel that stays black can only belong to a bar.
        gfx()->Render(Rect { 0, 0, 1024, 768, 0, k_white, true });
        gfx()->EndScene();
        const Rgba expected = c.inside ? FromWord(k_white) : FromWord(k_black);
        EXPECT_TRUE(ReadPixel(c.x, c.y, c.height).Near(expected)) << ReadPixel(c.x, c.y, c.height);
    }
}

TEST_F(OglGraphics, ClearUsesRedInTheLowByte)
{
    // The last word has four different bytes, so any swap of channels shows: red 0x10, green 0x20,
    // blue 0x40, alpha 0x80.
    for (std::uint32_t color : { k_red, k_green, k_blue, 0x80402010u }) {
        SCOPED_TRACE(color);
        gfx()->BeginScene({});
        gfx()->Clear(color, clear_color);
        gfx()->EndScene();
        EXPECT_TRUE(Pixel(500, 400).Near(FromWord(color))) << Pixel(500, 400);
    }
}

TEST_F(OglGraphics, DepthClearWithoutDepthBufferClearsNothing)
{
    gfx()->BeginScene({});
    gfx()->Clear(k_red, clear_color);
    // The colour given with a depth-only clear must be ignored: the red of the clear before it has
    // to survive.
    gfx()->Clear(k_green, clear_depth);
    gfx()->EndScene();
    EXPECT_TRUE(Pixel(10, 10).Near(FromWord(k_red)));
}

TEST_F(OglGraphics, PrimitivesLandWhereTheWorldSays)
{
    const struct {
        const char* name;
        std::function<void(IGraphics*)> draw;
        // The first point must come out in the shape's red, the second must stay black.
        int in_x, in_y, out_x, out_y;
    } cases[] = {
        { "line",
            [](IGraphics* g) {
                // Pixel centres lie at halves, so y = 100.5 runs through the middle of row 100 and
                // rounding cannot push the line to a neighbouring row.
                g->Render(Line { 10, 100.5f, 200, 100.5f, 0, k_red });
            },
            50, 100, 50, 110 },
        { "triangle",
            [](IGraphics* g) {
                Triangle t;
                t.v[0] = { 300, 300, 0, k_red, 0, 0 };
                t.v[1] = { 400, 300, 0, k_red, 0, 0 };
                t.v[2] = { 300, 400, 0, k_red, 0, 0 };
                // The long side runs along x + y = 700. (310, 310) sums to 620 and is inside;
                // (390, 390) sums to 780, inside the bounding square but outside the triangle, so
                // a filled square would fail.
                g->Render(t);
            },
            310, 310, 390, 390 },
        { "quad", [](IGraphics* g) { g->Render(MakeQuad(600, 50, 700, 150, k_red)); }, 650, 100, 710, 100 },
        { "filled rect",
            [](IGraphics* g) {
                g->Render(Rect { 20, 600, 120, 700, 0, k_red, true });
            },
            70, 650, 130, 650 },
        { "outline rect",
            [](IGraphics* g) {
                // The left edge at 20.5 covers pixel column 20. The second point is in the middle
                // of the rectangle, which must stay empty when it is not filled.
                g->Render(Rect { 20.5f, 600.5f, 120.5f, 700.5f, 0, k_red, false });
            },
            20, 650, 70, 650 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BeginBlack();
        c.draw(gfx());
        gfx()->EndScene();
        EXPECT_TRUE(Pixel(c.in_x, c.in_y).Near(FromWord(k_red))) << Pixel(c.in_x, c.in_y);
        EXPECT_TRUE(Pixel(c.out_x, c.out_y).Near(FromWord(k_black))) << Pixel(c.out_x, c.out_y);
    }
}

TEST_F(OglGraphics, TexturedQuadShowsItsPixels)
{
    texture_handle texture = gfx()->CreateTexture(4, 4);
    std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
    ASSERT_NE(pixels, nullptr);
    // Words 0xAARRGGBB: quadrants red, green / blue, white.
    for (int y = 0; y < 4; ++y) {
        // Rows are indexed 4 texels apart, the width of this picture. One stored padded would need
        // the texture's GetWidth() as its stride.
        for (int x = 0; x < 4; ++x)
            pixels[y * 4 + x]
                = y < 2 ? (x < 2 ? 0xFFFF0000u : 0xFF00FF00u) : (x < 2 ? 0xFF0000FFu : 0xFFFFFFFFu);
    }
    texture->Unlock();
    BeginBlack();
    // White vertices leave the texels' colours as they are, and 64 pixels across 4 texels give
    // each texel 16.
    gfx()->Render(MakeQuad(0, 0, 64, 64, k_white, texture));
    gfx()->EndScene();
    EXPECT_TRUE(texture->IsLoaded());
    // Texels are 16 pixels wide; between the centres of two texels of one quadrant
    // filtering mixes nothing else in.
    EXPECT_TRUE(Pixel(8, 8).Near(FromWord(k_red))) << Pixel(8, 8);
    EXPECT_TRUE(Pixel(40, 8).Near(FromWord(k_green))) << Pixel(40, 8);
    EXPECT_TRUE(Pixel(8, 40).Near(FromWord(k_blue))) << Pixel(8, 40);
    EXPECT_TRUE(Pixel(40, 40).Near(FromWord(k_white))) << Pixel(40, 40);
}

TEST_F(OglGraphics, AlphaBlendsUnderTheDefaultStateAndNotWithoutBlending)
{
    // Red at alpha 0x80, which is 128 / 255 or about 0.502. Over opaque blue it leaves red 128 and
    // blue 127.
    const std::uint32_t half_red = 0x800000FFu;
    BeginBlack();
    gfx()->Render(MakeQuad(0, 0, 100, 100, k_blue));
    gfx()->Render(MakeQuad(0, 0, 100, 100, half_red));
    gfx()->EndScene();
    // Alpha blends too: 0.5 x 0.5 + 0.5 x 1.
    EXPECT_TRUE(Pixel(50, 50).Near({ 128, 0, 127, 191 }, 2)) << Pixel(50, 50);

    BeginBlack();
    gfx()->Render(MakeQuad(0, 0, 100, 100, k_blue));
    gfx()->EnableAlphaBlend(false, 0);
    gfx()->Render(MakeQuad(0, 0, 100, 100, half_red));
    gfx()->EndScene();
    // With blending off the source replaces what was there: red stays 255, not scaled by its
    // alpha, and the alpha of 128 is stored as it is.
    EXPECT_TRUE(Pixel(50, 50).Near({ 255, 0, 0, 128 }, 1)) << Pixel(50, 50);
}

TEST_F(OglGraphics, AlphaFactorFadesWhatIsDrawnAfterIt)
{
    BeginBlack();
    gfx()->SetAlphaFactor(0.5f);
    gfx()->Render(MakeQuad(0, 0, 100, 100, k_red));
    // Both quads belong to one scene, so the first must keep the factor in force when it was
    // rendered, even if it is still waiting in the batch when the factor changes.
    gfx()->SetAlphaFactor(1.0f);
    gfx()->Render(MakeQuad(200, 0, 300, 100, k_red));
    gfx()->EndScene();
    // Opaque red at half strength over opaque black gives red 128, and alpha 0.5 x 0.5 + 0.5 x 1 =
    // 0.75, or 191.
    EXPECT_TRUE(Pixel(50, 50).Near({ 128, 0, 0, 191 }, 2)) << Pixel(50, 50);
    EXPECT_TRUE(Pixel(250, 50).Near(FromWord(k_red))) << Pixel(250, 50);

    // Values outside 0 to 1 are clamped, not refused: 3 becomes 1 and -1 becomes 0.
    gfx()->SetAlphaFactor(3.0f);
    EXPECT_FLOAT_EQ(gfx()->GetAlphaFactor(), 1.0f);
    gfx()->SetAlphaFactor(-1.0f);
    EXPECT_FLOAT_EQ(gfx()->GetAlphaFactor(), 0.0f);
}

TEST_F(OglGraphics, RenderTargetKeepsWorldTopAtTextureTop)
{
    target_handle target = gfx()->CreateTarget(64, 64, false, true);
    ASSERT_TRUE(target);
    texture_handle texture = target->GetTexture();
    EXPECT_EQ(texture->GetWidth(), 64);
    // A target's texture is filled by drawing, and locking it yields null, so callers must check
    // the pointer.
    EXPECT_EQ(texture->Lock(true, 0, 0, 0, 0), nullptr);

    gfx()->BeginScene(target);
    gfx()->Clear(k_green, clear_color);
    // Only the top left quarter is red, so a picture turned upside down or mirrored shows at the
    // points read below.
    gfx()->Render(MakeQuad(0, 0, 32, 32, k_red));
    gfx()->EndScene();

    BeginBlack();
    gfx()->Render(MakeQuad(100, 100, 164, 164, k_white, texture));
    gfx()->EndScene();
    EXPECT_TRUE(Pixel(108, 108).Near(FromWord(k_red))) << Pixel(108, 108);
    EXPECT_TRUE(Pixel(156, 108).Near(FromWord(k_green))) << Pixel(156, 108);
    // This is texel (8, 56) of the target, near its bottom left. A picture stored upside down
    // would show red here.
    EXPECT_TRUE(Pixel(108, 156).Near(FromWord(k_green))) << Pixel(108, 156);
    EXPECT_TRUE(Pixel(170, 170).Near(FromWord(k_black))) << Pixel(170, 170);

    // Between scenes the mapping refers to the window again, not to the last target.
    gfx()->BeginScene(target);
    gfx()->EndScene();
    const core::vector2f world = gfx()->MapClientToWorld(100.0f, 100.0f);
    EXPECT_FLOAT_EQ(world.x, 100.0f);
    EXPECT_FLOAT_EQ(world.y, 100.0f);
}

// Drawing into a target with depth leaves depth testing as the render state has
// it: the screen, whose depth nothing cleared, still shows what is drawn on it.
TEST_F(OglGraphics, ADepthTargetLeavesTheScreenUntested)
{
    target_handle target = gfx()->CreateTarget(64, 64, true, true);
    ASSERT_TRUE(target);
    gfx()->BeginScene(target);
    gfx()->Clear(k_green, clear_color | clear_depth);
    gfx()->Render(MakeQuad(0, 0, 32, 32, k_red));
    gfx()->EndScene();
    // Asks GL itself, because depth testing left on after the target's scene would carry over into
    // drawing on the window.
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    BeginBlack();
    gfx()->Render(MakeQuad(100, 100, 164, 164, k_blue));
    gfx()->EndScene();
    EXPECT_TRUE(Pixel(130, 130).Near(FromWord(k_blue))) << Pixel(130, 130);
}

// Clipped and unclipped drawing into a target agree: what lands inside the clip is
// where the unclipped drawing would have put it, the right way up.
TEST_F(OglGraphics, ClippedDrawingIntoATargetKeepsItsPlace)
{
    target_handle target = gfx()->CreateTarget(64, 64, false, true);
    ASSERT_TRUE(target);
    const struct {
        // The second clip is off centre vertically, so a flip shows. It spans rows 16 to 56;
        // counted from the bottom instead it would span 8 to 48, and the probe above it at row 12
        // would turn red instead of green.
        int x, y, width, height;
    } clips[] = { { 0, 0, 32, 32 }, { 32, 16, 24, 40 } };
    for (const auto& c : clips) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x"
            + std::to_string(c.height));
        gfx()->BeginScene(target);
        // The clear comes before the clip is set, so that green fills the whole target and marks
        // what the clip kept out.
        gfx()->Clear(k_green, clear_color);
        gfx()->SetClipping(c.x, c.y, c.width, c.height);
        // Red is drawn over the entire target and the clip alone decides where it lands. The blue
        // square then marks the clip's own top left corner, which tells a shifted picture from a
        // shifted clip.
        gfx()->Render(MakeQuad(0, 0, 64, 64, k_red));
        const auto x = static_cast<float>(c.x);
        const auto y = static_cast<float>(c.y);
        gfx()->Render(MakeQuad(x, y, x + 8, y + 8, k_blue));
        gfx()->EndScene();

        // The target shown 1:1 at (100, 100).
        BeginBlack();
        gfx()->Render(MakeQuad(100, 100, 164, 164, k_white, target->GetTexture()));
        gfx()->EndScene();
        const auto at = [this](int tx, int ty) { return Pixel(100 + tx, 100 + ty); };
        EXPECT_TRUE(at(c.x + 2, c.y + 2).Near(FromWord(k_blue))) << at(c.x + 2, c.y + 2);
        EXPECT_TRUE(at(c.x + c.width - 3, c.y + c.height - 3).Near(FromWord(k_red)))
            << at(c.x + c.width - 3, c.y + c.height - 3);
        const int mid_x = c.x + c.width / 2;
        const int mid_y = c.y + c.height / 2;
        const struct {
            int x, y;
        } outside[] = { { c.x - 4, mid_y }, { c.x + c.width + 4, mid_y }, { mid_x, c.y - 4 },
            { mid_x, c.y + c.height + 4 } };
        for (const auto& o : outside) {
            // Probes that fall off the 64 x 64 target are skipped. The first clip touches the top
            // and left edges, so only its right and bottom probes remain; the second keeps all
            // four.
            if (o.x >= 0 && o.x < 64 && o.y >= 0 && o.y < 64) {
                EXPECT_TRUE(at(o.x, o.y).Near(FromWord(k_green)))
                    << o.x << "," << o.y << ": " << at(o.x, o.y);
            }
        }
    }
}

TEST_F(OglGraphics, ClippingClampsToTheWorld)
{
    // Cutting the left side keeps the right edge in place: x = -10 with width 100 becomes x = 0
    // with width 90. A height of 0 means no clip, so the whole world is drawn, whereas a clip
    // wholly outside the world becomes empty and nothing is drawn.
    const struct {
        int x, y, width, height;
        COglGraphics::Clip clip;
    } cases[] = {
        { 10, 20, 30, 40, { 10, 20, 30, 40 } },
        { -10, 5, 100, 50, { 0, 5, 90, 50 } },
        { 1000, 700, 100, 100, { 1000, 700, 24, 68 } },
        { -10, 5, 100, 0, { 0, 0, 1024, 768 } },
        { 2000, 10, 10, 10, { 2000, 10, 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.width) + "x"
            + std::to_string(c.height));
        BeginBlack();
        gfx()->SetClipping(c.x, c.y, c.width, c.height);
        const COglGraphics::Clip clip = impl()->GetClip();
        EXPECT_EQ(clip.x, c.clip.x);
        EXPECT_EQ(clip.y, c.clip.y);
        EXPECT_EQ(clip.width, c.clip.width);
        EXPECT_EQ(clip.height, c.clip.height);
        gfx()->Render(Rect { 0, 0, 1024, 768, 0, k_white, true });
        gfx()->EndScene();
        // Right and bottom are exclusive: the last white pixel is at right - 1 and the first black
        // one at right.
        const int right = c.clip.x + c.clip.width;
        const int bottom = c.clip.y + c.clip.height;
        if (c.clip.width > 0) {
            EXPECT_TRUE(Pixel(c.clip.x, c.clip.y).Near(FromWord(k_white)));
            EXPECT_TRUE(Pixel(right - 1, bottom - 1).Near(FromWord(k_white)));
        }
        // The edge is probed only where the pixel exists on the surface. The full-world clip has
        // nothing beyond it, and the empty one at x = 2000 is off the screen.
        if (right < 1024 && c.clip.y < 768) {
            EXPECT_TRUE(Pixel(right, c.clip.y).Near(FromWord(k_black)));
        }
        if (bottom < 768 && c.clip.x < 1024) {
            EXPECT_TRUE(Pixel(c.clip.x, bottom).Near(FromWord(k_black)));
        }
        if (c.clip.width == 0) {
            EXPECT_TRUE(Pixel(5, 15).Near(FromWord(k_black)));
        }
    }
}

TEST_F(OglGraphics, ViewTransformMovesRotatesAndResets)
{
    BeginBlack();
    // The arguments are a centre, a shift, an angle in radians and two scales. The quad moves by
    // (100, 50), so its middle (5, 5) appears at (105, 55) and its old place stays black.
    gfx()->SetTransform(0, 0, 100, 50, 0, 1, 1);
    gfx()->Render(MakeQuad(0, 0, 10, 10, k_red));
    // Half a turn (3.14 is what a half turn is taken as) about (200, 200).
    gfx()->SetTransform(200, 200, 0, 0, 3.14f, 1, 1);
    // Each transform replaces the one before. Turning about (200, 200) takes the middle (105, 105)
    // to 2 x 200 - 105 = 295 on both axes; the earlier shift, if kept, would move it away from
    // there.
    gfx()->Render(MakeQuad(100, 100, 110, 110, k_green));
    // A zero scale resets whatever else is given.
    gfx()->SetTransform(500, 500, 300, 300, 1.0f, 0, 1);
    gfx()->Render(MakeQuad(400, 400, 410, 410, k_blue));
    gfx()->EndScene();
    EXPECT_TRUE(Pixel(105, 55).Near(FromWord(k_red))) << Pixel(105, 55);
    EXPECT_TRUE(Pixel(5, 5).Near(FromWord(k_black)));
    EXPECT_TRUE(Pixel(295, 295).Near(FromWord(k_green))) << Pixel(295, 295);
    EXPECT_TRUE(Pixel(405, 405).Near(FromWord(k_blue))) << Pixel(405, 405);
}

TEST_F(OglGraphics, SceneRulesWarnAndIgnore)
{
    // Outside a scene a quad is dropped, not queued for the next one: the batch stays empty. An
    // EndScene without a scene is harmless too.
    gfx()->Render(MakeQuad(0, 0, 10, 10, k_red));
    EXPECT_EQ(impl()->GetBatch().Pending(), 0u);
    gfx()->EndScene();
    EXPECT_FALSE(log.Contains("scene is already"));

    gfx()->BeginScene({});
    // A second BeginScene warns and leaves the open scene as it is. Scenes are not counted, so the
    // single EndScene below closes it.
    gfx()->BeginScene({});
    EXPECT_TRUE(log.Contains("Warning: scene is already being rendered.", 3));
    EXPECT_TRUE(impl()->InScene());
    gfx()->EndScene();
    EXPECT_FALSE(impl()->InScene());
}

// Global because the callback is a plain function that takes no context. It outlives a test, so
// the test that reads it sets it to zero first.
int g_restored = 0;
bool CountRestore()
{
    ++g_restored;
    return true;
}

TEST_F(OglGraphics, ToggleRecreatesAtOnceOutsideAndAtEndInsideAScene)
{
    g_restored = 0;
    auto internal = _graphics->GetGraphicsInternal();
    internal->SetCallback(gfx_callback_restored, &CountRestore);

    gfx()->BeginScene({});
    // Inside a scene the restore has to wait, since the frame is still being drawn: the count
    // stays 0 until EndScene makes it 1. The switch after that, outside a scene, raises it to 2 at
    // once.
    window()->SetWindowed(false);
    EXPECT_EQ(g_restored, 0);
    gfx()->EndScene();
    EXPECT_EQ(g_restored, 1);

    window()->SetWindowed(true);
    EXPECT_EQ(g_restored, 2);
    EXPECT_TRUE(log.Contains("Recreate lost resources...", 5));

    internal->OffCallback(gfx_callback_restored, &CountRestore);
    // A further switch after the callback is taken off must leave the count at 2.
    window()->SetWindowed(false);
    EXPECT_EQ(g_restored, 2);
}

TEST_F(OglGraphics, UnknownCallbackTypesAreRefused)
{
    auto internal = _graphics->GetGraphicsInternal();
    // The cast makes a type the system does not know. It must be reported as an error in the log.
    internal->SetCallback(static_cast<GfxCallbackType>(1), &CountRestore);
    EXPECT_TRUE(log.Contains("COglGraphics: try set unrecognized callback.", 2));
}

TEST_F(OglGraphics, LightsSwitchTheirNumber)
{
    Light light;
    light.type = light_directional;
    gfx()->AddLight(light, 2);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    gfx()->DeleteLight(2);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
    // A number this high must not reach GL, which would answer an unknown light with
    // GL_INVALID_ENUM. The error flag stays set until it is read, so the check below also covers
    // the calls before it.
    gfx()->AddLight(light, 99);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(OglGraphics, GammaIsStoredOnly)
{
    // Checks only that the value comes back, not that the picture changes.
    gfx()->SetGamma(7);
    EXPECT_EQ(gfx()->GetGamma(), 7);
}

} // namespace
} // namespace quarn::test
