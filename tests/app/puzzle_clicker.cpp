/*
 * Plays one puzzle to its end by feeding mouse events into the running game a frame at a time.
 * Solve waits for the dialog, picks a solver by the puzzle's concrete type and then waits for the
 * finish. The solvers share one pattern: wait until the pieces rest, read the puzzle's current
 * state, make a move or two, and look again. All their input goes through ClickAt and Drag, and
 * each frame through Step, which keeps the frame budget and, during a card game, the memory of
 * faces. A failure at any depth returns false up the chain, with its reason kept in _why.
 */
#include "puzzle_clicker.h"

#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/puzzles/apuzzle_widget.h"
#include "velmora/scenes/shop/puzzles/cards_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/circles_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/jigsaw_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/move_puzzle_widget.h"
#include "velmora/scenes/shop/puzzles/search_puzzle_widget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quarn::test {

namespace {

using Point = core::point2<float>;

// The rings and pieces take a press where they are this opaque.
constexpr std::uint32_t k_opaque = 3;
// No ring needs more presses than a whole turn of ten-degree steps.
constexpr int k_ring_turns = 36;
// More scatters than a search puzzle has stages, misses included.
constexpr int k_search_rounds = 30;
// A drag crosses the screen in this many pointer moves.
constexpr int k_drag_moves = 10;

// A sprite without a frame animation counts as not running, and so does a paused one.
bool Running(const CSprite& sprite)
{
    const CSpriteFrameAnimation* animation = sprite.GetFrameAnimation();
    return animation && animation->IsPlaying() && !animation->IsPaused();
}

// The card's face lies whole on screen: drawn, and at the last frame of its turn.
bool FaceWhole(const CCardsPuzzleWidget::CardItem& card)
{
    // While a card turns, its back and face are separate sprites: the face counts as drawn only
    // once the back's animation has stopped. A vanishing card still shows its face.
    bool drawn = false;
    switch (card.state) {
    case CCardsPuzzleWidget::CARD_FACE_UP:
    case CCardsPuzzleWidget::CARD_VANISHING:
        drawn = true;
        break;
    case CCardsPuzzleWidget::CARD_TURNING_UP:
    case CCardsPuzzleWidget::CARD_TURNING_DOWN:
        drawn = !Running(*card.back);
        break;
    default:
        break;
    }
    // A face with no animation, or with a single frame, is whole as soon as it is drawn. Otherwise
    // the last frame must be up: with 8 frames, GetFrame() has to be 7.
    const CSpriteFrameAnimation* turn = card.face->GetFrameAnimation();
    return drawn && (!turn || turn->GetFrameCount() <= 1 || turn->GetFrame() + 1 == turn->GetFrameCount());
}

// A vanishing card already counts as gone, so the solver need not wait for its effect to end
// before it plays on.
bool Gone(const CCardsPuzzleWidget::CardItem& card)
{
    return card.state == CCardsPuzzleWidget::CARD_VANISHING || card.state == CCardsPuzzleWidget::CARD_GONE;
}

// A card still turning down does not count, so it is not picked for a click until it has come to
// rest.
bool FaceDown(const CCardsPuzzleWidget::CardItem& card)
{
    return card.state == CCardsPuzzleWidget::CARD_FACE_DOWN;
}

// Two sprites look alike when they draw the same rectangle of the same texture. The exact float
// comparison asks for identical rectangles, not merely close ones.
bool SameLook(const CSprite& a, const CSprite& b)
{
    const core::rect2<float>& ra = a.GetTexRect();
    const core::rect2<float>& rb = b.GetTexRect();
    return a.GetTexture() == b.GetTexture() && ra.left == rb.left && ra.top == rb.top && ra.right == rb.right
        && ra.bottom == rb.bottom;
}

// Whole turns only: a ring or piece drawn at 0 or 360 degrees is upright.
bool Upright(const CSprite& sprite)
{
    // std::remainder gives the signed distance to the nearest whole turn, so 359.7 becomes -0.3
    // and passes, while 180 stays half a turn away and fails. The half degree of tolerance absorbs
    // float error from repeated turns.
    return std::fabs(std::remainder(sprite.GetAngle(), 360.0f)) < 0.5f;
}

} // namespace

