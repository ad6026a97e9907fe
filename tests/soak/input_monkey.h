#pragma once

#include <SDL.h>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace quarn::test {

// Seeded random pointer and key input for the running program, pushed into SDL's
// event queue as the desktop's window delivers it: the pointer moves, presses
// and releases its three buttons (the left one is the finger), keys go down and
// up, some with the text they type, and now and then the window loses the focus
// for a few frames. The same seed gives the same input.
class InputMonkey {
public:
    // window: the program's window (its id and size); may be null.
    InputMonkey(std::uint32_t seed, SDL_Window* window);

    // Pushes one frame's events: the next step of a click asked for, else now and
    // then a burst of random ones.
    void Frame();
    // A click as a player makes it, one step a frame from the next: the held
    // buttons let go, the pointer there, the left button down and up.
    void Click(int x, int y);
    // A click asked for is still under way.
    bool busy() const { return !_planned.empty(); }
    std::uint64_t events() const { return _events; }
    std::uint64_t clicks() const { return _clicks; }

private:
    void Move();
    void Button();
    void Key();
    void Focus(bool gained);
    SDL_Event ButtonEvent(std::uint8_t button, bool down, int x, int y) const;
    void Push(SDL_Event& event);
    int Coordinate(int extent);

    std::mt19937 _random;
    std::uint32_t _window_id = 0;
    int _width = 1024;
    int _height = 768;
    int _x = 0;
    int _y = 0;
    std::uint32_t _buttons = 0; // SDL_BUTTON masks held
    std::vector<SDL_Scancode> _held;
    int _unfocused_frames = 0;
    std::deque<SDL_Event> _planned; // a click's steps, one a frame
    std::uint64_t _events = 0;
    std::uint64_t _clicks = 0;
};

} // namespace quarn::test
