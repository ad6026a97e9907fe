#include "gl_rig.h"
#include "quarn/kernel/impl/window_manager.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cctype>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

// Frames drawn only where they changed, over the picture kept from the frame
// before, must show exactly what a whole redraw shows: presented whole, or in
// parts (only the redrawn rectangles copied to a back buffer that keeps its pixels,
// as an X window with GLX's copy of a part of the back buffer presents).

namespace quarn::test {
namespace {

class OglDamageDraw : public GraphicsFixture {
public:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        // A background whose every texel differs, so that a misplaced pixel shows.
        background = gfx()->CreateTexture(256, 256);
        std::uint32_t* pixels = background->Lock(false, 0, 0, 0, 0);
        ASSERT_NE(pixels, nullptr);
        for (int i = 0; i < 256 * 256; ++i)
            pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
        background->Unlock();
        sprite = gfx()->CreateTexture(16, 16);
        pixels = sprite->Lock(false, 0, 0, 0, 0);
        for (int i = 0; i < 16 * 16; ++i)
            pixels[i] = 0x80FF8040u ^ static_cast<std::uint32_t>(i * 0x010203);
        sprite->Unlock();
        streamed = gfx()->CreateTarget(32, 32, false, true);
    }
    void TearDown() override
    {
        impl()->PresentInParts(false);
        background.reset();
        sprite.reset();
        streamed.reset();
        GraphicsFixture::TearDown();
    }

    // Draws a colour into the streamed target, as a clip's frame arrives.
    void Stream(std::uint32_t color)
    {
        gfx()->BeginScene(streamed);
        gfx()->Clear(color, clear_color);
        gfx()->EndScene();
    }
    IGraphicsInternal* internal() { return _graphics->GetGraphicsInternal().get(); }