// Only references are kept, so the run and the plan must outlive the clicker.
PuzzleClicker::PuzzleClicker(ShopRun& run, CPlanBuildDialog& plan)
    : _run(run)
    , _plan(plan)
{
}

// Returns false so that a caller can fail and return in one statement. Callers that get false from
// a nested step pass it on without calling this again, which leaves the first reason in _why.
bool PuzzleClicker::Fail(const std::string& why)
{
    _why = why;
    std::fprintf(stderr, "puzzle clicker, plan of %s: %s (after %d clicks, %d frames)\n",
        _plan.GetCurConstructionId().c_str(), why.c_str(), _clicks, _frames);
    return false;
}

bool PuzzleClicker::Step(std::initializer_list<SDL_Event> events)
{
    // The budget is shared by the whole solution, not renewed for each wait: frame k_frames still
    // runs and the next request fails.
    if (++_frames > k_frames)
        return Fail("the frames ran out");
    if (!_run.Frame(events))
        return Fail("the run ended");
    // The look comes after the frame has run, so the memory matches the state the game has just
    // reached. Every wait and click passes through here, so a face is noted even if it shows in
    // the middle of a click.
    if (_cards)
        LookAtCards();
    return true;
}

template <class Done> bool PuzzleClicker::WaitUntil(const Done& done, const char* what, int frames)
{
    // The condition is tested before each frame, so one that already holds costs no time, and once
    // more after the last frame. A failed Step has already given its own reason.
    for (int i = 0; i < frames; ++i) {
        if (done())
            return true;
        if (!Step())
            return false;
    }
    return done() || Fail(std::string("waited in vain for ") + what);
}

bool PuzzleClicker::ClickAt(const Point& at)
{
    const int x = static_cast<int>(at.x);
    const int y = static_cast<int>(at.y);
    // Counted before the events are sent, so an attempt the game ignores still adds to the total.
    // Move, press and release each get a frame of their own, which makes a click three frames
    // long.
    ++_clicks;
    return Step({ Motion(x, y) }) && Step({ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y) })
        && Step({ Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y) });
}

bool PuzzleClicker::Drag(const Point& from, const Point& to)
{
    const int x0 = static_cast<int>(std::lround(from.x));
    const int y0 = static_cast<int>(std::lround(from.y));
    const int x1 = static_cast<int>(std::lround(to.x));
    const int y1 = static_cast<int>(std::lround(to.y));
    ++_clicks;
    if (!Step({ Motion(x0, y0) }) || !Step({ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x0, y0) }))
        return false;
    // Multiplying before dividing keeps the integer path exact at its end: from 100 to 137 the
    // first move lands on 103 and the tenth on 137. Dividing first would lose the remainder at
    // each move and stop short. The button mask marks these motions as made with the left button
    // held.
    for (int move = 1; move <= k_drag_moves; ++move) {
        const int x = x0 + (x1 - x0) * move / k_drag_moves;
        const int y = y0 + (y1 - y0) * move / k_drag_moves;
        if (!Step({ Motion(x, y, SDL_BUTTON_LMASK) }))
            return false;
    }
    return Step({ Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x1, y1) });
}

