#include "gl_rig.h"

#include <gtest/gtest.h>
#include <string>

namespace quarn::test {
namespace {

class OglRenderStates : public GraphicsFixture {
protected:
    RenderStateId current() const { return impl()->GetCurrentRenderStateId(); }

    // Registers states until state 3 exists; 2 opaque, 3 opaque with additive texturing.
    void RegisterTwo()
    {
        RenderState opaque;
        opaque.alpha_blend = false;
        ASSERT_EQ(gfx()->RegisterRenderState(opaque), 2u);
        opaque.color_op[0] = texture_op_add;
        ASSERT_EQ(gfx()->RegisterRenderState(opaque), 3u);
    }
};

TEST_F(OglRenderStates, StartsWithStateOneApplied)
{
    EXPECT_EQ(current(), 1u);
    const RenderState live = gfx()->GetRenderState();
    EXPECT_TRUE(live.normalize);
    EXPECT_TRUE(live == gfx()->GetRenderState(1));
    EXPECT_FALSE(live == gfx()->GetRenderState(0));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    EXPECT_EQ(source, GL_SRC_ALPHA);
}

TEST_F(OglRenderStates, RegisteringFindsEqualStatesFromOneUp)
{
    // A default record equals state 0 only, which is never matched.
    const RenderStateId first = gfx()->RegisterRenderState(RenderState {});
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(gfx()->RegisterRenderState(RenderState {}), first);
    EXPECT_EQ(gfx()->RegisterRenderState(gfx()->GetRenderState(1)), 1u);
    RenderState other;
    other.material_shininess = 2.0f;
    EXPECT_EQ(gfx()->RegisterRenderState(other), 3u);
    // Out of range reads state 1.
    EXPECT_TRUE(gfx()->GetRenderState(99) == gfx()->GetRenderState(1));
}

TEST_F(OglRenderStates, SelectingById)
{
    RegisterTwo();
    gfx()->SetRenderState(2);
    EXPECT_EQ(current(), 2u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    gfx()->SetRenderState(0u);
    EXPECT_EQ(current(), 2u);
    gfx()->SetRenderState(99);
    EXPECT_EQ(current(), 1u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    gfx()->SetRenderState(3);
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_ADD);
}

TEST_F(OglRenderStates, ASetterOnIdZeroDetachesTheLiveState)
{
    RegisterTwo();
    gfx()->SetRenderState(3);
    gfx()->EnableAlphaBlend(true, 0);
    EXPECT_EQ(current(), 0u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(gfx()->GetRenderState(3).alpha_blend);
    // State 3 is no longer current, so selecting it applies it again.
    gfx()->SetRenderState(3);
    EXPECT_EQ(current(), 3u);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(OglRenderStates, ASetterWithAnIdChangesThatStateAndTheLiveOneOnlyWhenCurrent)
{
    RegisterTwo();
    gfx()->SetRenderState(1);
    gfx()->EnableAlphaBlend(true, 3);
    EXPECT_TRUE(gfx()->GetRenderState(3).alpha_blend);
    EXPECT_EQ(current(), 1u);

    gfx()->SetRenderState(3);
    gfx()->EnableAlphaBlend(false, 3);
    EXPECT_FALSE(gfx()->GetRenderState(3).alpha_blend);
    EXPECT_FALSE(gfx()->GetRenderState().alpha_blend);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(current(), 3u);
}

TEST_F(OglRenderStates, ZeroValuesKeepTheLiveOnes)
{
    gfx()->SetAlphaTest(static_cast<CompareType>(0), 128, 0);
    RenderState live = gfx()->GetRenderState();
    EXPECT_EQ(live.alpha_compare, compare_greater_equal);
    EXPECT_EQ(live.alpha_ref, 128);
    GLfloat reference = 0;
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    EXPECT_NEAR(reference, 128.0f / 255.0f, 1e-3);

    gfx()->SetAlphaBlend(static_cast<BlendOpType>(0), blend_one, static_cast<BlendType>(0), 0);
    live = gfx()->GetRenderState();
    EXPECT_EQ(live.blend_src, blend_one);
    EXPECT_EQ(live.blend_dest, blend_inv_src_alpha);
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
}

TEST_F(OglRenderStates, ApplyingAStateLeavesAlphaTestingOff)
{
    RenderState tested;
    tested.alpha_test = true;
    tested.alpha_ref = 50;
    gfx()->SetRenderState(tested);
    EXPECT_EQ(current(), 0u);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    gfx()->EnableAlphaTest(false, 0);
    gfx()->EnableAlphaTest(true, 0);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(OglRenderStates, CullModes)
{
    const struct {
        CullMode mode;
        bool culling;
        GLint front;
    } cases[] = { { cull_cw, true, GL_CCW }, { cull_ccw, true, GL_CW }, { cull_none, false, GL_CCW } };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        gfx()->SetCullMode(c.mode, 0);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE) == GL_TRUE, c.culling);
        if (c.culling) {
            GLint front = 0;
            glGetIntegerv(GL_FRONT_FACE, &front);
            EXPECT_EQ(front, c.front);
        }
    }
}

TEST_F(OglRenderStates, StageSettersStoreOnlyForStagesZeroAndOne)
{
    RegisterTwo();
    gfx()->SetTextureColorStage(2, texture_op_add, texture_arg_texture, texture_arg_current, 2);
    EXPECT_TRUE(gfx()->GetRenderState(2).color_op[0] == texture_op_modulate);
    gfx()->SetTextureColorStage(1, texture_op_add, static_cast<TextureArgType>(0), texture_arg_texture, 2);
    const RenderState two = gfx()->GetRenderState(2);
    EXPECT_EQ(two.color_op[1], texture_op_add);
    EXPECT_EQ(two.color_arg1[1], texture_arg_diffuse);
    EXPECT_EQ(two.color_arg2[1], texture_arg_texture);
    gfx()->SetTextureAlphaStage(0, texture_op_select_arg1, texture_arg_diffuse, texture_arg_diffuse, 0);
    EXPECT_EQ(gfx()->GetRenderState().alpha_op[0], texture_op_select_arg1);
    EXPECT_EQ(current(), 0u);
}

TEST_F(OglRenderStates, LeavingAnExtendedStateInASceneDropsTheClip)
{
    RenderState extended = gfx()->GetRenderState(1);
    extended.extended = true;
    extended.depth_write = false;
    const RenderStateId id = gfx()->RegisterRenderState(extended);
    BeginBlack();
    gfx()->SetRenderState(id);
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    gfx()->SetClipping(10, 10, 100, 100);
    EXPECT_EQ(impl()->GetClip().width, 100);
    gfx()->SetRenderState(1);
    EXPECT_EQ(impl()->GetClip().width, 1024);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_TRUE);
    gfx()->EndScene();
}

} // namespace
} // namespace quarn::test
