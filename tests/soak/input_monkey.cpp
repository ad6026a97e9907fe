/*
 * Feeds synthetic SDL events into the event queue, one call to Frame() per program frame. Steps
 * queued by Click() go out first, one a frame, and hold back the random events until the queue is
 * empty. Otherwise a single generator decides whether a burst comes and what is in it. Random and
 * planned events share one record of the pointer position and held buttons, so each new event
 * follows on from the last. Everything leaves through Push(), which stamps and counts it.
 */
#include "input_monkey.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace quarn::test {

namespace {

// Keys a player reaches: letters, digits, editing and arrow keys, escape,
// function keys, and one the engine does not map.
const SDL_Scancode k_keys[] = { SDL_SCANCODE_A, SDL_SCANCODE_Q, SDL_SCANCODE_Z, SDL_SCANCODE_1,
    SDL_SCANCODE_0, SDL_SCANCODE_SPACE, SDL_SCANCODE_RETURN, SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_TAB,
    SDL_SCANCODE_ESCAPE, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN,
    SDL_SCANCODE_F1, SDL_SCANCODE_F12, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_ENTER,
    SDL_SCANCODE_APPLICATION };

// Texts a key down may type, UTF-8, the empty one included.
const char* const k_texts[]
    = { "a", "Q", "7", " ", "", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8e\xb2", "ab" };

// The left button stands three times, so a uniform draw picks it three times in five, the right
// and middle ones once in five each.
const std::uint8_t k_buttons[]
    = { SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE };

} // namespace

// Without a window the id stays 0 and the size stays at the header's 1024 by 768, so the pointer
// starts at 512, 384.
InputMonkey::InputMonkey(std::uint32_t seed, SDL_Window* window)
    : _random(seed)
{
    if (window) {
        _window_id = SDL_GetWindowID(window);
        SDL_GetWindowSize(window, &_width, &_height);
    }
    _x = _width / 2;
    _y = _height / 2;
}

void InputMonkey::Frame()
{
    // Counted before the planned steps, so a click under way does not delay the focus coming back.
    // A drawn 1 returns it on the very next frame.
    if (_unfocused_frames > 0 && --_unfocused_frames == 0)
        Focus(true);
    if (!_planned.empty()) {
        SDL_Event event = _planned.front();
        _planned.pop_front();
        // The relative motion is worked out on sending, since several clicks may be queued: after
        // one at 100, 100, a move to 160, 100 must carry xrel 60, whatever the position was when
        // it was asked for.
        if (event.type == SDL_MOUSEMOTION) {
            event.motion.xrel = event.motion.x - _x;
            event.motion.yrel = event.motion.y - _y;
            _x = event.motion.x;
            _y = event.motion.y;
        }
        Push(event);
        return;
    }
    // A burst of random events now and then, so that the aimed clicks between
    // them carry play on.
    const int count = std::uniform_int_distribution<int>(0, 5)(_random) == 0
        ? std::uniform_int_distribution<int>(1, 4)(_random)
        : 0;
    for (int i = 0; i < count; ++i) {
        const int what = std::uniform_int_distribution<int>(0, 99)(_random);
        // Half the events are moves, 30 in 100 buttons, 20 in 100 keys.
        if (what < 50)
            Move();
        else if (what < 80)
            Button();
        else
            Key();
    }
    // About once in 600 frames the window loses the focus for up to half a second.
    if (_unfocused_frames == 0 && std::uniform_int_distribution<int>(0, 599)(_random) == 0) {
        Focus(false);
        _unfocused_frames = std::uniform_int_distribution<int>(1, 30)(_random);
    }
}

void InputMonkey::Click(int x, int y)
{
    // SDL numbers the buttons left 1, middle 2, right 3, so this covers all three. The current
    // position is right for the releases: a button can be held here only while no earlier click is
    // queued.
    for (std::uint8_t button = SDL_BUTTON_LEFT; button <= SDL_BUTTON_RIGHT; ++button) {
        if ((_buttons & SDL_BUTTON(button)) != 0)
            _planned.push_back(ButtonEvent(button, false, _x, _y));
    }
    // Cleared before the releases are sent, which is sound because Button() does not run until the
    // queue is empty. A second Click() meanwhile queues no double releases.
    _buttons = 0;
    SDL_Event move {};
    move.type = SDL_MOUSEMOTION;
    move.motion.windowID = _window_id;
    move.motion.x = x;
    move.motion.y = y;
    _planned.push_back(move);
    _planned.push_back(ButtonEvent(SDL_BUTTON_LEFT, true, x, y));
    _planned.push_back(ButtonEvent(SDL_BUTTON_LEFT, false, x, y));
    ++_clicks;
}

// Both ends are included: an extent of 1024 gives -16 to 1039, which is 16 pixels past either
// edge.
int InputMonkey::Coordinate(int extent)
{
    // Mostly inside the window, sometimes just beyond its edges.
    return std::uniform_int_distribution<int>(-16, extent + 15)(_random);
}

// One move in four jumps anywhere Coordinate() allows; the others step up to 40 pixels on each
// axis from the last position, unclamped.
void InputMonkey::Move()
{
    SDL_Event event {};
    event.type = SDL_MOUSEMOTION;
    const bool jump = std::uniform_int_distribution<int>(0, 3)(_random) == 0;
    const int x = jump ? Coordinate(_width) : _x + std::uniform_int_distribution<int>(-40, 40)(_random);
    const int y = jump ? Coordinate(_height) : _y + std::uniform_int_distribution<int>(-40, 40)(_random);
    event.motion.windowID = _window_id;
    event.motion.state = _buttons;
    // Taken before _x and _y are overwritten below, or the difference would be zero.
    event.motion.xrel = x - _x;
    event.motion.yrel = y - _y;
    event.motion.x = _x = x;
    event.motion.y = _y = y;
    Push(event);
}

void InputMonkey::Button()
{
    const std::uint8_t button
        = k_buttons[std::uniform_int_distribution<std::size_t>(0, std::size(k_buttons) - 1)(_random)];
    const std::uint32_t mask = SDL_BUTTON(button);
    // Mostly the opposite of the button's state; now and then a repeated press or release.
    bool down = (_buttons & mask) == 0;
    // One time in ten the event repeats the current state; the mask below then stays as it was.
    if (std::uniform_int_distribution<int>(0, 9)(_random) == 0)
        down = !down;
    SDL_Event event = ButtonEvent(button, down, _x, _y);
    _buttons = down ? (_buttons | mask) : (_buttons & ~mask);
    Push(event);
}

SDL_Event InputMonkey::ButtonEvent(std::uint8_t button, bool down, int x, int y) const
{
    SDL_Event event {};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = _window_id;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    return event;
}

void InputMonkey::Key()
{
    SDL_Event event {};
    event.key.windowID = _window_id;
    // The empty check comes first because the index range below ends at size() - 1, which would
    // wrap around for an empty list.
    const bool release = !_held.empty() && std::uniform_int_distribution<int>(0, 1)(_random) == 0;
    if (release) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, _held.size() - 1)(_random);
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        event.key.keysym.scancode = _held[at];
        _held.erase(_held.begin() + static_cast<std::ptrdiff_t>(at));
        Push(event);
        return;
    }
    const SDL_Scancode key
        = k_keys[std::uniform_int_distribution<std::size_t>(0, std::size(k_keys) - 1)(_random)];
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    // A key already held goes down again as a repeat and is not added twice, so _held keeps each
    // key once and one release removes it.
    event.key.repeat = std::find(_held.begin(), _held.end(), key) != _held.end() ? 1 : 0;
    event.key.keysym.scancode = key;
    event.key.keysym.sym = SDL_GetKeyFromScancode(key);
    if (!event.key.repeat)
        _held.push_back(key);
    Push(event);
    if (std::uniform_int_distribution<int>(0, 1)(_random) == 0) {
        SDL_Event text {};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = _window_id;
        const char* typed
            = k_texts[std::uniform_int_distribution<std::size_t>(0, std::size(k_texts) - 1)(_random)];
        // The event was zeroed and the copy stops one byte short of the array, so the text always
        // ends in a null.
        std::strncpy(text.text.text, typed, sizeof text.text.text - 1);
        Push(text);
    }
}

void InputMonkey::Focus(bool gained)
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = _window_id;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
}

// SDL_PushEvent returns 1 only when the event was queued, so filtered or failed ones are not
// counted.
void InputMonkey::Push(SDL_Event& event)
{
    event.common.timestamp = SDL_GetTicks();
    if (SDL_PushEvent(&event) == 1)
        ++_events;
}

} // namespace quarn::test