    // The whole screen, rows from the bottom.
    static std::vector<std::uint8_t> Screen()
    {
        std::vector<std::uint8_t> rgba(1024 * 768 * 4);
        glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // One frame as the loop draws it: a probe, then, when it differs, the frame
    // over the kept picture, and again whole when that drew less than changed.
    // Answers the share of the screen redrawn.
    double DamageFrame(const std::function<void()>& scene)
    {
        internal()->BeginProbe();
        scene();
        if (internal()->EndProbe())
            return 0.0;
        scene();
        if (impl()->LastSceneIncomplete())
            scene();
        return static_cast<double>(impl()->GetDrawnArea()) / (1024.0 * 768.0);
    }

    // One frame as the engine's loop draws it: probed first only while the graphics
    // system asks for probes. Answers false when a probe found it unchanged.
    bool LoopFrame(const std::function<void()>& scene)
    {
        if (impl()->DrawsDamage()) {
            internal()->BeginProbe();
            scene();
            if (internal()->EndProbe())
                return false;
        }
        scene();
        if (impl()->LastSceneIncomplete())
            scene();
        return true;
    }

    texture_handle background;
    texture_handle sprite;
    target_handle streamed;
};

struct Script {
    const char* name;
    // Draws frame i of the run.
    std::function<void(OglDamageDraw&, int)> frame;
    // From the third frame on, each frame redraws at most this share of the screen.
    double at_most;
};

void Background(OglDamageDraw& t)
{
    t.gfx()->BeginScene({});
    t.gfx()->Clear(k_black, clear_color);
    t.gfx()->Render(MakeQuad(0, 0, 1024, 768, k_white, t.background));
}

const Script k_scripts[] = {
    { "a translucent sprite moves over the background",
        [](OglDamageDraw& t, int i) {
            Background(t);
            const auto x = static_cast<float>(100 + 7 * i);
            t.gfx()->Render(MakeQuad(x, 200.5f, x + 48.3f, 260, 0xC0FFFFFFu, t.sprite));
            t.gfx()->EndScene();
        },
        0.02 },
    { "a texture's pixels change where it is drawn",
        [](OglDamageDraw& t, int i) {
            t.Stream(0xFF102030u + static_cast<std::uint32_t>(i) * 0x00050301u);
            Background(t);
            t.gfx()->Render(MakeQuad(600, 500, 664, 564, k_white, t.streamed->GetTexture()));
            t.gfx()->EndScene();
        },
        0.02 },
    { "particles come and go in a clip under a scaled view",
        [](OglDamageDraw& t, int i) {
            Background(t);
            t.gfx()->SetClipping(300, 100, 200, 150);
            t.gfx()->SetTransform(0, 0, 3.5f, -2.0f, 0.0f, 1.5f, 1.25f);
            QuadArray quads;
            for (int k = 0; k < 1 + i % 4; ++k) {
                const Quad q = MakeQuad(static_cast<float>(200 + 11 * k + i), static_cast<float>(90 + 5 * k),
                    static_cast<float>(216 + 11 * k + i), static_cast<float>(106 + 5 * k), 0x90FFFFFFu,
                    t.sprite);
                quads.vertices.insert(quads.vertices.end(), q.v, q.v + 4);
            }
            quads.count = static_cast<std::uint32_t>(quads.vertices.size() / 4);
            quads.texture = t.sprite;
            t.gfx()->Render(quads);
            t.gfx()->SetTransform(0, 0, 0, 0, 0, 1, 1);
            t.gfx()->SetClipping(0, 0, 0, 0);
            t.gfx()->EndScene();
        },
        0.07 },
    { "a label fades in and lines and triangles move",
        [](OglDamageDraw& t, int i) {
            Background(t);
            t.gfx()->SetAlphaFactor(static_cast<float>(i) / 8.0f);
            t.gfx()->Render(MakeQuad(40, 40, 140, 60, k_white, t.sprite));
            t.gfx()->SetAlphaFactor(1.0f);
            const auto y = static_cast<float>(600 + i);
            t.gfx()->Render(Line { 10, y + 0.5f, 300, y + 20.5f, 0, k_green });
            Triangle triangle;
            triangle.v[0] = { 800, y, 0, k_red, 0, 0 };
            triangle.v[1] = { 900, y + 30, 0, k_red, 0, 0 };
            triangle.v[2] = { 780, y + 60, 0, k_blue, 0, 0 };
            t.gfx()->Render(triangle);
            t.gfx()->EndScene();
        },
        0.1 },
    { "a turned view redraws its whole clip",
        [](OglDamageDraw& t, int i) {
            Background(t);
            t.gfx()->SetTransform(512, 384, 0, 0, 0.05f * static_cast<float>(i), 1, 1);
            t.gfx()->Render(MakeQuad(480, 350, 540, 410, k_white, t.sprite));
            t.gfx()->SetTransform(0, 0, 0, 0, 0, 1, 1);
            t.gfx()->EndScene();
        },
        1.0 },
    { "a still picture redraws nothing",
        [](OglDamageDraw& t, int) {
            Background(t);
            t.gfx()->Render(MakeQuad(10, 10, 30, 30, k_white, t.sprite));
            t.gfx()->EndScene();
        },
        0.0 },
};

// Every frame of each run, drawn only where it changed, equals the same frame
// drawn whole, byte for byte, presented whole or in parts; and a frame that
// changed a little redraws a little. In parts, the frames damage-drawn follow
// each other, so that a rectangle left out of a present stays wrong on the screen.
TEST_F(OglDamageDraw, DamageDrawnFramesEqualWholeFrames)
{
    ASSERT_TRUE(impl()->DrawsDamage());
    for (const bool in_parts : { false, true }) {
        SCOPED_TRACE(in_parts ? "presented in parts" : "presented whole");
        impl()->PresentInParts(in_parts);
        for (const Script& script : k_scripts) {
            SCOPED_TRACE(script.name);
            std::vector<std::vector<std::uint8_t>> damage_drawn;
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE(i);
                const double share = DamageFrame([&] { script.frame(*this, i); });
                damage_drawn.push_back(Screen());
                if (i >= 2) {
                    EXPECT_LE(share, script.at_most);
                }
            }
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE(i);
                impl()->SetFullRedraw(true);
                script.frame(*this, i);
                impl()->SetFullRedraw(false);
                EXPECT_TRUE(Screen() == damage_drawn[static_cast<std::size_t>(i)])
                    << "the damage-drawn frame differs from the whole one";
            }
        }
    }
}