bool PuzzleClicker::Solve()
{
    const auto playing = [this] {
        return _plan.IsOpen() && _plan.GetPuzzle()
            && _plan.GetPuzzle()->GetState() == APuzzleWidget::STATE_PLAYING;
    };
    if (!WaitUntil(playing, "the plan dialog to open on its puzzle"))
        return false;
    const APuzzleWidget* puzzle = _plan.GetPuzzle().get();
    bool solved = false;
    if (const auto* move = dynamic_cast<const CMovePuzzleWidget*>(puzzle))
        solved = SolveMove(*move);
    else if (const auto* cards = dynamic_cast<const CCardsPuzzleWidget*>(puzzle))
        solved = SolveCards(*cards);
    else if (const auto* circles = dynamic_cast<const CCirclesPuzzleWidget*>(puzzle))
        solved = SolveCircles(*circles);
    else if (const auto* jigsaw = dynamic_cast<const CJigsawPuzzleWidget*>(puzzle))
        solved = SolveJigsaw(*jigsaw);
    else if (const auto* search = dynamic_cast<const CSearchPuzzleWidget*>(puzzle))
        solved = SolveSearch(*search);
    else
        return Fail("a puzzle of a kind no solver knows");
    // Ends the card watching before the finish is awaited, so frames of the finish add nothing to
    // the sight counts. For the other kinds it is null already.
    _cards = nullptr;
    if (!solved)
        return false;
    if (puzzle->IsAutoSolved())
        return Fail("the puzzle was solved by itself");
    // The wait may take as long as the whole frame budget, so in practice Step's limit is what
    // ends a finish that does not come.
    return WaitUntil([puzzle] { return puzzle->GetState() == APuzzleWidget::STATE_FINISHED; },
        "the puzzle to finish", k_frames);
}

// Each tile shows a part of the picture (its piece); the first one out of
// place is selected and swapped with the cell its part belongs in, which
// brings it home.
bool PuzzleClicker::SolveMove(const CMovePuzzleWidget& puzzle)
{
    // The index is the cell and `piece` is the cell whose part is shown there. If cell 0 shows
    // piece 2, clicking cell 0 and then cell 2 swaps them, and cell 2 is right from then on.
    const std::vector<CMovePuzzleWidget::PuzzleItem>& tiles = puzzle.GetItems();
    const auto still = [&tiles] {
        return std::none_of(tiles.begin(), tiles.end(),
            [](const CMovePuzzleWidget::PuzzleItem& tile) { return tile.picture->GetPlayingEffects() != 0; });
    };
    const int cells = static_cast<int>(tiles.size());
    // Each pass makes at most one click, so bringing a tile home takes two passes. The last swap
    // settles two tiles, so 12 cells need at most 22 clicks, and the 36 passes leave room for the
    // final check and a few clicks that did not take.
    for (int attempt = 0; attempt < 3 * cells; ++attempt) {
        if (!WaitUntil(still, "the tiles to come to rest"))
            return false;
        int from = 0;
        while (from < cells && tiles[static_cast<std::size_t>(from)].piece == from)
            ++from;
        if (from == cells)
            return true;
        // The selection is read back from the puzzle rather than assumed, so a selecting click
        // that was lost is simply made again on the next pass.
        if (puzzle.GetSelectedCell() != from) {
            if (!ClickAt(puzzle.CellCentre(from)))
                return false;
            continue;
        }
        if (!ClickAt(puzzle.CellCentre(tiles[static_cast<std::size_t>(from)].piece)))
            return false;
    }
    return Fail("the tiles never all came home");
}

// Records the kind of each face that lies whole on screen and counts the frames of its showing. A
// showing enters the shortest sight only when it ends: after showings of 40 and 25 frames the
// result is 25, and a face still up when the watching stops is left out.
void PuzzleClicker::LookAtCards()
{
    const std::vector<CCardsPuzzleWidget::CardItem>& cards = _cards->GetCards();
    for (std::size_t i = 0; i < cards.size() && i < _seen_kinds.size(); ++i) {
        if (FaceWhole(cards[i])) {
            _seen_kinds[i] = cards[i].kind;
            ++_sight_frames[i];
        } else if (_sight_frames[i] > 0) {
            _shortest_sight
                = _shortest_sight < 0 ? _sight_frames[i] : std::min(_shortest_sight, _sight_frames[i]);
            _sight_frames[i] = 0;
        }
    }
}

