#pragma once

// The real graphics system on a headless window (SDL's offscreen driver,
// 1024 x 768, windowed) with a recording log in the log slot: what every test
// that draws for real and reads the pixels back stands on. Header-only; the
// program links quarn_test_gl.

#include "graphics/impl/ogl_graphics.h"
#include "keep_gl_driver.h"
#include "png_bytes.h"
#include "quarn/core/static_interface.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "quarn/registry/kernel.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <GLES/gl.h>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quarn::test {

// Colour words as the graphics system takes them: 0xAABBGGRR.
inline constexpr std::uint32_t k_red = 0xFF0000FFu;
inline constexpr std::uint32_t k_green = 0xFF00FF00u;
inline constexpr std::uint32_t k_blue = 0xFFFF0000u;
inline constexpr std::uint32_t k_white = 0xFFFFFFFFu;
inline constexpr std::uint32_t k_black = 0xFF000000u;

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;

    // Equal within tolerance on every channel.
    bool Near(const Rgba& other, int tolerance = 1) const
    {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance
            && std::abs(b - other.b) <= tolerance && std::abs(a - other.a) <= tolerance;
    }
    bool operator==(const Rgba& other) const { return Near(other, 0); }
};

inline std::ostream& operator<<(std::ostream& out, const Rgba& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// The channels of a colour word 0xAABBGGRR.
inline Rgba FromWord(std::uint32_t color)
{
    return { static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
        static_cast<int>((color >> 16) & 0xFF), static_cast<int>(color >> 24) };
}

// The pixel at (x, y) of the bound framebuffer, counted from the top of a surface
// `height` pixels tall (GL counts from the bottom).
inline Rgba ReadPixel(int x, int y, int height)
{
    std::uint8_t p[4] = { 0, 0, 0, 0 };
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return { p[0], p[1], p[2], p[3] };
}

// A vertex of the indexed-quad layout of a caller's vertex array: x, y, z, w,
// colour, u, v.
struct QuadVertex {
    float x, y, z, w;
    std::uint32_t color;
    float u, v;
};

// A quad over the rectangle with one colour, texture coordinates 0..1.
inline Quad MakeQuad(float left, float top, float right, float bottom, std::uint32_t color,
    const texture_handle& texture = {}, RenderStateId state = 0)
{
    Quad quad;
    quad.v[0] = { left, top, 0.0f, color, 0.0f, 0.0f };
    quad.v[1] = { right, top, 0.0f, color, 1.0f, 0.0f };
    quad.v[2] = { right, bottom, 0.0f, color, 1.0f, 1.0f };
    quad.v[3] = { left, bottom, 0.0f, color, 0.0f, 1.0f };
    quad.texture = texture;
    quad.render_state = state;
    return quad;
}

// A PNG of one opaque colour.
inline std::string SolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), { r, g, b, 255 });
    const std::vector<std::uint8_t> png = MakePng(width, height, rgba);
    return std::string(png.begin(), png.end());
}

class GlRig {
public:
    GlRig() = default;
    // Opens at once with the file system and the graphics system in their slots:
    // what the texture caches load through. The window's and the graphics
    // system's own log lines are cleared.
    explicit GlRig(IFileSystem* fs)
    {
        _fs_slot.emplace(kernel::fs, fs);
        if (Open()) {
            _graphics_slot.emplace(kernel::graphics, gfx());
            log.Clear();
        }
    }
    ~GlRig() { Close(); }
    GlRig(const GlRig&) = delete;
    GlRig& operator=(const GlRig&) = delete;

    // Makes the window, then the graphics system from graphics_ini; false when
    // either is missing.
    bool Open()
    {
        kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        window_ini.gl_context = gl_context;
        _window = kernel_impl::CreateMacWindow(kernel::log.handle(), window_ini);
        if (!_window.available())
            return false;
        CreateGraphics(graphics_ini);
        return ready();
    }
    void Close()
    {
        _graphics_slot.reset();
        DestroyGraphics();
        if (_window.available())
            _window->Destroy();
    }
    bool ready() const { return _window.available() && _graphics.available(); }

    void CreateGraphics(const kernel_impl::IGraphicsManager::Ini& ini)
    {
        // Only a rig given a file system loads textures by name.
        const core::static_interface<IFileSystem> fs
            = _fs_slot ? kernel::fs.handle() : core::static_interface<IFileSystem> {};
        _graphics = kernel_impl::CreateOglGraphics(
            kernel::log.handle(), fs, _window->GetWindow(), _window->GetWindowInternal(), ini);
    }
    void DestroyGraphics()
    {
        if (_graphics.available())
            _graphics->Destroy();
    }

    IGraphics* gfx() const { return _graphics->GetGraphics().get(); }
    kernel_impl::COglGraphics* impl() const { return kernel_impl::COglGraphics::instance(); }
    IWindow* window() const { return _window->GetWindow().get(); }
    std::uint32_t draw_calls() const { return impl()->GetBatch().DrawCalls(); }
    // A pixel of the screen by world position.
    static Rgba Pixel(int x, int y) { return ReadPixel(x, y, 768); }

    // Opens a screen scene cleared to black.
    void BeginBlack()
    {
        gfx()->BeginScene({});
        gfx()->Clear(k_black, clear_color);
    }

    // One frame that draws the textures side by side, 16 x 16 units each from the
    // top left, then the loop's end of frame: the delayed discards, when some
    // texture asked for one. Answers what DiscardDelayed answered (0 when not run).
    template <class Cache> std::uint32_t Frame(Cache& cache, const std::vector<texture_handle>& textures)
    {
        BeginBlack();
        float x = 0;
        for (const texture_handle& texture : textures) {
            gfx()->Render(MakeQuad(x, 0, x + 16, 16, k_white, texture));
            x += 16;
        }
        gfx()->EndScene();
        std::uint32_t discarded = 0;
        if (gfx()->HasDelayedDiscardTextures()) {
            discarded = cache.DiscardDelayed();
            gfx()->MarkHasDelayedDiscardTextures(false);
        }
        return discarded;
    }

    RecordingLog log;
    kernel_impl::IGraphicsManager::Ini graphics_ini;
    // The window's GlContextKind; headless, automatic is OpenGL ES 1.1.
    int gl_context = kernel_impl::gl_context_es;
    core::static_interface<kernel_impl::IWindowManager> _window;
    core::static_interface<kernel_impl::IGraphicsManager> _graphics;

private:
    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &log };
    std::optional<ScopedSlot<kernel::layer, IFileSystem>> _fs_slot;
    std::optional<ScopedSlot<kernel::layer, IGraphics>> _graphics_slot;
};

// The rig as a fixture: opened before each test, closed after it. A derived
// fixture may change graphics_ini before calling SetUp.
class GraphicsFixture : public ::testing::Test, public GlRig {
protected:
    void SetUp() override { ASSERT_TRUE(Open()); }
    void TearDown() override { Close(); }
};

} // namespace quarn::test