// A frame that changed most of the screen is drawn whole, past the kept picture;
// the frames after it must not build on that older picture, and once one is
// drawn whole over it, a small change redraws a little again. Presented in parts,
// the whole frame went straight to the window and was swapped: the window's buffer
// must still hold it when the next frames copy only their rectangles.
TEST_F(OglDamageDraw, FramesAfterOneThatChangedMostOfTheScreenStayRight)
{
    // Headless, the window's surface is its one buffer, which a swap leaves as it is.
    EXPECT_TRUE(impl()->PresentsInParts());
    struct Step {
        std::uint32_t tint; // of the whole-screen background
        float x; // of the sprite
        double share; // at most this share of the screen redrawn
    };
    const Step steps[] = { { k_white, 100, 1.0 }, { 0xFF80C0FFu, 100, 1.0 }, { 0xFF80C0FFu, 110, 1.0 },
        { 0xFF80C0FFu, 120, 0.02 } };
    const auto scene = [this](const Step& step) {
        gfx()->BeginScene({});
        gfx()->Clear(k_black, clear_color);
        // The background's texels one to one, as sprites on whole pixels are drawn.
        for (float y = 0; y < 768; y += 256) {
            for (float x = 0; x < 1024; x += 256)
                gfx()->Render(MakeQuad(x, y, x + 256, y + 256, step.tint, background));
        }
        gfx()->Render(MakeQuad(step.x, 100, step.x + 16, 116, k_white, sprite));
        gfx()->EndScene();
    };
    for (const bool in_parts : { true, false }) {
        SCOPED_TRACE(in_parts ? "presented in parts" : "presented whole");
        impl()->PresentInParts(in_parts);
        std::vector<std::vector<std::uint8_t>> damage_drawn;
        for (const Step& step : steps) {
            EXPECT_LE(DamageFrame([&] { scene(step); }), step.share);
            damage_drawn.push_back(Screen());
        }
        impl()->SetFullRedraw(true);
        for (std::size_t i = 0; i < damage_drawn.size(); ++i) {
            SCOPED_TRACE(i);
            scene(steps[i]);
            EXPECT_TRUE(Screen() == damage_drawn[i]) << "the damage-drawn frame differs from the whole one";
        }
        impl()->SetFullRedraw(false);
    }
}

// Frames where most of the screen moves are drawn whole straight to the window,
// sprites on whole pixels or between them alike, and after two such frames without
// probing them. Each equals the frame drawn whole, byte for byte. Once only one
// sprite moves, probes come back and little is redrawn; once nothing moves, a
// frame draws nothing.
TEST_F(OglDamageDraw, FramesWhereMostOfTheScreenMovesAreDrawnTheCheapestWay)
{
    struct Motion {
        const char* name;
        float step; // pixels a frame
    };
    const Motion motions[] = { { "whole pixels", 1.0f }, { "quarter pixels", 0.25f }, { "tenths", 0.1f } };
    constexpr int k_sprites = 600;
    constexpr int k_moving = 12; // frames in which every sprite moves
    constexpr int k_one = 10; // then frames in which the first alone moves
    constexpr int k_still = 3; // then frames in which none does
    // Where the sprites are in a frame: all at a step, the first at its own.
    struct At {
        int all;
        int first;
    };
    for (const bool in_parts : { false, true }) {
        SCOPED_TRACE(in_parts ? "presented in parts" : "presented whole");
        impl()->PresentInParts(in_parts);
        for (const Motion& motion : motions) {
            SCOPED_TRACE(motion.name);
            const auto scene = [&](At at) {
                gfx()->BeginScene({});
                gfx()->Clear(k_black, clear_color);
                // The background's texels one to one.
                for (float y = 0; y < 768; y += 256) {
                    for (float x = 0; x < 1024; x += 256)
                        gfx()->Render(MakeQuad(x, y, x + 256, y + 256, k_white, background));
                }
                std::uint32_t seed = 7;
                for (int i = 0; i < k_sprites; ++i) {
                    seed = seed * 1664525u + 1013904223u;
                    const auto step = static_cast<float>(i == 0 ? at.first : at.all);
                    const auto x = static_cast<float>((seed >> 8) % 1000) + motion.step * step;
                    seed = seed * 1664525u + 1013904223u;
                    const auto y = static_cast<float>((seed >> 8) % 740);
                    gfx()->Render(MakeQuad(x, y, x + 16, y + 16, k_white, sprite));
                }
                gfx()->EndScene();
            };
            std::vector<std::vector<std::uint8_t>> drawn;
            std::vector<At> drawn_at;
            for (int frame = 0; frame < k_moving + k_one + k_still; ++frame) {
                SCOPED_TRACE(frame);
                const At at { std::min(frame, k_moving - 1), std::min(frame, k_moving + k_one - 1) };
                const bool probed = impl()->DrawsDamage();
                const bool changed = LoopFrame([&] { scene(at); });
                if (frame >= 3 && frame < k_moving) {
                    EXPECT_FALSE(probed) << "a frame that moved mostly was probed";
                    EXPECT_TRUE(impl()->DrewStraight());
                }
                if (frame == k_moving + k_one - 1) {
                    EXPECT_TRUE(probed) << "frames that changed little are probed again";
                    EXPECT_LE(impl()->GetDrawnArea(), 1024 * 768 / 50);
                }
                if (frame == k_moving + k_one + k_still - 1) {
                    EXPECT_TRUE(probed) << "still frames are probed again";
                    EXPECT_FALSE(changed) << "a still frame drew something";
                }
                if (changed) {
                    drawn.push_back(Screen());
                    drawn_at.push_back(at);
                }
            }
            impl()->SetFullRedraw(true);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                SCOPED_TRACE(i);
                scene(drawn_at[i]);
                EXPECT_TRUE(Screen() == drawn[i]) << "the frame differs from the one drawn whole";
            }
            impl()->SetFullRedraw(false);
        }
    }
}