// A memory game: a pair whose faces were both seen is turned up; otherwise a
// card never seen, then its partner when its face was seen before, or another
// card never seen.
bool PuzzleClicker::SolveCards(const CCardsPuzzleWidget& puzzle)
{
    const std::vector<CCardsPuzzleWidget::CardItem>& cards = puzzle.GetCards();
    const int count = static_cast<int>(cards.size());
    // From here on Step notes the faces. Both vectors are sized to the cards before the next frame
    // runs, and -1 stands for a face not yet seen.
    _cards = &puzzle;
    _seen_kinds.assign(cards.size(), -1);
    _sight_frames.assign(cards.size(), 0);
    const auto card = [&cards](int i) -> const CCardsPuzzleWidget::CardItem& {
        return cards[static_cast<std::size_t>(i)];
    };
    const auto seen = [this](int i) { return _seen_kinds[static_cast<std::size_t>(i)]; };
    const auto settled = [&] {
        return std::all_of(cards.begin(), cards.end(),
            [](const CCardsPuzzleWidget::CardItem& c) { return FaceDown(c) || Gone(c); });
    };
    // A face-down card other than `other`, seen as `kind` (-1: never seen).
    const auto find = [&](int kind, int other) {
        for (int i = 0; i < count; ++i) {
            if (i != other && FaceDown(card(i)) && seen(i) == kind)
                return i;
        }
        return -1;
    };
    // A click something else took is made again.
    const auto turn_up = [&](int i) {
        // The state is read again after the three frames of the click: a card still face down did
        // not take it. Each attempt counts towards Clicks().
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!ClickAt(puzzle.CardCentre(i)))
                return false;
            if (!FaceDown(card(i)))
                return true;
        }
        return Fail("a card would not turn");
    };

    for (int turn = 0; turn <= 2 * count; ++turn) {
        if (!WaitUntil(settled, "the cards to lie still"))
            return false;
        if (std::all_of(cards.begin(), cards.end(), Gone))
            return true;
        int first = -1;
        int second = -1;
        // Looks for a pair already known. With faces remembered as 3, unseen, 5, 3, card 0 finds
        // card 3 and both are settled. If no pair turns up, `first` may be left on a card without
        // a known partner, which is why it is chosen afresh below.
        for (int i = 0; i < count && second < 0; ++i) {
            if (FaceDown(card(i)) && seen(i) >= 0) {
                first = i;
                second = find(seen(i), i);
            }
        }
        if (second < 0) {
            first = find(-1, -1);
            if (first < 0)
                return Fail("every card left was seen, yet no two are alike");
        }
        if (!turn_up(first))
            return false;
        // Both halves matter: a card seen on an earlier turn has its kind from the start, so only
        // the state shows that it is up now, while for a new card the kind is needed to look for
        // its partner.
        const auto face_up
            = [&] { return card(first).state == CCardsPuzzleWidget::CARD_FACE_UP && seen(first) >= 0; };
        if (!WaitUntil(face_up, "the first card's face"))
            return false;
        if (second < 0) {
            // The face just revealed may match one remembered from an earlier turn. Only when it
            // does not is a second unseen card risked, and that card's face is remembered too if
            // the pair fails.
            second = find(seen(first), first);
            if (second < 0)
                second = find(-1, first);
            if (second < 0)
                return Fail("no second card to turn");
        }
        if (!turn_up(second))
            return false;
        // Neither card is face down when this wait begins, since turn_up has seen both leave that
        // state. So face down here means the pair was turned back, and gone means it matched.
        const auto judged = [&] {
            return (FaceDown(card(first)) || Gone(card(first)))
                && (FaceDown(card(second)) || Gone(card(second)));
        };
        if (!WaitUntil(judged, "the pair to be judged"))
            return false;
    }
    return Fail("the cards were never all matched");
}

