/*
 * Runs a pair-matching card game in which matched cards fade away and uncover the picture beneath.
 * DoInit deals the kinds over the grid and builds the sprites, so it must run before input, update
 * or drawing. A press turns a card and appends its index to _selected, where entries 0 and 1, 2
 * and 3 and so on form pairs. DoUpdate advances the cards and settles those pairs, fading matches
 * and turning mismatches back. When all cards are gone it starts the finish. Auto-solving feeds
 * the remaining cards through the same list.
 */
#include "velmora/scenes/shop/puzzles/cards_puzzle_widget.h"

#include "quarn/core/random.h"
#include "quarn/gui/widget_container.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/kernel.h"
#include "quarn/resources/sprite_desc.h"
#include "quarn/xml/xml_node.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <algorithm>
#include <cmath>

namespace {

// A pair of the spread kind is redrawn at most this often while it lands beside its partner.
constexpr int k_spread_redraws = 5;

// A paused animation counts as not running, and so does a sprite without one.
bool IsRunning(const quarn::CSprite& sprite)
{
    const quarn::CSpriteFrameAnimation* animation = sprite.GetFrameAnimation();
    return animation && animation->IsPlaying() && !animation->IsPaused();
}

// Only the direction flag changes; the other mode bits are kept.
void SetBackwards(quarn::CSprite& sprite, bool backwards)
{
    if (quarn::CSpriteFrameAnimation* animation = sprite.GetFrameAnimation()) {
        const int mode = animation->GetMode();
        animation->SetMode(backwards ? (mode | quarn::ani_backward) : (mode & ~quarn::ani_backward));
    }
}

// Starts the animation afresh; false when the sprite has none that can play.
bool Restart(quarn::CSprite& sprite)
{
    quarn::CSpriteFrameAnimation* animation = sprite.GetFrameAnimation();
    if (!animation || !animation->IsPlayable())
        return false;
    animation->Start();
    return true;
}

} // namespace

void CCardsPuzzleWidget::CardItem::MoveTo(float x, float y)
{
    for (const std::shared_ptr<quarn::CSprite>* sprite : { &under, &back, &face }) {
        if (*sprite)
            (*sprite)->MoveTo(x, y);
    }
}

// Advances both sides and moves the card to its next state when the side being played has ended.
// back and face must be set, while under may be null.
void CCardsPuzzleWidget::CardItem::Update(float dt)
{
    // Uses the state from before this update, so the frame in which a card comes to lie face up
    // adds nothing to its time.
    face_up_for = state == CARD_FACE_UP ? face_up_for + dt : 0.0f;
    if (under)
        under->Update(dt);
    // Running is sampled before and after the update, so the end of an animation shows up in just
    // the one call where it happens. Testing only afterwards would also catch a side that had not
    // started.
    const bool back_ran = IsRunning(*back);
    const bool face_ran = IsRunning(*face);
    back->Update(dt);
    face->Update(dt);
    const bool back_ended = back_ran && !IsRunning(*back);
    const bool face_ended = face_ran && !IsRunning(*face);
    switch (state) {
    // Turning up has two halves: the back plays forward, then the face plays forward. The end of
    // the back starts the face, and the end of the face completes the turn.
    case CARD_TURNING_UP:
        if (back_ended) {
            SetBackwards(*face, false);
            // A face of one still frame shows at once.
            if (!Restart(*face))
                state = CARD_FACE_UP;
        } else if (face_ended) {
            state = CARD_FACE_UP;
        }
        break;
    // The reverse order: the face plays backward first, then the back.
    case CARD_TURNING_DOWN:
        if (face_ended) {
            if (quarn::CSpriteFrameAnimation* animation = back->GetFrameAnimation()) {
                const quarn::CSpriteFrameAnimation* face_animation = face->GetFrameAnimation();
                // The back takes over the face's mode bits with the backward flag added, in place
                // of its own.
                animation->SetMode((face_animation ? face_animation->GetMode() : 0) | quarn::ani_backward);
            }
            if (!Restart(*back))
                state = CARD_FACE_DOWN;
        } else if (back_ended) {
            state = CARD_FACE_DOWN;
        }
        break;
    case CARD_VANISHING:
        if (face->GetPlayingEffects() == 0)
            state = CARD_GONE;
        break;
    default:
        break;
    }
}

void CCardsPuzzleWidget::CardItem::RenderUnderGrid()
{
    if (state != CARD_GONE && under)
        under->Render();
}

