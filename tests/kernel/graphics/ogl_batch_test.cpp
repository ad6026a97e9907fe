#include "gl_rig.h"
#include "heap_in_use.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace quarn::test {
namespace {

using kernel_impl::COglBatch;

class OglBatch : public GraphicsFixture {
protected:
    const COglBatch& batch() const { return impl()->GetBatch(); }

    // count quads in a row across the screen, 4 x 4 world units each.
    static QuadArray Quads(std::uint32_t count, std::uint32_t color = k_red)
    {
        QuadArray quads;
        quads.count = count;
        for (std::uint32_t i = 0; i < count; ++i) {
            const auto x = static_cast<float>((i * 4) % 1024);
            const auto y = static_cast<float>((i * 4) / 1024 * 4);
            const Quad q = MakeQuad(x, y, x + 4, y + 4, color);
            quads.vertices.insert(quads.vertices.end(), q.v, q.v + 4);
        }
        return quads;
    }
};

// A run holds as many quads as 16-bit indices reach: 65536 vertices, 16384 quads.
TEST_F(OglBatch, TheQuadAfterAFullRunFlushesIt)
{
    BeginBlack();
    const std::uint32_t before = draw_calls();
    for (int i = 0; i < 16384; ++i)
        gfx()->Render(MakeQuad(0, 0, 4, 4, k_red));
    EXPECT_EQ(draw_calls(), before);
    EXPECT_EQ(batch().Pending(), 16384u);
    gfx()->Render(MakeQuad(10, 10, 14, 14, k_green));
    EXPECT_EQ(draw_calls(), before + 1);
    EXPECT_EQ(batch().Pending(), 1u);
    gfx()->EndScene();
    EXPECT_EQ(draw_calls(), before + 2);
    EXPECT_TRUE(Pixel(12, 12).Near(FromWord(k_green)));
}

// The software rasteriser keeps each draw's state (about 18 KB) and each
// triangle's set-up until its work is flushed: a frame that switches textures
// hundreds of times (a screen of buttons and labels), or draws long runs, would
// hold megabytes in the driver at its end.
TEST_F(OglBatch, AFrameOfManyDrawsOrTrianglesHoldsLittleInTheDriver)
{
    const texture_handle textures[2] = { gfx()->CreateTexture(2, 2), gfx()->CreateTexture(2, 2) };
    const struct {
        const char* name;
        int draws;
        int quads_a_draw;
    } cases[] = {
        { "texture changes", 800, 1 },
        { "long runs", 12, 2000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BeginBlack();
        gfx()->Render(MakeQuad(0, 0, 4, 4, k_red, textures[0]));
        gfx()->Render(MakeQuad(0, 0, 4, 4, k_red, textures[1]));
        const std::size_t before = HeapInUse();
        for (int draw = 0; draw < c.draws; ++draw) {
            for (int i = 0; i < c.quads_a_draw; ++i) {
                const auto x = static_cast<float>((i * 4) % 1024);
                const auto y = static_cast<float>((i * 4) / 1024 * 4);
                gfx()->Render(MakeQuad(x, y, x + 4, y + 4, k_red, textures[draw % 2]));
            }
        }
        // Measured while the frame is still open: what the driver holds for it now.
        const std::size_t held = HeapInUse() - std::min(before, HeapInUse());
        gfx()->EndScene();
        EXPECT_LT(held, 4u << 20) << held / 1024 << " KB held";
    }
}

TEST_F(OglBatch, RunsBreakOnKindStateAndTexture)
{
    texture_handle texture = gfx()->CreateTexture(2, 2);
    RenderState opaque;
    opaque.alpha_blend = false;
    const RenderStateId opaque_id = gfx()->RegisterRenderState(opaque);

    const struct {
        const char* name;
        std::function<void(IGraphics*)> second;
        bool flushes;
    } cases[] = {
        { "same quad again", [](IGraphics* g) { g->Render(MakeQuad(0, 0, 4, 4, k_red)); }, false },
        { "state 0 keeps the state", [](IGraphics* g) { g->Render(MakeQuad(0, 0, 4, 4, k_red, {}, 0)); },
            false },
        { "a line",
            [](IGraphics* g) {
                g->Render(Line { 0, 0, 10, 10, 0, k_red });
            },
            true },
        { "a triangle",
            [](IGraphics* g) {
                Triangle t;
                g->Render(t);
            },
            true },
        { "another state", [=](IGraphics* g) { g->Render(MakeQuad(0, 0, 4, 4, k_red, {}, opaque_id)); },
            true },
        { "a texture", [=](IGraphics* g) { g->Render(MakeQuad(0, 0, 4, 4, k_red, texture)); }, true },
        { "a transform", [](IGraphics* g) { g->SetTransform(0, 0, 5, 5, 0, 1, 1); }, true },
        { "a clear", [](IGraphics* g) { g->Clear(0, clear_color); }, true },
        { "an empty quad array", [](IGraphics* g) { g->Render(QuadArray {}); }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BeginBlack();
        gfx()->Render(MakeQuad(0, 0, 4, 4, k_red, {}, 1));
        const std::uint32_t before = draw_calls();
        c.second(gfx());
        EXPECT_EQ(draw_calls(), before + (c.flushes ? 1u : 0u));
        gfx()->EndScene();
    }
}

TEST_F(OglBatch, LineAfterTexturedQuadDrawsUntexturedUnderStateOne)
{
    RenderState opaque;
    opaque.alpha_blend = false;
    const RenderStateId opaque_id = gfx()->RegisterRenderState(opaque);
    texture_handle texture = gfx()->CreateTexture(2, 2);
    BeginBlack();
    gfx()->Render(MakeQuad(0, 0, 4, 4, k_red, texture, opaque_id));
    EXPECT_EQ(impl()->GetCurrentRenderStateId(), opaque_id);
    EXPECT_TRUE(batch().CurrentTexture());
    gfx()->Render(Line { 0, 100.5f, 100, 100.5f, 0, k_green });
    EXPECT_EQ(impl()->GetCurrentRenderStateId(), 1u);
    EXPECT_FALSE(batch().CurrentTexture());
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    gfx()->EndScene();
    EXPECT_TRUE(Pixel(50, 100).Near(FromWord(k_green)));
}

TEST_F(OglBatch, QuadArraysNeverOverrunTheBatch)
{
    constexpr std::uint32_t run = COglBatch::k_max_quads;
    const struct {
        std::uint32_t pending; // single quads already waiting
        std::uint32_t count; // quads in the array
        std::uint32_t flushes; // draw calls the array causes
        std::uint32_t left; // quads waiting afterwards
    } cases[] = {
        { 0, run - 500, 0, run - 500 },
        { 600, run - 500, 1, run - 500 },
        { 0, run, 0, run },
        { 1, run - 1, 1, run - 1 },
        { 0, run + 500, 1, 500 },
        { 100, 2 * run + 500, 3, 500 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pending) + " + " + std::to_string(c.count));
        BeginBlack();
        for (std::uint32_t i = 0; i < c.pending; ++i)
            gfx()->Render(MakeQuad(0, 0, 4, 4, k_red));
        const std::uint32_t before = draw_calls();
        gfx()->Render(Quads(c.count, k_green));
        EXPECT_EQ(draw_calls() - before, c.flushes);
        EXPECT_EQ(batch().Pending(), c.left);
        gfx()->EndScene();
        // The last quad of the array is on the screen.
        const std::uint32_t last = c.count - 1;
        const int x = static_cast<int>((last * 4) % 1024) + 2;
        const int y = static_cast<int>((last * 4) / 1024 * 4) + 2;
        EXPECT_TRUE(Pixel(x, y).Near(FromWord(k_green))) << Pixel(x, y);
    }
}

TEST_F(OglBatch, QuadArrayCountBeyondItsVerticesIsCut)
{
    QuadArray quads = Quads(3, k_green);
    quads.count = 1000;
    BeginBlack();
    gfx()->Render(quads);
    EXPECT_EQ(batch().Pending(), 3u);
    gfx()->EndScene();
}

TEST_F(OglBatch, EmptyQuadArrayLeavesOtherKindsPending)
{
    BeginBlack();
    gfx()->Render(Line { 0, 0, 10, 10, 0, k_red });
    const std::uint32_t before = draw_calls();
    gfx()->Render(QuadArray {});
    EXPECT_EQ(draw_calls(), before);
    EXPECT_EQ(batch().PendingKind(), COglBatch::kind_lines);
    EXPECT_EQ(batch().Pending(), 1u);
    gfx()->EndScene();
}

TEST_F(OglBatch, AlphaFactorScalesAlphaWhenCopied)
{
    const struct {
        float factor;
        std::uint32_t alpha;
        std::uint32_t expected;
    } cases[] = { { 1.0f, 255, 255 }, { 0.5f, 255, 128 }, { 0.5f, 1, 1 }, { 0.5f, 0, 0 }, { 0.0f, 255, 0 },
        { 0.25f, 200, 50 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.factor) + " x " + std::to_string(c.alpha));
        BeginBlack();
        gfx()->SetAlphaFactor(c.factor);
        gfx()->Render(MakeQuad(0, 0, 4, 4, (c.alpha << 24) | 0x123456u));
        const Vertex* v = batch().Start();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v[0].color >> 24, c.expected);
        EXPECT_EQ(v[3].color & 0xFFFFFFu, 0x123456u);
        gfx()->SetAlphaFactor(1.0f);
        gfx()->EndScene();
    }
}