// Each ring is clicked where it shows above the rings drawn over it, until it
// stands as the picture needs it.
bool PuzzleClicker::SolveCircles(const CCirclesPuzzleWidget& puzzle)
{
    const std::vector<CCirclesPuzzleWidget::Item>& rings = puzzle.GetItems();
    const auto still = [&rings] {
        return std::none_of(rings.begin(), rings.end(),
            [](const CCirclesPuzzleWidget::Item& ring) { return ring.sprite->GetAttachedEffects() != 0; });
    };
    // The middle of the longest stretch of a ray from the centre along which
    // the ring is the one a press finds.
    const auto press_point = [&](std::size_t i, Point& at) {
        const CSprite& sprite = *rings[i].sprite;
        const Point centre { sprite.GetX(), sprite.GetY() };
        const float reach = std::max(sprite.GetWidth(), sprite.GetHeight());
        int best = 0;
        // Rays are tried every 30 degrees and walked outwards a pixel at a time, as far as the
        // sprite's longer side. The search stops after the first ray that yields a stretch of at
        // least four pixels; thinner ones are kept only as a fallback.
        for (int degrees = 0; degrees < 360 && best < 4; degrees += 30) {
            const float a = static_cast<float>(degrees) * 3.14159265f / 180.0f;
            int run = 0;
            for (int r = 0; static_cast<float>(r) <= reach; ++r) {
                const Point p { centre.x + static_cast<float>(r) * std::cos(a),
                    centre.y + static_cast<float>(r) * std::sin(a) };
                bool top = puzzle.Contains(p.x, p.y) && rings[i].sprite->Contains(p.x, p.y, k_opaque);
                for (std::size_t j = i + 1; top && j < rings.size(); ++j)
                    top = !rings[j].sprite->Contains(p.x, p.y, k_opaque);
                // A covered or transparent pixel starts the count again, so only unbroken
                // stretches compete. For pixels 10 to 19 the run is 10 at r = 19, and the press
                // goes to 19 - 5 = 14, well away from both edges.
                run = top ? run + 1 : 0;
                if (run > best) {
                    best = run;
                    const float mid = static_cast<float>(r) - static_cast<float>(run) / 2.0f;
                    at = { centre.x + mid * std::cos(a), centre.y + mid * std::sin(a) };
                }
            }
        }
        return best > 0;
    };
    for (std::size_t i = 0; i < rings.size(); ++i) {
        // One click is made per pass, and the wait after it lets the turn finish before the angle
        // is tested again. The press point is searched anew each time, because turning can change
        // which pixels are opaque.
        for (int turns = 0; !Upright(*rings[i].sprite); ++turns) {
            if (turns > k_ring_turns)
                return Fail("a ring never came upright");
            Point at;
            if (!WaitUntil(still, "the rings to rest"))
                return false;
            if (!press_point(i, at))
                return Fail("a ring shows nowhere to press");
            if (!ClickAt(at) || !WaitUntil(still, "the ring to turn"))
                return false;
        }
    }
    return true;
}

// The top piece still loose is turned upright by taps, where the puzzle turns
// pieces, and dragged to where its picture belongs (its place in the
// blueprint, which a person reads off the lines the piece shows).
bool PuzzleClicker::SolveJigsaw(const CJigsawPuzzleWidget& puzzle)
{
    const std::vector<CJigsawPuzzleWidget::Item>& pieces = puzzle.GetItems();
    const auto still = [&] {
        return !puzzle.IsDragging()
            && std::none_of(pieces.begin(), pieces.end(), [](const CJigsawPuzzleWidget::Item& piece) {
                   return piece.sprite->GetAttachedEffects() != 0;
               });
    };
    const int count = static_cast<int>(pieces.size());
    // Each pass makes one tap or one drag. Three taps and a drag per piece would be 40 passes for
    // 10 pieces, and the limit of 64 leaves room for moves that have to be repeated.
    for (int move = 0; move < 6 * count + 4; ++move) {
        if (!WaitUntil(still, "the pieces to rest"))
            return false;
        // The last piece in the list that is not placed is taken, so no other loose piece lies
        // over it.
        int top = count - 1;
        while (top >= 0 && pieces[static_cast<std::size_t>(top)].placed)
            --top;
        if (top < 0)
            return true;
        const CJigsawPuzzleWidget::Item& piece = pieces[static_cast<std::size_t>(top)];
        CSprite& sprite = *piece.sprite;
        Point grab { sprite.GetX(), sprite.GetY() };
        // The sprite's own position may fall on a transparent spot or outside the puzzle. Then its
        // bounds are scanned on a grid of 4 pixels, starting 2 pixels in, for the first spot that
        // takes a press.
        if (!sprite.Contains(grab.x, grab.y, k_opaque) || !puzzle.Contains(grab.x, grab.y)) {
            const core::rect2<float> bounds = sprite.GetBounds();
            bool found = false;
            for (float y = bounds.top + 2.0f; y < bounds.bottom && !found; y += 4.0f) {
                for (float x = bounds.left + 2.0f; x < bounds.right && !found; x += 4.0f) {
                    found = sprite.Contains(x, y, k_opaque) && puzzle.Contains(x, y);
                    if (found)
                        grab = { x, y };
                }
            }
            if (!found)
                return Fail("a loose piece shows nowhere to take it");
        }
        // Rounded here because ClickAt cuts off fractions, and so that the drop below is measured
        // from the very pixel that is pressed.
        grab = { std::round(grab.x), std::round(grab.y) };
        if (!Upright(sprite)) {
            if (!ClickAt(grab))
                return false;
            continue;
        }
        // The piece moves by as much as the pointer does, so the drop point is the grab shifted by
        // the piece's own way home. With the sprite at (100, 80), its place at (160, 50) and the
        // grab at (104, 86), the pointer goes to (164, 56).
        if (!Drag(grab, { grab.x + piece.dest.x - sprite.GetX(), grab.y + piece.dest.y - sprite.GetY() }))
            return false;
    }
    return Fail("the pieces were never all placed");
}

