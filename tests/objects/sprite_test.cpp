#include "fake_texture.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/effect.h"
#include "quarn/objects/sprite.h"
#include "quarn/resources/sprite_desc.h"
#include "test_objects.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using quarn::CSprite;
using quarn::SpriteDesc;
using quarn::texture_handle;
using quarn::test::FakeTexture;
using Rect = quarn::core::rect2<float>;
using Points = std::vector<quarn::core::point2<float>>;

// A 20 x 20 picture whose left half (x < 10) is transparent in its map.
texture_handle HalfTransparent()
{
    auto* texture = new FakeTexture("half", 20, 20);
    texture->SetMap([](int x, int) { return x < 10; });
    return texture_handle(texture);
}

// Positions of the four vertices, top left first.
std::vector<float> Corners(CSprite& sprite)
{
    sprite.UpdateVertices();
    std::vector<float> corners;
    for (const quarn::Vertex& v : sprite.GetQuad().v) {
        corners.push_back(std::round(v.x * 1000.0f) / 1000.0f);
        corners.push_back(std::round(v.y * 1000.0f) / 1000.0f);
    }
    return corners;
}

std::uint32_t Alpha(const quarn::Vertex& v)
{
    return v.color >> 24;
}

TEST(Sprite, SizesComeFromTheRectangleWhenNotGiven)
{
    const texture_handle texture(new FakeTexture("t", 100, 60));
    CSprite plain(texture, Rect { 10, 20, 50, 40 }, 5, 6, 0, 0, 0);
    EXPECT_EQ(plain.GetBaseWidth(), 40.0f);
    EXPECT_EQ(plain.GetBaseHeight(), 20.0f);
    EXPECT_EQ(plain.GetTexWidth(), 128.0f) << "the storage size";
    EXPECT_EQ(plain.GetTexHeight(), 64.0f);
    EXPECT_EQ(Corners(plain), (std::vector<float> { 5, 6, 45, 6, 45, 26, 5, 26 }));
    EXPECT_FLOAT_EQ(plain.GetQuad().v[2].u, 50.0f / 128.0f);
    EXPECT_FLOAT_EQ(plain.GetQuad().v[2].v, 40.0f / 64.0f);
    EXPECT_EQ(plain.GetRenderState(), 1u);

    CSprite sized(texture, Rect { 10, 20, 50, 40 }, 0, 0, 80, 10, 0);
    EXPECT_EQ(sized.GetWidth(), 80.0f);
    EXPECT_EQ(sized.GetHeight(), 10.0f);
    EXPECT_EQ(sized.GetScaleX(), 0.0f);

    CSprite bare(texture_handle(), Rect { 0, 0, 4, 4 }, 0, 0, 0, 0, 0);
    EXPECT_EQ(bare.GetTexWidth(), 1.0f) << "no texture counts as 1 x 1";
}

TEST(Sprite, AKindsHotSpotStretchesWithAGivenSize)
{
    SpriteDesc kind;
    kind.rect = { 0, 0, 20, 10 };
    kind.hot_spot = { 10, 5 };
    kind.flags = quarn::sprite_uniform_color;
    struct Case {
        float width, height;
        float hot_x, hot_y;
    };
    const Case cases[] = { { 0, 0, 10, 5 }, { 40, 0, 20, 5 }, { 0, 30, 10, 15 }, { 10, 5, 5, 2.5f } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CSprite sprite(kind, 100, 100, c.width, c.height);
        EXPECT_FLOAT_EQ(sprite.GetHotSpot().x, c.hot_x);
        EXPECT_FLOAT_EQ(sprite.GetHotSpot().y, c.hot_y);
        // The hot spot sits at the position.
        const float left = 100 - c.hot_x;
        const float top = 100 - c.hot_y;
        EXPECT_EQ(Corners(sprite)[0], left);
        EXPECT_EQ(Corners(sprite)[1], top);
    }

    // A kind's zero-width rectangle leaves the hot spot alone.
    SpriteDesc empty = kind;
    empty.rect = { 0, 0, 0, 0 };
    CSprite sprite(empty, 0, 0, 40, 40);
    EXPECT_FLOAT_EQ(sprite.GetHotSpot().x, 10.0f);
}

