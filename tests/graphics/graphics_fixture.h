#pragma once

#include "graphics/impl/ogl_graphics.h"
#include "keep_gl_driver.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "recording_log.h"
#include "scoped_slot.h"

#include <GLES/gl.h>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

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
    int a = 0;

    // Equal within tolerance on every channel.
    bool Near(const Rgba& other, int tolerance = 1) const
    {
        return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance
            && std::abs(b - other.b) <= tolerance && std::abs(a - other.a) <= tolerance;
    }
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

// A headless window (1024 x 768, windowed) and the graphics system on it, with the
// log slot filled by a RecordingLog.
class GraphicsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        _window = kernel_impl::CreateMacWindow(kernel::log.handle(), window_ini);
        ASSERT_TRUE(_window.available());
        CreateGraphics(graphics_ini);
    }
    void TearDown() override
    {
        DestroyGraphics();
        if (_window.available())
            _window->Destroy();
    }

    void CreateGraphics(const kernel_impl::IGraphicsManager::Ini& ini)
    {
        _graphics = kernel_impl::CreateOglGraphics(
            kernel::log.handle(), {}, _window->GetWindow(), _window->GetWindowInternal(), ini);
        ASSERT_TRUE(_graphics.available());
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
    // A pixel of the screen (1024 x 768) by world position.
    Rgba Pixel(int x, int y) const { return ReadPixel(x, y, 768); }

    // Opens a screen scene cleared to black.
    void BeginBlack()
    {
        gfx()->BeginScene({});
        gfx()->Clear(k_black, clear_color);
    }

    RecordingLog log;
    ScopedSlot<kernel::layer, ILog> log_slot { kernel::log, &log };
    kernel_impl::IGraphicsManager::Ini graphics_ini;
    core::static_interface<kernel_impl::IWindowManager> _window;
    core::static_interface<kernel_impl::IGraphicsManager> _graphics;
};

} // namespace quarn::test