TEST_F(OglBatch, OneColourRunsDrawWithAConstantColour)
{
    const struct {
        std::vector<std::uint32_t> colors; // one quad each, side by side
        bool uniform;
    } cases[] = {
        { { k_green, k_green, k_green }, true },
        { { 0x80FF0000u, 0x80FF0000u }, true },
        { { k_green, k_red, k_green }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uniform);
        BeginBlack();
        for (std::size_t i = 0; i < c.colors.size(); ++i)
            gfx()->Render(MakeQuad(10.0f + 20.0f * i, 10, 20.0f + 20.0f * i, 20, c.colors[i]));
        EXPECT_EQ(batch().UniformColor(), c.uniform);
        gfx()->EndScene();
        for (std::size_t i = 0; i < c.colors.size(); ++i) {
            const Rgba expected = FromWord(c.colors[i]);
            const int a = expected.a;
            // Blended over black: the colour times its alpha; alpha a + (1 - a) a.
            const Rgba blended { expected.r * a / 255, expected.g * a / 255, expected.b * a / 255,
                a + (255 - a) * a / 255 };
            const Rgba shown = Pixel(15 + 20 * static_cast<int>(i), 15);
            EXPECT_TRUE(shown.Near(blended, 2)) << shown;
        }
    }
    // Vertex arrays without colours rely on the current colour staying white.
    GLfloat current[4] = { 0, 0, 0, 0 };
    glGetFloatv(GL_CURRENT_COLOR, current);
    EXPECT_FLOAT_EQ(current[0], 1.0f);
    EXPECT_FLOAT_EQ(current[3], 1.0f);
}