TEST(Sprite, VerticesFollowHotSpotScaleRotationAndFlips)
{
    const texture_handle texture(new FakeTexture("t", 64, 32));
    struct Case {
        const char* name;
        std::function<void(CSprite&)> setup;
        std::vector<float> corners;
        float u[4];
        float v[4];
    };
    const Case cases[] = {
        { "plain", [](CSprite&) {}, { 100, 50, 132, 50, 132, 66, 100, 66 }, { 0, 0.5f, 0.5f, 0 },
            { 0, 0, 0.5f, 0.5f } },
        { "hot spot",
            [](CSprite& s) {
                s.SetHotSpot({ 16, 8 });
            },
            { 84, 42, 116, 42, 116, 58, 84, 58 }, { 0, 0.5f, 0.5f, 0 }, { 0, 0, 0.5f, 0.5f } },
        { "doubled", [](CSprite& s) { s.Scale(1, 1); }, { 100, 50, 164, 50, 164, 82, 100, 82 },
            { 0, 0.5f, 0.5f, 0 }, { 0, 0, 0.5f, 0.5f } },
        { "halved about the hot spot",
            [](CSprite& s) {
                s.SetHotSpot({ 16, 8 });
                s.Scale(-1, -1);
            },
            { 92, 46, 108, 46, 108, 54, 92, 54 }, { 0, 0.5f, 0.5f, 0 }, { 0, 0, 0.5f, 0.5f } },
        { "turned 90 degrees about the hot spot",
            [](CSprite& s) {
                s.SetHotSpot({ 16, 8 });
                s.Rotate(90);
            },
            { 108, 34, 108, 66, 92, 66, 92, 34 }, { 0, 0.5f, 0.5f, 0 }, { 0, 0, 0.5f, 0.5f } },
        { "flipped across", [](CSprite& s) { s.SetFlip(quarn::sprite_flip_h); },
            { 100, 50, 132, 50, 132, 66, 100, 66 }, { 0.5f, 0, 0, 0.5f }, { 0, 0, 0.5f, 0.5f } },
        { "flipped both ways", [](CSprite& s) { s.SetFlip(quarn::sprite_flip_h | quarn::sprite_flip_v); },
            { 100, 50, 132, 50, 132, 66, 100, 66 }, { 0.5f, 0, 0, 0.5f }, { 0.5f, 0.5f, 0, 0 } },
        { "moved by an offset", [](CSprite& s) { s.Offset(5, -5, true); },
            { 105, 45, 137, 45, 137, 61, 105, 61 }, { 0, 0.5f, 0.5f, 0 }, { 0, 0, 0.5f, 0.5f } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite sprite(texture, Rect { 0, 0, 32, 16 }, 100, 50, 0, 0, 0);
        Corners(sprite); // everything computed once, so the setup's changes must mark themselves
        c.setup(sprite);
        EXPECT_EQ(Corners(sprite), c.corners);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(sprite.GetQuad().v[i].u, c.u[i]) << "vertex " << i;
            EXPECT_FLOAT_EQ(sprite.GetQuad().v[i].v, c.v[i]) << "vertex " << i;
        }
    }
}

TEST(Sprite, FlipsReplaceBothBits)
{
    CSprite sprite(texture_handle(), Rect { 0, 0, 4, 4 }, 0, 0, 0, 0, 0);
    sprite.SetFlip(quarn::sprite_flip_h);
    sprite.SetFlip(3);
    EXPECT_EQ(sprite.GetFlags() & 3, 3);
    sprite.SetFlip(quarn::sprite_flip_v);
    EXPECT_EQ(sprite.GetFlags() & 3, quarn::sprite_flip_v);
    EXPECT_NE(sprite.GetFlags() & quarn::sprite_uniform_color, 0) << "other flags stay";
}

