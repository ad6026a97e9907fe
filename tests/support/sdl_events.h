#pragma once

// SDL events as the platform would deliver them, for tests that push them into
// the real window. Header-only; the program links SDL (quarn_test_gl).

#include <SDL2/SDL.h>

namespace quarn::test {

inline SDL_Event Button(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event {};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

inline SDL_Event Motion(int x, int y, Uint32 state = 0)
{
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.state = state;
    return event;
}

inline SDL_Event Key(Uint32 type, SDL_Scancode scancode)
{
    SDL_Event event {};
    event.type = type;
    event.key.keysym.scancode = scancode;
    return event;
}

inline SDL_Event Text(const char* text)
{
    SDL_Event event {};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    return event;
}

} // namespace quarn::test