TEST_F(OglBatch, RectsBecomeAQuadOrFourLines)
{
    BeginBlack();
    gfx()->Render(Rect { 10, 20, 30, 40, 0, k_red, true });
    EXPECT_EQ(batch().PendingKind(), COglBatch::kind_quads);
    const Vertex* v = batch().Start();
    EXPECT_FLOAT_EQ(v[0].z, 0.5f);
    EXPECT_FLOAT_EQ(v[2].x, 30.0f);
    EXPECT_FLOAT_EQ(v[2].y, 40.0f);
    EXPECT_EQ(impl()->GetCurrentRenderStateId(), 1u);
    gfx()->EndScene();

    BeginBlack();
    gfx()->Render(Rect { 10, 20, 30, 40, 0, k_red, false });
    EXPECT_EQ(batch().PendingKind(), COglBatch::kind_lines);
    EXPECT_EQ(batch().Pending(), 4u);
    v = batch().Start();
    // Top, bottom, left, right.
    const float expected[8][2]
        = { { 10, 20 }, { 30, 20 }, { 10, 40 }, { 30, 40 }, { 10, 20 }, { 10, 40 }, { 30, 20 }, { 30, 40 } };
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(v[i].x, expected[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, expected[i][1]);
        EXPECT_FLOAT_EQ(v[i].z, 0.0f);
    }
    gfx()->EndScene();
}