TEST(Sprite, AlphaTransparencyAndColours)
{
    struct Case {
        const char* name;
        std::function<void(CSprite&)> setup;
        std::uint32_t alphas[4];
    };
    const Case cases[] = {
        { "alpha 200 at transparency 0.5",
            [](CSprite& s) {
                s.SetAlpha(200);
                s.Transparent(0.5f);
            },
            { 100, 100, 100, 100 } },
        { "transparency 1 and above", [](CSprite& s) { s.Transparent(1.5f); }, { 0, 0, 0, 0 } },
        { "negative transparency draws the stored alpha",
            [](CSprite& s) {
                s.SetAlpha(90);
                s.Transparent(-2.0f);
            },
            { 90, 90, 90, 90 } },
        { "alpha above 255 is 255", [](CSprite& s) { s.SetAlpha(1000); }, { 255, 255, 255, 255 } },
        { "a colour's alpha", [](CSprite& s) { s.SetColor(0x40112233u); }, { 0x40, 0x40, 0x40, 0x40 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite sprite(texture_handle(), Rect { 0, 0, 4, 4 }, 0, 0, 0, 0, 0);
        c.setup(sprite);
        sprite.UpdateVertices();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Alpha(sprite.GetQuad().v[i]), c.alphas[i]) << "vertex " << i;
    }

    // Per-vertex colours keep their own alphas until SetAlpha sets all four.
    SpriteDesc kind;
    kind.rect = { 0, 0, 4, 4 };
    kind.v[0].color = 0x10FFFFFFu;
    kind.v[1].color = 0x20FFFFFFu;
    kind.v[2].color = 0x30FFFFFFu;
    kind.v[3].color = 0x40FFFFFFu;
    CSprite vertices(kind, 0, 0);
    vertices.Transparent(0.5f);
    vertices.UpdateVertices();
    EXPECT_EQ(Alpha(vertices.GetQuad().v[0]), 8u);
    EXPECT_EQ(Alpha(vertices.GetQuad().v[3]), 32u);
    vertices.Transparent(0.0f);
    vertices.SetAlpha(128);
    vertices.UpdateVertices();
    for (const quarn::Vertex& v : vertices.GetQuad().v)
        EXPECT_EQ(Alpha(v), 128u);

    // SetRgb swaps into vertex order and keeps each alpha.
    vertices.SetRgb(0x112233u);
    EXPECT_EQ(vertices.GetQuad().v[1].color, 0x80332211u);
    CSprite uniform(texture_handle(), Rect { 0, 0, 4, 4 }, 0, 0, 0, 0, 0);
    uniform.SetColor(0x7F000000u);
    uniform.SetRgb(0xFF0000u);
    EXPECT_EQ(uniform.GetColor(), 0x7F0000FFu);
    uniform.Transparent(1.0f);
    EXPECT_EQ(uniform.GetColor(), 0x000000FFu) << "read with its alpha up to date";
}

TEST(Sprite, SetRectPlacesSizesAndTurns)
{
    CSprite sprite(texture_handle(), Rect { 0, 0, 10, 10 }, 0, 0, 0, 0, 0);
    sprite.SetHotSpot({ 5, 5 });
    sprite.SetRect({ 100, 200, 140, 220 }, 30);
    EXPECT_EQ(sprite.GetX(), 100.0f);
    EXPECT_EQ(sprite.GetY(), 200.0f);
    EXPECT_EQ(sprite.GetWidth(), 40.0f);
    EXPECT_EQ(sprite.GetHeight(), 20.0f);
    EXPECT_EQ(sprite.GetAngle(), 30.0f);
    EXPECT_FLOAT_EQ(sprite.GetHotSpot().x, 20.0f);
    EXPECT_FLOAT_EQ(sprite.GetHotSpot().y, 10.0f);

    sprite.SetRect({ 100, 200, 90, 220 }, 0);
    EXPECT_EQ(sprite.GetWidth(), 40.0f) << "right < left is ignored";
    EXPECT_EQ(sprite.GetAngle(), 30.0f);
}

TEST(Sprite, HitTests)
{
    struct Case {
        const char* name;
        std::function<void(CSprite&)> setup;
        float x, y;
        std::uint32_t threshold;
        bool hit;
    };
    // The sprite shows the 20 x 20 picture at (100, 100); its left half is transparent.
    const Case cases[] = {
        { "opaque pixel", nullptr, 115, 105, 1, true },
        { "transparent pixel", nullptr, 105, 105, 1, false },
        { "transparent pixel, threshold 0", nullptr, 105, 105, 0, true },
        { "threshold 255 still tests", nullptr, 115, 105, 255, true },
        { "threshold 256", nullptr, 115, 105, 256, false },
        { "outside", nullptr, 125, 105, 0, false },
        { "edge of the box", nullptr, 120, 120, 0, true },
        { "flipped across: mirrored texel", [](CSprite& s) { s.SetFlip(quarn::sprite_flip_h); }, 105, 105, 1,
            true },
        { "flipped across: mirrored transparent", [](CSprite& s) { s.SetFlip(quarn::sprite_flip_h); }, 115,
            105, 1, false },
        { "doubled: opaque", [](CSprite& s) { s.Scale(1, 1); }, 125, 105, 1, true },
        { "doubled: transparent", [](CSprite& s) { s.Scale(1, 1); }, 115, 135, 1, false },
        { "stretched by Resize", [](CSprite& s) { s.Resize(80, 20); }, 145, 105, 1, true },
        { "hot spot in the middle",
            [](CSprite& s) {
                s.SetHotSpot({ 10, 10 });
            },
            105, 95, 1, true },
        { "hot spot in the middle, left half",
            [](CSprite& s) {
                s.SetHotSpot({ 10, 10 });
            },
            95, 105, 1, false },
        // Turned 90 degrees about its top left: the picture's top row runs down the left of x 100.
        { "turned 90: opaque", [](CSprite& s) { s.Rotate(90); }, 95, 115, 1, true },
        { "turned 90: transparent", [](CSprite& s) { s.Rotate(90); }, 95, 105, 1, false },
        { "turned 90: outside", [](CSprite& s) { s.Rotate(90); }, 105, 105, 0, false },
        { "turned -30 like 330", [](CSprite& s) { s.Rotate(-30); }, 112, 98, 1, true },
        { "turned 330", [](CSprite& s) { s.Rotate(330); }, 112, 98, 1, true },
        { "turned -30, transparent side", [](CSprite& s) { s.Rotate(-30); }, 104, 104, 1, false },
        { "no texture, threshold 1", [](CSprite& s) { s.SetTexture(texture_handle()); }, 115, 105, 1, false },
        { "no texture, threshold 0", [](CSprite& s) { s.SetTexture(texture_handle()); }, 115, 105, 0, true },
        { "an empty bound",
            [](CSprite& s) {
                const Points none;
                s.Bound(&none);
            },
            115, 105, 0, false },
        { "inside a bound triangle",
            [](CSprite& s) {
                const Points triangle { { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 0 } };
                s.Bound(&triangle);
            },
            118, 102, 0, true },
        { "outside a bound triangle",
            [](CSprite& s) {
                const Points triangle { { 0, 0 }, { 20, 0 }, { 20, 20 }, { 0, 0 } };
                s.Bound(&triangle);
            },
            102, 118, 0, false },
        { "a removed bound",
            [](CSprite& s) {
                const Points none;
                s.Bound(&none);
                s.Bound(nullptr);
            },
            102, 118, 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSprite sprite(HalfTransparent(), Rect { 0, 0, 20, 20 }, 100, 100, 0, 0, 0);
        sprite.Contains(0, 0, 0); // bounds computed once: the setup must mark them stale
        if (c.setup)
            c.setup(sprite);
        EXPECT_EQ(sprite.Contains(c.x, c.y, c.threshold), c.hit);
    }
}

TEST(Sprite, BoundPolygonFollowsStretchingTurningAndMoving)
{
    // The bound is the picture's right half, in pixels of the 20 x 20 rectangle.
    const Points right_half { { 10, 0 }, { 20, 0 }, { 20, 20 }, { 10, 20 }, { 10, 0 } };
    SpriteDesc kind;
    kind.rect = { 0, 0, 20, 20 };
    kind.hot_spot = { 10, 10 };
    kind.bound = right_half;
    // Drawn 40 x 40 about its centre at (100, 100): the quad spans 80..120.
    CSprite sprite(kind, 100, 100, 40, 40);
    EXPECT_TRUE(sprite.Contains(115, 90, 0));
    EXPECT_FALSE(sprite.Contains(85, 90, 0));

    // Turned half round without moving: the bound is now on the left.
    sprite.Rotate(180);
    EXPECT_TRUE(sprite.Contains(85, 90, 0));
    EXPECT_FALSE(sprite.Contains(115, 90, 0));

    sprite.Move(200, 100);
    EXPECT_TRUE(sprite.Contains(185, 90, 0));
    EXPECT_FALSE(sprite.Contains(85, 90, 0));

    // Scaled by an effect value: the bound grows with the quad.
    sprite.Rotate(0);
    sprite.Scale(1, 1);
    EXPECT_TRUE(sprite.Contains(235, 100, 0));
    EXPECT_FALSE(sprite.Contains(165, 100, 0));

    // A bound given when the sprite is made from a kind survives a copy.
    CSprite copy(sprite);
    ASSERT_NE(copy.GetBoundPolygon(), nullptr);
    EXPECT_TRUE(copy.Contains(235, 100, 0));
    EXPECT_FALSE(copy.Contains(165, 100, 0));
}

TEST(Sprite, SetKindKeepsTheSizeAndTakesTheLook)
{
    SpriteDesc first;
    first.rect = { 0, 0, 10, 10 };
    CSprite sprite(first, 50, 50, 40, 20);

    SpriteDesc second;
    second.rect = { 0, 0, 20, 10 };
    second.hot_spot = { 10, 5 };
    second.flags = quarn::sprite_uniform_color | quarn::sprite_flip_v;
    second.render_state = 3;
    second.frames = { { 0, 0, 20, 10, 0, 0, 1.0f }, { 20, 0, 40, 10, 0, 0, 1.0f } };
    second.ani_mode = quarn::ani_loop | quarn::ani_autostart;
    second.loops = 1;
    second.bound = { { 0, 0 }, { 20, 0 }, { 20, 10 }, { 0, 10 }, { 0, 0 } };
    sprite.SetKind(second);
    EXPECT_EQ(sprite.GetWidth(), 40.0f);
    EXPECT_EQ(sprite.GetHeight(), 20.0f);
    EXPECT_FLOAT_EQ(sprite.GetHotSpot().x, 20.0f);
    EXPECT_FLOAT_EQ(sprite.GetHotSpot().y, 10.0f);
    EXPECT_EQ(sprite.GetRenderState(), 3u);
    EXPECT_NE(sprite.GetFlags() & quarn::sprite_flip_v, 0);
    ASSERT_NE(sprite.GetFrameAnimation(), nullptr);
    EXPECT_TRUE(sprite.IsAnyPlaying());
    ASSERT_NE(sprite.GetBoundPolygon(), nullptr);
    EXPECT_TRUE(sprite.Contains(50, 50, 0));

    sprite.SetKind(first);
    EXPECT_EQ(sprite.GetAnimation(), nullptr);
    EXPECT_EQ(sprite.GetBoundPolygon(), nullptr);
}

TEST(Sprite, CopiesAndClones)
{
    auto* picture = new FakeTexture("t", 20, 20);
    const texture_handle texture(picture);
    auto sprite = std::make_shared<CSprite>(texture, Rect { 0, 0, 20, 20 }, 10, 10, 0, 0, 45);
    sprite->SetColor(0x80FF0000u);
    sprite->SetHotSpot({ 3, 4 });
    sprite->AttachEffect(std::make_shared<quarn::test::ScriptedEffect>());
    sprite->Update(0.0f);

    const std::shared_ptr<CSprite> copy = quarn::core::clone(sprite);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetColor(), sprite->GetColor());
    EXPECT_EQ(copy->GetHotSpot().x, 3.0f);
    EXPECT_EQ(copy->GetAngle(), 45.0f);
    EXPECT_EQ(copy->GetTexture(), texture);
    EXPECT_EQ(copy->GetAttachedEffects(), 1);
    EXPECT_EQ(Corners(*copy), Corners(*sprite));
    EXPECT_EQ(quarn::core::clone(std::shared_ptr<CSprite>()), nullptr);

    const std::vector<std::shared_ptr<CSprite>> list { sprite, nullptr };
    const std::vector<std::shared_ptr<CSprite>> copies = quarn::core::clone(list);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], sprite);
    EXPECT_EQ(copies[1], nullptr);

    quarn::PrecacheResources(list);
    quarn::DiscardResources(sprite);
    quarn::DiscardResources(std::shared_ptr<CSprite>());
    sprite->PrecacheResources();
    EXPECT_EQ(picture->precaches, 2);
    EXPECT_EQ(picture->discards, 1);
}

} // namespace
