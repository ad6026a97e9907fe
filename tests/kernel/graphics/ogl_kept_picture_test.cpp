#include "gl_rig.h"
#include "graphics/impl/ogl_api.h"
#include "graphics/impl/ogl_kept_picture.h"
#include "graphics/impl/ogl_utils.h"

#include <GLES/gl.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace quarn::test {
namespace {

constexpr int k_side = 64;

// A quad over the square from its colours at the corners (0xAABBGGRR words).
void DrawSquare(const std::uint32_t (&colors)[4])
{
    static const GLfloat corners[] = { 0, 0, k_side, 0, k_side, k_side, 0, k_side };
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colors);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

// A backdrop of every alpha, then a square blended over it with the factors: the
// square's pixels read back from the window.
std::vector<std::uint8_t> Blend(GLenum source, GLenum destination)
{
    glViewport(0, 0, k_side, k_side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    kernel_impl::COglApi::Ortho(0, k_side, 0, k_side, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glClearColor(0.1f, 0.2f, 0.3f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    DrawSquare({ 0x00FF8040u, 0x40407FFFu, 0xC0C02010u, 0xFF10E0A0u });
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
    DrawSquare({ 0x20FFFFFFu, 0x9F0080FFu, 0xFF3366CCu, 0x70C0A000u });
    glDisable(GL_BLEND);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(k_side) * k_side * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, k_side, k_side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The client state the engine's draws, and the picture's copy, expect.
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    return pixels;
}

// The picture kept with alpha, stored in the order the rasteriser blends fastest
// where the context offers it, blends as the RGBA storage it replaced, destination
// alpha included: the same draws leave the same bytes in both, in either context
// the window may draw through.
TEST(OglKeptPicture, BlendsAsTheRgbaStorageDid)
{
    for (const int context : { kernel_impl::gl_context_es, kernel_impl::gl_context_desktop }) {
        SCOPED_TRACE(context == kernel_impl::gl_context_es ? "ES" : "desktop");
        GlRig rig;
        rig.gl_context = context;
        ASSERT_TRUE(rig.Open());
        ASSERT_EQ(kernel_impl::COglApi::IsDesktop(), context == kernel_impl::gl_context_desktop);
        kernel_impl::COglFrameBufferExtension extension;
        ASSERT_TRUE(extension.verifyExtensions());
        GLint window_framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &window_framebuffer);

        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, k_side, k_side, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        GLuint rgba = 0;
        extension.gen_framebuffers(1, &rgba);
        extension.bind_framebuffer(GL_FRAMEBUFFER_OES, rgba);
        extension.framebuffer_texture_2d(
            GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
        ASSERT_EQ(extension.check_framebuffer_status(GL_FRAMEBUFFER_OES),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE_OES));

        const struct {
            GLenum source;
            GLenum destination;
        } cases[] = {
            { GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA },
            { GL_ONE, GL_ONE },
            { GL_DST_COLOR, GL_ZERO },
            { GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA },
            { GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA },
            { GL_SRC_ALPHA_SATURATE, GL_ONE },
        };
        kernel_impl::COglKeptPicture kept(extension);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.source << " " << c.destination);
            extension.bind_framebuffer(GL_FRAMEBUFFER_OES, rgba);
            const std::vector<std::uint8_t> before = Blend(c.source, c.destination);
            extension.bind_framebuffer(GL_FRAMEBUFFER_OES, static_cast<GLuint>(window_framebuffer));
            ASSERT_TRUE(kept.Bind(k_side, k_side, true));
            EXPECT_EQ(Blend(c.source, c.destination), before);
            kept.Unbind();
        }
        kept.Release();
        extension.delete_framebuffers(1, &rgba);
        glDeleteTextures(1, &texture);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        rig.Close();
    }
}

} // namespace
} // namespace quarn::test