// Two pictures of the scatter are alike: both are clicked, and the next
// scatter waits until the last has cleared.
bool PuzzleClicker::SolveSearch(const CSearchPuzzleWidget& puzzle)
{
    const std::vector<CSearchPuzzleWidget::Item>& scatter = puzzle.GetScatter();
    const auto solved = [&puzzle] { return puzzle.GetState() != APuzzleWidget::STATE_PLAYING; };
    // The scatter has appeared and its sparkles died: the puzzle takes clicks.
    const auto ready
        = [&] { return solved() || puzzle.GetSearchState() == CSearchPuzzleWidget::SEARCH_WAIT; };
    const auto centre = [&scatter](std::size_t i) {
        const core::rect2<float> bounds = scatter[i].sprite->GetBounds();
        return Point { (bounds.left + bounds.right) / 2.0f, (bounds.top + bounds.bottom) / 2.0f };
    };
    for (int round = 0; round < k_search_rounds; ++round) {
        if (!WaitUntil(ready, "the scatter to show"))
            return false;
        if (solved())
            return true;
        // Zero can stand for "not found" in `b` because j starts at i + 1 and so is at least 1 in
        // any match.
        std::size_t a = 0;
        std::size_t b = 0;
        for (std::size_t i = 0; i < scatter.size() && b == 0; ++i) {
            for (std::size_t j = i + 1; j < scatter.size() && b == 0; ++j) {
                if (SameLook(*scatter[i].sprite, *scatter[j].sprite)) {
                    a = i;
                    b = j;
                }
            }
        }
        if (b == 0)
            return Fail("no two pictures of the scatter are alike");
        // Kept only to be compared by address: the sprite may be gone once the scatter is
        // replaced, so it must not be dereferenced after the clicks.
        const CSprite* shown = scatter.front().sprite.get();
        if (!ClickAt(centre(a)) || !ClickAt(centre(b)))
            return false;
        // A new scatter, or the same one back after a miss.
        const auto cleared = [&] {
            return solved() || scatter.empty() || scatter.front().sprite.get() != shown
                || puzzle.GetSearchState() == CSearchPuzzleWidget::SEARCH_WAIT;
        };
        if (!WaitUntil(cleared, "the pair to clear"))
            return false;
    }
    return Fail("the search never ended");
}

// The clicker lives only for this call, so its counts and Why() are lost with it. A test that
// needs them has to make its own PuzzleClicker.
bool SolveByClicks(ShopRun& run, CPlanBuildDialog& plan)
{
    return PuzzleClicker(run, plan).Solve();
}

} // namespace quarn::test
