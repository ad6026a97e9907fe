#pragma once

// Solves the plan puzzle open in the plan dialog as a person would: by clicks
// and drags through the stepper's real input, reading only what the screen
// shows (where the pieces, tiles, rings and cards lie, the pictures on them, a
// card's face while it is turned up) and remembering the card faces it has
// seen. It never reads a face-down card, calls the auto-solve, waits for the
// skip button, presses a debug key or credits anything.
#include "shop_run.h"

#include <SDL2/SDL.h>
#include <initializer_list>
#include <string>
#include <vector>

class CCardsPuzzleWidget;
class CCirclesPuzzleWidget;
class CJigsawPuzzleWidget;
class CMovePuzzleWidget;
class CPlanBuildDialog;
class CSearchPuzzleWidget;

namespace quarn::test {

class PuzzleClicker {
public:
    // Frames one puzzle may take, its finish included: minutes of play.
    static constexpr int k_frames = 20000;

    PuzzleClicker(ShopRun& run, CPlanBuildDialog& plan);

    // On until the puzzle reports finished; false, with the reason written to
    // the test's output, when a step failed or the frames ran out.
    bool Solve();
    // Clicks, taps and drags made so far.
    int Clicks() const { return _clicks; }
    int Frames() const { return _frames; }
    // The fewest frames a card's face lay whole on screen at one showing; -1
    // before any was seen.
    int ShortestSight() const { return _shortest_sight; }
    const std::string& Why() const { return _why; }

private:
    bool Fail(const std::string& why);
    // One frame with the events; every card face on screen is remembered.
    bool Step(std::initializer_list<SDL_Event> events = {});
    template <class Done> bool WaitUntil(const Done& done, const char* what, int frames = 1200);
    bool ClickAt(const core::point2<float>& at);
    bool Drag(const core::point2<float>& from, const core::point2<float>& to);
    void LookAtCards();

    bool SolveMove(const CMovePuzzleWidget& puzzle);
    bool SolveCards(const CCardsPuzzleWidget& puzzle);
    bool SolveCircles(const CCirclesPuzzleWidget& puzzle);
    bool SolveJigsaw(const CJigsawPuzzleWidget& puzzle);
    bool SolveSearch(const CSearchPuzzleWidget& puzzle);

    ShopRun& _run;
    CPlanBuildDialog& _plan;
    int _clicks = 0;
    int _frames = 0;
    std::string _why;
    const CCardsPuzzleWidget* _cards = nullptr;
    std::vector<int> _seen_kinds; // a card's face as last seen; -1 never seen
    std::vector<int> _sight_frames; // frames each face has lain whole on screen so far
    int _shortest_sight = -1;
};

// The open plan's puzzle solved by a person's clicks; false, with the reason
// written to the test's output, when it could not be.
bool SolveByClicks(ShopRun& run, CPlanBuildDialog& plan);

} // namespace quarn::test
