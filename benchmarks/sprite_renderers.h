#pragma once

// What the sprite benchmarks draw with: the engine's window and graphics system
// as a program on the engine opens them, and SDL2's own 2D renderer of one back
// end on a window of its own, as SDL gives it; both make the same textures.
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/impl/graphics_manager.h"
#include "quarn/kernel/impl/window_manager.h"
#include "window/impl/mac_window.h"

#include <SDL2/SDL.h>
#include <cstdint>
#include <string>
#include <vector>

namespace sprites {

constexpr int k_world_width = 1024;
constexpr int k_world_height = 768;

// A colour ramp whose alpha falls off to the right, as R, G, B, A bytes.
inline std::vector<std::uint8_t> RampPixels(int side)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 255 / side));
            rgba.push_back(static_cast<std::uint8_t>(y * 255 / side));
            rgba.push_back(128);
            rgba.push_back(static_cast<std::uint8_t>(255 - x * 127 / side));
        }
    }
    return rgba;
}

// Read-back RGBA rows as R, G, B bytes, top row first: GL's rows start at the
// bottom. Alpha is left out: SDL blends it as its own mode says, not the window.
inline std::vector<std::uint8_t> RgbTopDown(const std::vector<std::uint8_t>& rgba, bool bottom_up)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(rgba.size() / 4 * 3);
    for (int row = 0; row < k_world_height; ++row) {
        const int from = bottom_up ? k_world_height - 1 - row : row;
        const std::uint8_t* p = &rgba[static_cast<std::size_t>(from) * k_world_width * 4];
        for (int x = 0; x < k_world_width; ++x, p += 4)
            rgb.insert(rgb.end(), p, p + 3);
    }
    return rgb;
}

// The engine's window (the world's size) and its graphics system.
struct EngineWindow {
    quarn::core::static_interface<quarn::kernel_impl::IWindowManager> window;
    quarn::core::static_interface<quarn::kernel_impl::IGraphicsManager> graphics;

    EngineWindow()
    {
        quarn::kernel_impl::IWindowManager::Ini window_ini;
        window_ini.use_view_bounds = false;
        window = quarn::kernel_impl::CreateMacWindow({}, window_ini);
        graphics = quarn::kernel_impl::CreateOglGraphics(
            {}, {}, window->GetWindow(), window->GetWindowInternal(), {});
    }
    // Textures made of it go first.
    ~EngineWindow()
    {
        graphics->Destroy();
        window->Destroy();
    }
    EngineWindow(const EngineWindow&) = delete;
    EngineWindow& operator=(const EngineWindow&) = delete;

    quarn::IGraphics* Graphics() const { return graphics->GetGraphics().get(); }
    // Another GL context (SDL's renderers) may have been current since.
    static void MakeCurrent()
    {
        auto* mac_window = quarn::kernel_impl::CMacWindow::instance();
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(mac_window->GetHandle()),
            static_cast<SDL_GLContext>(mac_window->CreateGlContext()));
    }
    quarn::texture_handle RampTexture(int side) const
    {
        quarn::texture_handle texture = Graphics()->CreateTexture(side, side);
        std::uint32_t* pixels = texture->Lock(false, 0, 0, 0, 0);
        const std::vector<std::uint8_t> rgba = RampPixels(side);
        for (int i = 0; i < side * side; ++i) {
            const std::uint8_t* p = &rgba[static_cast<std::size_t>(i) * 4];
            pixels[i] = (std::uint32_t { p[3] } << 24) | (std::uint32_t { p[0] } << 16)
                | (std::uint32_t { p[1] } << 8) | p[2];
        }
        texture->Unlock();
        return texture;
    }
};

// SDL's renderer of the named back end on a window of the world's size: default
// flags, SDL's default (nearest) sampling, batched, no depth buffer. Null
// renderer when SDL cannot make it.
struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;

    explicit SdlWindow(const std::string& driver)
    {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // SDL batches the renderer it picks itself; one asked for by name only with this hint.
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        // A 2D renderer needs no depth buffer.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        window = SDL_CreateWindow("sdl", 0, 0, k_world_width, k_world_height, 0);
        int index = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && driver == info.name)
                index = i;
        }
        if (window && index >= 0)
            renderer = SDL_CreateRenderer(window, index, 0);
    }
    // Textures made of it go first.
    ~SdlWindow()
    {
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Texture* RampTexture(int side) const
    {
        SDL_Texture* texture
            = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, side, side);
        if (!texture)
            return nullptr;
        const std::vector<std::uint8_t> rgba = RampPixels(side);
        SDL_UpdateTexture(texture, nullptr, rgba.data(), side * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return texture;
    }
};

} // namespace sprites