TEST_F(OglBatch, RenderOutsideASceneChangesNothing)
{
    const std::uint32_t before = draw_calls();
    gfx()->Render(MakeQuad(0, 0, 4, 4, k_red));
    gfx()->Render(Line { 0, 0, 4, 4, 0, k_red });
    gfx()->Render(Quads(10));
    EXPECT_EQ(batch().Pending(), 0u);
    EXPECT_EQ(draw_calls(), before);
}

TEST_F(OglBatch, VertexArraysDrawAtOnceAndRefuseShortBuffers)
{
    vertex_buffer_handle vertices = gfx()->CreateVertexBuffer(4, sizeof(QuadVertex), 0, 0, pool_default);
    auto* q = static_cast<QuadVertex*>(vertices->Lock(0, 4, 0));
    ASSERT_NE(q, nullptr);
    q[0] = { 200, 200, 0, 1, k_blue, 0, 0 };
    q[1] = { 300, 200, 0, 1, k_blue, 1, 0 };
    q[2] = { 300, 300, 0, 1, k_blue, 1, 1 };
    q[3] = { 200, 300, 0, 1, k_blue, 0, 1 };
    vertices->Unlock();

    VertexArray array;
    array.vertices = vertices;
    array.type = vertex_array_indexed_quads;
    array.count = 1;
    BeginBlack();
    gfx()->Render(MakeQuad(0, 0, 4, 4, k_red));
    const std::uint32_t before = draw_calls();
    gfx()->Render(array);
    // The waiting quad, then the array.
    EXPECT_EQ(draw_calls(), before + 2);

    // Two quads need eight vertices; the buffer has four.
    array.count = 2;
    gfx()->Render(array);
    EXPECT_EQ(draw_calls(), before + 2);
    EXPECT_TRUE(log.Contains("Vertex array not drawn", 2));

    // Caller-made indices must stay inside the vertices too.
    index_buffer_handle indices = gfx()->CreateIndexBuffer(6, 0, pool_default);
    std::uint16_t* index = indices->Lock(0, 6, 0);
    const std::uint16_t pattern[6] = { 0, 1, 2, 2, 3, 9 };
    std::copy(pattern, pattern + 6, index);
    array.indices = indices;
    array.count = 1;
    gfx()->Render(array);
    EXPECT_EQ(draw_calls(), before + 2);
    index[5] = 0;
    gfx()->Render(array);
    EXPECT_EQ(draw_calls(), before + 3);

    // The next quad returns to the batch's own buffers.
    gfx()->Render(MakeQuad(600, 600, 610, 610, k_green));
    gfx()->EndScene();
    EXPECT_TRUE(Pixel(250, 250).Near(FromWord(k_blue))) << Pixel(250, 250);
    EXPECT_TRUE(Pixel(605, 605).Near(FromWord(k_green))) << Pixel(605, 605);
}

TEST_F(OglBatch, BuffersLockByElementAndEmptyWithTheGraphicsSystem)
{
    vertex_buffer_handle vertices = gfx()->CreateVertexBuffer(10, 24, 0, 0, pool_default);
    index_buffer_handle indices = gfx()->CreateIndexBuffer(12, 0, pool_default);
    EXPECT_EQ(vertices->GetVertexCount(), 10u);
    EXPECT_EQ(vertices->GetVertexSize(), 24u);
    EXPECT_EQ(static_cast<std::uint8_t*>(vertices->Lock(3, 1, 0))
            - static_cast<std::uint8_t*>(vertices->GetBuffer()),
        72);
    EXPECT_EQ(vertices->Lock(11, 1, 0), nullptr);
    EXPECT_EQ(indices->Lock(5, 1, 0) - indices->GetBuffer(), 5);
    EXPECT_EQ(indices->Lock(13, 1, 0), nullptr);
    DestroyGraphics();
    EXPECT_EQ(vertices->GetBuffer(), nullptr);
    EXPECT_EQ(vertices->Lock(0, 1, 0), nullptr);
    EXPECT_EQ(indices->GetBuffer(), nullptr);
}

} // namespace
} // namespace quarn::test
