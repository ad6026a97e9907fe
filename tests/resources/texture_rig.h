#pragma once

// The real graphics system on a headless window, with a recording log, the given
// file system and the graphics system in their slots: what the texture caches
// load through. Header-only.

#include "../graphics/png_bytes.h"
#include "quarn/core/static_interface.h"
#include "keep_gl_driver.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "recording_log.h"
#include "quarn/registry/kernel.h"
#include "scoped_slot.h"

#include <GLES/gl.h>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quarn::test {

class TextureRig {
public:
    // Colour words 0xAABBGGRR.
    static constexpr std::uint32_t white = 0xFFFFFFFFu;
    static constexpr std::uint32_t black = 0xFF000000u;

    struct Rgb {
        int r = 0;
        int g = 0;
        int b = 0;
        bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    };

    explicit TextureRig(IFileSystem* fs)
        : _fs_slot(kernel::fs, fs)
    {
        kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        _window = kernel_impl::CreateMacWindow(kernel::log.handle(), window_ini);
        if (!_window.available())
            return;
        _graphics = kernel_impl::CreateOglGraphics(kernel::log.handle(), kernel::fs.handle(),
            _window->GetWindow(), _window->GetWindowInternal(), {});
        if (_graphics.available())
            _graphics_slot.emplace(kernel::graphics, _graphics->GetGraphics().get());
        log.Clear(); // the window's and the graphics system's own lines
    }
    ~TextureRig()
    {
        _graphics_slot.reset();
        if (_graphics.available())
            _graphics->Destroy();
        if (_window.available())
            _window->Destroy();
    }
    TextureRig(const TextureRig&) = delete;
    TextureRig& operator=(const TextureRig&) = delete;

    bool ready() const { return _graphics_slot.has_value(); }
    IGraphics& gfx() { return *kernel::graphics.get(); }

    // One frame that draws the textures side by side, 16 x 16 units each from the
    // top left, then the loop's end of frame: the delayed discards, when some
    // texture asked for one. Answers what DiscardDelayed answered (0 when not run).
    template <class Cache> std::uint32_t Frame(Cache& cache, const std::vector<texture_handle>& textures)
    {
        gfx().BeginScene({});
        gfx().Clear(black, clear_color);
        float x = 0;
        for (const texture_handle& texture : textures) {
            gfx().Render(MakeQuad(x, 0, x + 16, 16, texture));
            x += 16;
        }
        gfx().EndScene();
        std::uint32_t discarded = 0;
        if (gfx().HasDelayedDiscardTextures()) {
            discarded = cache.DiscardDelayed();
            gfx().MarkHasDelayedDiscardTextures(false);
        }
        return discarded;
    }

    // The colour at (x, y) of the screen as the last frame left it.
    static Rgb Pixel(int x, int y)
    {
        std::uint8_t p[4] = { 0, 0, 0, 0 };
        glReadPixels(x, 767 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return { p[0], p[1], p[2] };
    }

    // A PNG of one opaque colour.
    static std::string SolidPng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < width * height; ++i)
            rgba.insert(rgba.end(), { r, g, b, 255 });
        const std::vector<std::uint8_t> png = MakePng(width, height, rgba);
        return std::string(png.begin(), png.end());
    }

    RecordingLog log;

private:
    static Quad MakeQuad(float left, float top, float right, float bottom, const texture_handle& texture)
    {
        Quad quad;
        quad.v[0] = { left, top, 0.0f, white, 0.0f, 0.0f };
        quad.v[1] = { right, top, 0.0f, white, 1.0f, 0.0f };
        quad.v[2] = { right, bottom, 0.0f, white, 1.0f, 1.0f };
        quad.v[3] = { left, bottom, 0.0f, white, 0.0f, 1.0f };
        quad.texture = texture;
        return quad;
    }

    ScopedSlot<kernel::layer, ILog> _log_slot { kernel::log, &log };
    ScopedSlot<kernel::layer, IFileSystem> _fs_slot;
    core::static_interface<kernel_impl::IWindowManager> _window;
    core::static_interface<kernel_impl::IGraphicsManager> _graphics;
    std::optional<ScopedSlot<kernel::layer, IGraphics>> _graphics_slot;
};

} // namespace quarn::test