// A program that draws its frames without the loop's probe gets each drawn whole
// straight to the window once its draws are seen to fall the same there as in the
// kept picture (after two such frames), and composed over the kept picture before
// that. A probed frame after them knows the kept picture is stale: it, and the
// small changes after it, equal the frames drawn whole, byte for byte.
struct UnprobedCase {
    const char* name;
    float step; // pixels a frame every sprite moves
    int scaled_at; // the frame in which a sprite drawn at twice its size shows (-1: none, 99: every)
    // Per frame drawn without a probe: S drawn straight to the window, c composed.
    const char* straight;
};

const UnprobedCase k_unprobed_cases[] = {
    { "sprites on whole pixels", 1.0f, -1, "ccSSSS" },
    { "sprites between pixels", 0.25f, -1, "ccSSSS" },
    { "a sprite scaled in every frame", 1.0f, 99, "cccccc" },
    { "a scaled sprite in one frame", 0.5f, 3, "ccSScc" },
};

class OglDamageDrawUnprobed : public OglDamageDraw,
                              public testing::WithParamInterface<std::tuple<UnprobedCase, bool>> { };

TEST_P(OglDamageDrawUnprobed, FramesWithoutAProbeAreDrawnWholeAndTheProbedOnesAfterThemStayRight)
{
    const UnprobedCase& c = std::get<0>(GetParam());
    impl()->PresentInParts(std::get<1>(GetParam()));
    constexpr int k_sprites = 300;
    constexpr int k_probed = 3; // frames drawn as the loop draws them, the first sprite alone moving
    const int unprobed = static_cast<int>(std::string(c.straight).size());
    // Frame i: every sprite at step i, the first at step `first`.
    const auto scene = [&](int i, int first) {
        gfx()->BeginScene({});
        gfx()->Clear(k_black, clear_color);
        // The background's texels one to one.
        for (float y = 0; y < 768; y += 256) {
            for (float x = 0; x < 1024; x += 256)
                gfx()->Render(MakeQuad(x, y, x + 256, y + 256, k_white, background));
        }
        std::uint32_t seed = 5;
        for (int k = 0; k < k_sprites; ++k) {
            seed = seed * 1664525u + 1013904223u;
            const auto x
                = static_cast<float>((seed >> 8) % 1000) + c.step * static_cast<float>(k == 0 ? first : i);
            seed = seed * 1664525u + 1013904223u;
            const auto y = static_cast<float>((seed >> 8) % 740);
            gfx()->Render(MakeQuad(x, y, x + 16, y + 16, k_white, sprite));
        }
        if (c.scaled_at == 99 || i == c.scaled_at)
            gfx()->Render(MakeQuad(400, 300, 432, 332, k_white, sprite));
        gfx()->EndScene();
    };
    std::vector<std::vector<std::uint8_t>> drawn;
    std::vector<int> drawn_first;
    for (int i = 0; i < unprobed; ++i) {
        SCOPED_TRACE(i);
        scene(i, i);
        EXPECT_EQ(impl()->DrewStraight(), c.straight[i] == 'S');
        EXPECT_FALSE(impl()->LastSceneIncomplete()) << "no probe will draw it again";
        drawn.push_back(Screen());
        drawn_first.push_back(i);
    }
    const int last = unprobed - 1;
    for (int i = 0; i < k_probed; ++i) {
        SCOPED_TRACE(unprobed + i);
        const double share = DamageFrame([&] { scene(last, last + 1 + i); });
        if (i > 0) {
            EXPECT_LE(share, 0.02) << "a small change redrew much";
        }
        drawn.push_back(Screen());
        drawn_first.push_back(last + 1 + i);
    }
    impl()->SetFullRedraw(true);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        scene(std::min(static_cast<int>(i), last), drawn_first[i]);
        EXPECT_TRUE(Screen() == drawn[i]) << "the frame differs from the one drawn whole";
    }
    impl()->SetFullRedraw(false);
}

