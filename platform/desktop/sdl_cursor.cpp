#include "sdl_cursor.h"

#include "quarn/sys/platform.h"

#include <SDL.h>
#include <array>

namespace quarn::desktop {

namespace {

CSdlCursor* g_live = nullptr;

// SDL's cursor of each engine shape number (1 arrow .. 5 hand), made on first use.
std::array<SDL_Cursor*, 6> g_cursors {};

SDL_Cursor* CursorOf(std::uintptr_t shape)
{
    static const SDL_SystemCursor k_shapes[]
        = { SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_CROSSHAIR,
              SDL_SYSTEM_CURSOR_IBEAM, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_HAND };
    if (shape == 0 || shape >= g_cursors.size())
        return nullptr;
    if (!g_cursors[shape])
        g_cursors[shape] = SDL_CreateSystemCursor(k_shapes[shape]);
    return g_cursors[shape];
}

} // namespace

CSdlCursor::CSdlCursor()
{
    g_live = this;
    PlatformCursorHandler handler;
    handler.show = &OnShow;
    handler.set = &OnSet;
    SetPlatformCursorHandler(&handler);
}

CSdlCursor::~CSdlCursor()
{
    Release();
}

void CSdlCursor::Release()
{
    if (g_live != this)
        return;
    SetPlatformCursorHandler(nullptr);
    g_live = nullptr;
    for (SDL_Cursor*& cursor : g_cursors) {
        if (cursor && SDL_WasInit(SDL_INIT_VIDEO))
            SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
}

void CSdlCursor::OnShow(bool show)
{
    if (!g_live)
        return;
    g_live->_shown = show;
    g_live->Apply();
}

void CSdlCursor::OnSet(std::uintptr_t shape)
{
    if (!g_live)
        return;
    g_live->_shape = shape;
    g_live->Apply();
}

void CSdlCursor::Apply()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    const bool visible = _shown && _shape != 0;
    // The engine asks every frame; each of SDL's calls is a request to the X
    // server, which a still screen should not wake.
    if (_applied && visible == _applied_visible && (!visible || _shape == _applied_shape))
        return;
    if (visible) {
        if (SDL_Cursor* cursor = CursorOf(_shape))
            SDL_SetCursor(cursor);
    }
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    _applied = true;
    _applied_visible = visible;
    _applied_shape = _shape;
}

} // namespace quarn::desktop