void CCardsPuzzleWidget::CardItem::RenderOverGrid()
{
    switch (state) {
    case CARD_FACE_DOWN:
        back->Render();
        break;
    case CARD_TURNING_UP:
    case CARD_TURNING_DOWN:
        // In either direction the back is drawn only while its own animation runs. Turning up
        // therefore shows back then face, and turning down shows face then back.
        if (IsRunning(*back))
            back->Render();
        else
            face->Render();
        break;
    case CARD_FACE_UP:
    case CARD_VANISHING:
        face->Render();
        break;
    case CARD_GONE:
        break;
    }
}

// Acts only on a card at rest face down or face up; in the other states the call does nothing. The
// new state is set first and then corrected if neither side has an animation to play.
void CCardsPuzzleWidget::CardItem::Rotate()
{
    // A side of one still frame turns at once, so no card waits for a turn that never ends.
    if (state == CARD_FACE_DOWN) {
        state = CARD_TURNING_UP;
        SetBackwards(*back, false);
        if (!Restart(*back)) {
            SetBackwards(*face, false);
            if (!Restart(*face))
                state = CARD_FACE_UP;
        }
    } else if (state == CARD_FACE_UP) {
        state = CARD_TURNING_DOWN;
        SetBackwards(*face, true);
        if (!Restart(*face)) {
            SetBackwards(*back, true);
            if (!Restart(*back))
                state = CARD_FACE_DOWN;
        }
    }
}

// The under sprite fades along with the face, but only the face's effects decide when Update sets
// CARD_GONE.
void CCardsPuzzleWidget::CardItem::MarkSolved(float time)
{
    state = CARD_VANISHING;
    face->AttachEffect(std::make_shared<CTransparencyEffect>(0.0f, time, 0.0f, 1.0f, true, true));
    if (under)
        under->AttachEffect(std::make_shared<CTransparencyEffect>(0.0f, time, 0.0f, 1.0f, true, true));
    face->Update(0.0f);
}

CCardsPuzzleWidget::CCardsPuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener)
    : APuzzleWidget(node, listener)
{
    // At least one pair must be allowed: a limit of 0 would make DoPressMainButton refuse every
    // card.
    _max_simultaneous_pairs = std::max(1, node.GetAttrAsInt("max_simultaneous_pairs", 2));
    const quarn::CXmlNode sprites = node.SelectFirstNode("Sprites");
    _under_card_sprite = sprites.SelectFirstNode("UnderCard").GetAttrAsString("sprite", "");
    _back_card_sprite = sprites.SelectFirstNode("BackCard").GetAttrAsString("sprite", "");
    _hover_card_sprite = sprites.SelectFirstNode("HoverCard").GetAttrAsString("sprite", "");
    _card_disappear_time
        = node.SelectFirstNode("CardsMatchEffect").GetAttrAsFloat("card_disappear_time", 0.1f);
    DesignModeInit(&node);
}

CCardsPuzzleWidget::~CCardsPuzzleWidget() = default;

std::string CCardsPuzzleWidget::DesignModeGetDesc(const quarn::CXmlNode*) const
{
    return "cards puzzle";
}

// The hot spot is put in the middle, so a later MoveTo places the sprite by its centre. A zero
// width or height leaves the sprite at its base size.
void CCardsPuzzleWidget::SetSprite(
    std::shared_ptr<quarn::CSprite>& target, const std::string& alias, float width, float height)
{
    target = MakeSprite(alias, 0.0f, 0.0f);
    target->SetHotSpot({ target->GetBaseWidth() / 2.0f, target->GetBaseHeight() / 2.0f });
    if (width != 0.0f && height != 0.0f)
        target->Resize(width, height);
}

// Cards are numbered row by row. With 4 columns and a step of 50 by 60, index 6 is column 2, row
// 1, and its centre lies 125 right of and 90 below the card offset. The column check prevents a
// division by zero on an empty grid.
quarn::core::point2<float> CCardsPuzzleWidget::CardCentre(int index) const
{
    const int column = _columns > 0 ? index % _columns : 0;
    const int row = _columns > 0 ? index / _columns : 0;
    return { GetLeft() + _card_offset.x + (static_cast<float>(column) + 0.5f) * _card_step.x,
        GetTop() + _card_offset.y + (static_cast<float>(row) + 0.5f) * _card_step.y };
}

