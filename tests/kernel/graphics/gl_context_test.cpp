#include "gl_rig.h"
#include "graphics/impl/ogl_api.h"
#include "graphics/impl/ogl_utils.h"

#include <GLES/gl.h>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace quarn::test {
namespace {

constexpr int k_width = 1024;
constexpr int k_height = 768;

// A texture whose texels all differ, with alpha falling off to the right, so
// that filtering, blending and texel placement all show in the pixels.
texture_handle RampTexture(IGraphics* g, int side)
{
    texture_handle texture = g->CreateTexture(side, side);
    std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::uint32_t alpha = 255u - static_cast<std::uint32_t>(x * 127 / side);
            pixels[y * texture->GetWidth() + x] = (alpha << 24)
                | (static_cast<std::uint32_t>(x * 255 / side) << 16)
                | (static_cast<std::uint32_t>(y * 255 / side) << 8) | 0x40u;
        }
    }
    texture->Unlock();
    return texture;
}

// Everything the engine asks of GL once: textures at one texel per pixel and
// scaled, blending, the alpha factor, the view transform, lines, outlines,
// triangles, clipping, and a target drawn into and then shown. Answers the
// screen's pixels.
std::vector<std::uint8_t> DrawScene(IGraphics* g)
{
    const texture_handle ramp = RampTexture(g, 32);
    const texture_handle odd = RampTexture(g, 20);
    const target_handle target = g->CreateTarget(64, 64, true, true);
    g->BeginScene(target);
    g->Clear(k_green, clear_color | clear_depth);
    g->Render(MakeQuad(8, 8, 40, 40, k_white, ramp));
    g->EndScene();

    g->BeginScene({});
    g->Clear(0xFF402010u, clear_color);
    g->Render(MakeQuad(10, 10, 42, 42, k_white, ramp));
    g->Render(MakeQuad(50, 10, 177, 137, k_white, ramp));
    g->Render(MakeQuad(20, 20, 200, 200, 0x800000FFu));
    g->SetAlphaFactor(0.5f);
    g->Render(MakeQuad(220, 10, 300, 90, k_blue, ramp));
    g->Render(MakeQuad(320.5f, 10, 377.5f, 67, k_white, odd));
    g->SetAlphaFactor(1.0f);
    g->Render(Line { 10, 300.5f, 400, 350.5f, 0, k_red });
    g->Render(Rect { 420.5f, 300.5f, 520.5f, 380.5f, 0, k_white, false });
    Triangle triangle;
    triangle.v[0] = { 600, 300, 0, k_red, 0, 0 };
    triangle.v[1] = { 700, 320, 0, k_green, 0, 0 };
    triangle.v[2] = { 620, 420, 0, k_blue, 0, 0 };
    g->Render(triangle);
    g->SetTransform(400, 500, 30, 0, 0.7f, 1.5f, 1.5f);
    g->Render(MakeQuad(350, 450, 450, 550, k_white, ramp));
    g->SetTransform(0, 0, 0, 0, 0, 0, 1);
    g->SetClipping(700, 500, 100, 80);
    g->Render(MakeQuad(650, 450, 900, 700, k_white, ramp));
    g->SetClipping(0, 0, k_width, k_height);
    g->Render(MakeQuad(850, 100, 914, 164, k_white, target->GetTexture()));
    g->EndScene();

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(k_width) * k_height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, k_width, k_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Runs the check in a rig of each context kind, ES (index 0) first.
void InEachContext(const std::function<void(GlRig&, int)>& check)
{
    const int kinds[2] = { kernel_impl::gl_context_es, kernel_impl::gl_context_desktop };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "ES" : "desktop");
        GlRig rig;
        rig.gl_context = kinds[i];
        ASSERT_TRUE(rig.Open());
        check(rig, i);
        rig.Close();
    }
}

// The desktop compatibility context and the OpenGL ES 1.1 one draw the same
// picture, pixel for pixel: the window may present through either.
TEST(GlContexts, DesktopAndEsDrawTheSamePixels)
{
    std::vector<std::uint8_t> pictures[2];
    InEachContext([&](GlRig& rig, int i) {
        ASSERT_EQ(kernel_impl::COglApi::IsDesktop(), i == 1);
        EXPECT_TRUE(
            rig.log.Contains(i == 0 ? "GL context: OpenGL ES 1.1" : "GL context: desktop compatibility"));
        EXPECT_FALSE(rig.log.Contains("Frame buffer object is not supported."));
        pictures[i] = DrawScene(rig.gfx());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_FALSE(rig.log.Contains("Gl error"));
    });
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    std::size_t differing = 0;
    std::size_t first = pictures[0].size();
    for (std::size_t i = 0; i < pictures[0].size(); ++i) {
        if (pictures[0][i] != pictures[1][i]) {
            ++differing;
            first = std::min(first, i);
        }
    }
    EXPECT_EQ(differing, 0u) << "first at pixel " << first / 4 % k_width << ","
                             << k_height - 1 - first / 4 / k_width;
    // The scene drew something in each of its places.
    EXPECT_NE(pictures[0][(static_cast<std::size_t>(k_height - 1 - 30) * k_width + 30) * 4], 0x10);
}

// Where the context samples textures of any size, a texture is stored at its
// picture's size: padding to powers of two costs memory and start-up time.
TEST(GlContexts, TexturesAreStoredAtTheirOwnSizeWhereTheContextTakesThem)
{
    InEachContext([](GlRig& rig, int) {
        // The context made, as the engine reads it (after a desktop one, an ES request
        // may give a desktop context). Mesa's ES 1.1 names the form limited to
        // clamping without mipmaps, all the engine needs.
        const bool any_size = kernel_impl::COglApi::IsDesktop()
            ? kernel_impl::COglUtils::isExtensionSupported("GL_ARB_texture_non_power_of_two")
            : kernel_impl::COglUtils::isExtensionSupported("GL_APPLE_texture_2D_limited_npot")
                || kernel_impl::COglUtils::isExtensionSupported("GL_OES_texture_npot");
        EXPECT_TRUE(any_size) << "Mesa takes textures of any size";
        const texture_handle texture = rig.gfx()->CreateTexture(100, 60);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->GetWidth(), any_size ? 100 : 128);
        EXPECT_EQ(texture->GetHeight(), any_size ? 60 : 64);
    });
}

} // namespace
} // namespace quarn::test