INSTANTIATE_TEST_SUITE_P(Cases, OglDamageDrawUnprobed,
    testing::Combine(testing::ValuesIn(k_unprobed_cases), testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<UnprobedCase, bool>>& param) {
        std::string name = std::string(std::get<0>(param.param).name)
            + (std::get<1>(param.param) ? " presented in parts" : " presented whole");
        for (char& ch : name)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// A frame whose few changes lie far apart is composed in a region around each,
// not in one box around them all: a small sprite moving in each corner. Where the
// frame has many draws, which each region would pass over again, changes close
// together are composed in one box around them: nine sprites moving among 600
// that stand still.
TEST_F(OglDamageDraw, FewChangesAreComposedInRegionsOrInOneBox)
{
    struct Case {
        const char* name;
        float first; // the moving sprites' first column and row
        float across; // and the pixels between them across and down
        float down;
        int rows; // a square of rows x rows
        int still; // sprites standing still
        int regions;
        int most_area;
    };
    const Case cases[] = { { "far apart", 20.0f, 960.0f, 710.0f, 2, 0, 4, 4 * 4 * 32 * 32 },
        { "close together among many draws", 300.0f, 100.0f, 100.0f, 3, 600, 1, 300 * 300 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto scene = [&](float shift) {
            Background(*this);
            std::uint32_t seed = 11;
            for (int i = 0; i < c.still; ++i) {
                seed = seed * 1664525u + 1013904223u;
                const auto x = static_cast<float>((seed >> 8) % 1000);
                seed = seed * 1664525u + 1013904223u;
                const auto y = static_cast<float>((seed >> 8) % 740);
                gfx()->Render(MakeQuad(x, y, x + 16, y + 16, k_white, sprite));
            }
            for (int row = 0; row < c.rows; ++row) {
                for (int column = 0; column < c.rows; ++column) {
                    const float x = c.first + c.across * static_cast<float>(column) + shift;
                    const float y = c.first + c.down * static_cast<float>(row);
                    gfx()->Render(MakeQuad(x, y, x + 16, y + 16, k_white, sprite));
                }
            }
            gfx()->EndScene();
        };
        for (int frame = 0; frame < 4; ++frame)
            LoopFrame([&] { scene(static_cast<float>(frame)); });
        EXPECT_TRUE(impl()->DrawsDamage());
        EXPECT_FALSE(impl()->DrewStraight());
        EXPECT_EQ(impl()->GetDrawnRegions(), c.regions);
        EXPECT_LE(impl()->GetDrawnArea(), c.most_area);
        const std::vector<std::uint8_t> drawn = Screen();
        impl()->SetFullRedraw(true);
        scene(3.0f);
        impl()->SetFullRedraw(false);
        EXPECT_TRUE(Screen() == drawn) << "the frame differs from the one drawn whole";
    }
}

// A window presented in parts that loses its picture (exposed, shown again) gets
// it whole with the next frame, even when nothing in the picture changed.
TEST_F(OglDamageDraw, AWindowPresentedInPartsIsRepaintedWhole)
{
    impl()->PresentInParts(true);
    const auto scene = [this] {
        Background(*this);
        gfx()->Render(MakeQuad(100, 100, 120, 120, k_white, sprite));
        gfx()->EndScene();
    };
    scene();
    scene();
    const std::vector<std::uint8_t> picture = Screen();
    // What the window system lost: the window's buffer, outside the kept picture.
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_FALSE(Screen() == picture);
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&event);
    kernel_impl::PumpEvents();
    EXPECT_EQ(DamageFrame(scene), 0.0) << "nothing changed: nothing redrawn";
    EXPECT_TRUE(Screen() == picture);
    EXPECT_TRUE(internal()->LastSceneRepeated());
}

// A window that loses its picture while no frames run (a paused application,
// uncovered) gets it again from the kept picture without a frame: whole, once
// for each loss. When the last frame went straight to the window, nothing kept
// is that picture: nothing is presented, and the next frame repaints the window
// whole, even one that asked for the same picture.
TEST_F(OglDamageDraw, AWindowThatLosesItsPictureBetweenFramesGetsItFromTheKeptPicture)
{
    // The background shifted by whole pixels changes most of the screen, and after
    // a few such frames they go straight to the window; a sprite moving alone over
    // it is composed in the kept picture.
    const auto scene = [this](int shift, int sprite_x) {
        gfx()->BeginScene({});
        gfx()->Clear(k_black, clear_color);
        for (int y = 0; y < 768; y += 256) {
            for (int x = -256; x < 1024; x += 256) {
                const auto left = static_cast<float>(x + shift);
                gfx()->Render(MakeQuad(left, static_cast<float>(y), left + 256, static_cast<float>(y + 256),
                    k_white, background));
            }
        }
        const auto left = static_cast<float>(sprite_x);
        gfx()->Render(MakeQuad(left, 100, left + 16, 116, k_white, sprite));
        gfx()->EndScene();
    };
    const auto lose_picture = [] {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_EXPOSED;
        SDL_PushEvent(&event);
        kernel_impl::PumpEvents();
    };
    constexpr int k_frames = 8;
    for (const bool in_parts : { false, true }) {
        SCOPED_TRACE(in_parts ? "presented in parts" : "presented whole");
        impl()->PresentInParts(in_parts);
        for (const bool straight : { true, false }) {
            SCOPED_TRACE(
                straight ? "the last frame went straight to the window" : "the last frame was composed");
            const auto frame
                = [&](int i) { LoopFrame([&] { scene(straight ? i : 0, straight ? 100 : 100 + i); }); };
            for (int i = 0; i < k_frames; ++i)
                frame(i);
            ASSERT_EQ(impl()->DrewStraight(), straight);
            const std::vector<std::uint8_t> picture = Screen();
            EXPECT_EQ(internal()->RepaintWindow(), repaint_not_asked);

            lose_picture();
            ASSERT_FALSE(Screen() == picture);
            EXPECT_EQ(internal()->RepaintWindow(), straight ? repaint_needs_drawing : repaint_done);
            EXPECT_EQ(Screen() == picture, !straight);
            EXPECT_EQ(internal()->RepaintWindow(), repaint_not_asked) << "once for each loss";
            // The next frame, unchanged, shows the picture whole.
            frame(k_frames - 1);
            EXPECT_TRUE(Screen() == picture);
        }
    }
}

// Drawing code that asks for more than its probe did is caught: nothing of the
// partial frame is presented, and the frame drawn again whole is right.
TEST_F(OglDamageDraw, AFrameThatOutgrowsItsProbeIsDrawnAgainWhole)
{
    const auto scene = [this](float x) {
        Background(*this);
        gfx()->Render(MakeQuad(x, 100, x + 20, 120, k_white, sprite));
        gfx()->EndScene();
    };
    scene(100);
    scene(100);
    const std::vector<std::uint8_t> shown = Screen();
    internal()->BeginProbe();
    scene(100);
    EXPECT_TRUE(internal()->EndProbe());
    internal()->BeginProbe();
    scene(110);
    EXPECT_FALSE(internal()->EndProbe());
    scene(500);
    EXPECT_TRUE(impl()->LastSceneIncomplete());
    EXPECT_FALSE(impl()->LastSceneIncomplete()) << "answered once";
    EXPECT_TRUE(Screen() == shown) << "the partial frame was presented";
    scene(500);
    const std::vector<std::uint8_t> again = Screen();
    impl()->SetFullRedraw(true);
    scene(500);
    impl()->SetFullRedraw(false);
    EXPECT_TRUE(Screen() == again);
}

// The game asks for a depth buffer, but the window has none: with depth testing on,
// a frame composed over the kept picture must still show a later draw over an
// earlier one at the same depth, as the window itself does.
class OglDamageDrawWithDepth : public OglDamageDraw {
public:
    void SetUp() override
    {
        graphics_ini.z_buffer = true;
        OglDamageDraw::SetUp();
    }
};

TEST_F(OglDamageDrawWithDepth, AComposedFrameTestsNoDepthAsTheWindowDoes)
{
    const auto scene = [this](std::uint32_t top) {
        gfx()->BeginScene({});
        gfx()->Clear(k_black, clear_color | clear_depth);
        gfx()->EnableZ(true, 0);
        gfx()->Render(MakeQuad(100, 100, 200, 200, k_red));
        gfx()->Render(MakeQuad(150, 150, 250, 250, top));
        gfx()->EnableZ(false, 0);
        gfx()->EndScene();
    };
    for (const std::uint32_t top : { k_green, k_blue }) {
        DamageFrame([&] { scene(top); });
        EXPECT_EQ(Pixel(175, 175), FromWord(top));
        EXPECT_EQ(Pixel(120, 120), FromWord(k_red));
    }
}

} // namespace
} // namespace quarn::test