void CCardsPuzzleWidget::DoInit(const PuzzleDesc& desc)
{
    _picture = MakeSprite(desc.sprite, GetLeft(), GetTop());
    _columns = std::max(0, desc.parts.width);
    _rows = std::max(0, desc.parts.height);
    const quarn::core::vector2f cell { _columns > 0 ? _picture->GetBaseWidth() / static_cast<float>(_columns)
                                                    : 0.0f,
        _rows > 0 ? _picture->GetBaseHeight() / static_cast<float>(_rows) : 0.0f };
    // Step and size are adjusted separately, so cards can be smaller than their cells. A picture
    // 400 wide with 4 columns gives cells of 100; a step change of 10 and a size change of -4 then
    // put centres 110 apart and make cards 96 wide.
    _card_step = { cell.x + desc.card_step_mod.x, cell.y + desc.card_step_mod.y };
    _card_size = { cell.x + desc.card_size_mod.x, cell.y + desc.card_size_mod.y };
    _card_offset = desc.card_offset;
    _grid = MakeSprite(desc.grid_sprite, GetLeft() + desc.grid_offset.x, GetTop() + desc.grid_offset.y);

    const int count = _columns * _rows;
    // Clearing before resizing replaces the cards of an earlier game with fresh ones instead of
    // keeping their state.
    _cards.clear();
    _cards.resize(static_cast<std::size_t>(count));
    _selected.clear();
    _hover_shown = false;
    const int kinds = static_cast<int>(desc.cards_items.size());
    // The epochs data refuses odd grids and cards without faces; a lone last
    // card or no face kind would leave nothing to pair.
    if (count > 0 && kinds > 0) {
        // Holds the positions not dealt yet. A drawn position is erased at once, so no position is
        // dealt twice and a card can't become its own partner.
        std::vector<int> free(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            free[static_cast<std::size_t>(i)] = i;
        bool spread = false;
        for (int pair = 0; 2 * pair < count && free.size() >= 2; ++pair) {
            auto draw = [&free]() {
                return static_cast<std::size_t>(
                    quarn::core::random_int(0, static_cast<int>(free.size()) - 1));
            };
            const std::size_t first_at = draw();
            const int first = free[first_at];
            free.erase(free.begin() + static_cast<std::ptrdiff_t>(first_at));
            // Kinds repeat when there are more pairs than kinds: 6 pairs of 4 kinds get 0, 1, 2,
            // 3, 0, 1. Matching compares kinds, so any two of the four cards of kind 0 then make a
            // pair.
            _cards[static_cast<std::size_t>(first)].kind = pair % kinds;
            // The first pair is spread or not at random and later pairs alternate, so about half
            // of them are kept from landing side by side.
            spread = pair == 0 ? quarn::core::random_int(0, 1) == 0 : !spread;
            std::size_t second_at = draw();
            // With 4 columns and the first card at 5, positions 4, 6, 1 and 9 are drawn again. The
            // position from the last redraw is taken untested, so dealing ends even when only
            // neighbours are left.
            for (int redraws = 0; spread && redraws < k_spread_redraws; ++redraws) {
                const int second = free[second_at];
                if (second != first - 1 && second != first + 1 && second != first - _columns
                    && second != first + _columns)
                    break;
                second_at = draw();
            }
            _cards[static_cast<std::size_t>(free[second_at])].kind = pair % kinds;
            free.erase(free.begin() + static_cast<std::ptrdiff_t>(second_at));
        }
    }

    for (int i = 0; i < count; ++i) {
        CardItem& card = _cards[static_cast<std::size_t>(i)];
        SetSprite(card.back, _back_card_sprite, _card_size.x, _card_size.y);
        SetSprite(card.face,
            kinds > 0 ? desc.cards_items[static_cast<std::size_t>(card.kind)].sprite : std::string(),
            _card_size.x, _card_size.y);
        SetSprite(card.under, _under_card_sprite, _card_size.x, _card_size.y);
        const quarn::core::point2<float> centre = CardCentre(i);
        card.MoveTo(centre.x, centre.y);
    }
    SetSprite(_hover, _hover_card_sprite, _card_size.x, _card_size.y);
    SetSize(_picture->GetBaseWidth(), _picture->GetBaseHeight());
}

// Changes pixels to a column and row in place. If either value is negative both stay in pixels,
// because the cast rounds toward zero and would turn -30 / 50 into column 0. The caller must
// reject negatives before using the result.
void CCardsPuzzleWidget::ScrPosToCardPos(int& x, int& y) const
{
    x -= static_cast<int>(GetLeft() + _card_offset.x);
    y -= static_cast<int>(GetTop() + _card_offset.y);
    if (x >= 0 && y >= 0) {
        x = static_cast<int>(static_cast<float>(x) / _card_step.x);
        y = static_cast<int>(static_cast<float>(y) / _card_step.y);
    }
}

// The inverse of CardCentre, or -1 when no cell is hit. A point 130 right and 70 down, with a step
// of 50 by 60 and 4 columns, gives column 2, row 1 and index 6. The whole step counts, including
// any gap around a smaller card. Steps that aren't positive are refused before the conversion
// divides by them.
int CCardsPuzzleWidget::CardAt(int x, int y) const
{
    if (_cards.empty() || !(_card_step.x > 0.0f) || !(_card_step.y > 0.0f))
        return -1;
    ScrPosToCardPos(x, y);
    if (x < 0 || y < 0 || x >= _columns || y >= _rows)
        return -1;
    return x + y * _columns;
}

// The result of CompletePairs is used as a number of entries in _selected, not of pairs.
bool CCardsPuzzleWidget::IsInCompletePairs(int index) const
{
    const auto end = _selected.begin() + static_cast<std::ptrdiff_t>(CompletePairs());
    return std::find(_selected.begin(), end, index) != end;
}

bool CCardsPuzzleWidget::IsTurning(int index) const
{
    const CardState state = _cards[static_cast<std::size_t>(index)].state;
    return state == CARD_TURNING_UP || state == CARD_TURNING_DOWN;
}

// first must be the even position of a pair whose partner is already in _selected. Once the puzzle
// is auto-solved no pair counts as a mismatch, which lets DoUpdate clear pairs of different kinds.
bool CCardsPuzzleWidget::IsHeldMismatch(std::size_t first) const
{
    const CardItem& a = _cards[static_cast<std::size_t>(_selected[first])];
    const CardItem& b = _cards[static_cast<std::size_t>(_selected[first + 1])];
    return a.state == CARD_FACE_UP && b.state == CARD_FACE_UP && a.kind != b.kind && !IsAutoSolved();
}

// A wrong pair still on show counts as movement, so an auto-solve waits until it has turned back
// and left _selected. A single open card does not count.
bool CCardsPuzzleWidget::DoIsMoving() const
{
    if (std::any_of(_selected.begin(), _selected.end(), [this](int index) { return IsTurning(index); }))
        return true;
    for (std::size_t k = 0; k + 1 < _selected.size(); k += 2) {
        if (IsHeldMismatch(k))
            return true;
    }
    return false;
}

void CCardsPuzzleWidget::DoPressMainButton()
{
    if (!quarn::kernel::mouse.available())
        return;
    const int index = CardAt(quarn::kernel::mouse->GetPosX(), quarn::kernel::mouse->GetPosY());
    if (index < 0)
        return;
    const CardState state = _cards[static_cast<std::size_t>(index)].state;
    if (state != CARD_FACE_DOWN && state != CARD_FACE_UP)
        return;
    // A card of a complete pair is left to DoUpdate. A lone open card may be pressed again: its
    // index enters _selected twice, the card turns down, and DoUpdate drops the entry pair once it
    // lies face down.
    if (IsInCompletePairs(index))
        return;
    // With a limit of 2, up to four cards can be selected, so the player may open a second pair
    // while the first is still being settled.
    if (_selected.size() < 2 * static_cast<std::size_t>(_max_simultaneous_pairs)) {
        _selected.push_back(index);
        _cards[static_cast<std::size_t>(index)].Rotate();
        PlayItemSelectSound();
        if (_selected.size() % 2 == 0) {
            // All the pairs are checked, not just the newest, since an earlier mismatch will put
            // its cards back into play.
            for (std::size_t k = 0; k < _selected.size(); k += 2) {
                if (_cards[static_cast<std::size_t>(_selected[k])].kind
                    != _cards[static_cast<std::size_t>(_selected[k + 1])].kind) {
                    _hover_shown = false;
                    return;
                }
            }
            // The puzzle counts as solved at this press if each card is either leaving or
            // selected. The listener thus hears of it before the last cards have turned and faded.
            bool all = true;
            for (int i = 0; i < static_cast<int>(_cards.size()) && all; ++i) {
                const CardState now = _cards[static_cast<std::size_t>(i)].state;
                all = now == CARD_VANISHING || now == CARD_GONE
                    || std::find(_selected.begin(), _selected.end(), i) != _selected.end();
            }
            if (all)
                MarkPuzzleSolved();
        }
    }
    _hover_shown = false;
}

void CCardsPuzzleWidget::DoMoveMouse(const quarn::core::point2<float>& position, const quarn::core::vector2f&)
{
    const quarn::AWidgetContainer* host = GetContainer();
    if (host && (host->GetViewState() == quarn::view_opening || host->GetViewState() == quarn::view_closing))
        return;
    // Returns before the flag is cleared, so the hover mark stays as it was while no further card
    // can be chosen.
    if (_selected.size() >= 2 * static_cast<std::size_t>(_max_simultaneous_pairs) || IsAutoSolved())
        return;
    _hover_shown = false;
    const int index = CardAt(static_cast<int>(position.x), static_cast<int>(position.y));
    if (index < 0)
        return;
    const CardState state = _cards[static_cast<std::size_t>(index)].state;
    if (state == CARD_FACE_DOWN || state == CARD_FACE_UP) {
        const quarn::core::point2<float> centre = CardCentre(index);
        _hover->MoveTo(centre.x, centre.y);
        _hover_shown = true;
    }
}

bool CCardsPuzzleWidget::DoUpdate(float dt)
{
    for (CardItem& card : _cards)
        card.Update(dt);
    if (_hover_shown)
        _hover->Update(dt);

    // Settles each complete pair; an odd last entry waits for its partner. Removing a pair moves
    // the later ones down, so k advances only when the pair stays.
    std::size_t k = 0;
    while (k + 1 < _selected.size()) {
        CardItem& first = _cards[static_cast<std::size_t>(_selected[k])];
        CardItem& second = _cards[static_cast<std::size_t>(_selected[k + 1])];
        bool remove = false;
        // Rotate takes a card out of the face-down state at once, so two face-down cards here have
        // already been turned back.
        if (first.state == CARD_FACE_DOWN) {
            remove = second.state == CARD_FACE_DOWN;
        } else if (first.state == CARD_FACE_UP && second.state == CARD_FACE_UP) {
            if (IsHeldMismatch(k)) {
                // The smaller of the two times counts, so the hold starts when the later card lies
                // open.
                if (std::min(first.face_up_for, second.face_up_for) >= k_mismatch_hold) {
                    first.Rotate();
                    second.Rotate();
                    PlayItemSelectSound();
                }
            } else {
                first.MarkSolved(_card_disappear_time);
                second.MarkSolved(_card_disappear_time);
                for (const int index : { _selected[k], _selected[k + 1] }) {
                    const quarn::core::point2<float> centre = CardCentre(index);
                    AddEmitter(Desc().match_emitter, centre.x + Desc().match_emitter_offset.x,
                        centre.y + Desc().match_emitter_offset.y, Desc().match_emitter_scale);
                }
                PlayItemSolvedSound();
                remove = true;
            }
        }
        if (remove)
            _selected.erase(_selected.begin() + static_cast<std::ptrdiff_t>(k),
                _selected.begin() + static_cast<std::ptrdiff_t>(k + 2));
        else
            k += 2;
    }

    // An empty _cards also passes the all_of test, so STATE_NONE has to be excluded or a widget in
    // that state would finish at once. The other two states keep the finish from starting again.
    if (GetState() != STATE_NONE && GetState() != STATE_FINISHING && GetState() != STATE_FINISHED
        && std::all_of(
            _cards.begin(), _cards.end(), [](const CardItem& card) { return card.state == CARD_GONE; }))
        StartPuzzleFinish();

    // Repeated on each update so that the hover mark returns when a card comes to rest under a
    // still mouse.
    if (quarn::kernel::mouse.available())
        DoMoveMouse(quarn::kernel::mouse->GetPos(), quarn::core::vector2f {});
    return true;
}

// Opens the cards not yet selected and ignores the pair limit. They pair up by position, not kind:
// with nothing selected, cards 0 to 3 give the pairs 0 with 1 and 2 with 3. DoUpdate still clears
// them, since IsHeldMismatch is false after an auto-solve.
void CCardsPuzzleWidget::DoAutoSolve()
{
    for (int i = 0; i < static_cast<int>(_cards.size()); ++i) {
        CardItem& card = _cards[static_cast<std::size_t>(i)];
        if (card.state == CARD_VANISHING || card.state == CARD_GONE
            || std::find(_selected.begin(), _selected.end(), i) != _selected.end())
            continue;
        card.Rotate();
        _selected.push_back(i);
    }
    PlayItemSelectSound();
    _hover_shown = false;
}

void CCardsPuzzleWidget::DoRender()
{
    _picture->Render();
    for (CardItem& card : _cards)
        card.RenderUnderGrid();
    _grid->Render();
    // Lies above the grid but below the card tops, which draw nothing once their cards are gone.
    if (SolvedPicture())
        SolvedPicture()->Render();
    for (CardItem& card : _cards)
        card.RenderOverGrid();
    if (_hover_shown)
        _hover->Render();
}
