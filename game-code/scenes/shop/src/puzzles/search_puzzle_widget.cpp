/*
 * Runs a find-the-pair puzzle: one kind of item is dealt twice among others over a picture, and
 * the player has to click its two copies. DoInit deals the first scatter, DoUpdate drives the
 * state machine and DoPressMainButton feeds it picks; a second pick starts a timer, at whose end
 * Judge compares the two. A right pair advances the stage, which either deals a new scatter or
 * ends the puzzle. The whole scheme rests on the pair sitting at indices 0 and 1 of _items, so
 * GenerateItems has to place it before anything else.
 */
#include "velmora/scenes/shop/puzzles/search_puzzle_widget.h"

#include "quarn/core/assert.h"
#include "quarn/core/frame_due.h"
#include "quarn/core/random.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/engine.h"
#include "quarn/registry/kernel.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Positions tried around one place: the first shift plus up to four fresh ones.
constexpr int k_place_tries = 5;
// Draws of two places before the pair's spacing rules are given up. Drawing the same place twice
// uses up an attempt as well.
constexpr int k_pair_attempts = 10;

// Returns an empty pointer when the alias is empty or there is no particle system, so whoever
// keeps the result has to test it before use.
std::shared_ptr<quarn::AEmitter> StartEmitter(const std::string& alias, float x, float y)
{
    if (alias.empty() || !quarn::engine::particles_system.available())
        return {};
    return quarn::engine::particles_system->CreateEmitter(alias, x, y, true);
}

// d - random_float(0, 2d): a shift in [-d, d].
float Jitter(float deviation)
{
    return deviation - quarn::core::random_float(0.0f, 2.0f * deviation);
}

// A random index into a list of count entries. The count must be at least 1, since 0 would ask for
// the range 0 to -1.
int Draw(std::size_t count)
{
    return quarn::core::random_int(0, static_cast<int>(count) - 1);
}

// Shared edges still count as inside.
bool Inside(const quarn::core::rect2<float>& inner, const quarn::core::rect2<float>& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right
        && inner.bottom <= outer.bottom;
}

// Touching edges count as overlap.
bool Overlap(const quarn::core::rect2<float>& a, const quarn::core::rect2<float>& b)
{
    return !(a.right < b.left || a.left > b.right || a.bottom < b.top || a.top > b.bottom);
}

} // namespace

// The emitter stays empty here; it is set when the item starts to appear or to vanish.
CSearchPuzzleWidget::Item::Item(const std::string& alias, const quarn::core::point2<float>& at)
    : sprite(MakeSprite(alias, at.x, at.y))
{
}

void CSearchPuzzleWidget::Item::Update(float dt)
{
    if (sprite)
        sprite->Update(dt);
    if (emitter)
        emitter->Update(dt);
}

void CSearchPuzzleWidget::Item::Render()
{
    if (sprite)
        sprite->Render();
    if (emitter)
        emitter->Render();
}

CSearchPuzzleWidget::CSearchPuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener)
    : APuzzleWidget(node, listener)
{
    const quarn::CXmlNode sounds = node.SelectFirstNode("Sounds");
    _layout_disappearing_sound = sounds.GetAttrAsString("layout_disappearing", "");
    _item_mismatch_sound = sounds.GetAttrAsString("item_mismatch", "");
    const quarn::CXmlNode emitters = node.SelectFirstNode("Emitters");
    _item_select_emitter = emitters.GetAttrAsString("item_select", "");
    _item_select_offset = emitters.GetAttrAsVectorFloat("item_select_offset", quarn::core::vector2f {});
    _item_appear_emitter = emitters.GetAttrAsString("item_appear", "");
    _item_appear_offset = emitters.GetAttrAsVectorFloat("item_appear_offset", quarn::core::vector2f {});
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    // Times are in seconds. The appear delay and the matching duration are multiplied by 1000 when
    // their timers start, so 0.5 becomes 500 ms; the two fade durations go to the effects as they
    // are.
    _item_appear_delay = settings.GetAttrAsFloat("item_appear_delay", 0.0f);
    _item_appear_duration = settings.GetAttrAsFloat("item_appear_duration", 0.0f);
    _item_matching_duration = settings.GetAttrAsFloat("item_matching_duration", 0.0f);
    _item_disappear_duration = settings.GetAttrAsFloat("item_disappear_duration", 0.0f);
    const quarn::CXmlNodeList layouts = node.SelectFirstNode("Layouts").SelectNodes("Layout");
    for (std::size_t i = 0; i < layouts.GetLength(); ++i) {
        Layout layout;
        const quarn::CXmlNodeList places = layouts[i].SelectNodes("Place");
        for (std::size_t p = 0; p < places.GetLength(); ++p)
            layout.places.push_back(places[p].GetAttrAsPointFloat("pos", quarn::core::point2<float> {}));
        // The pair needs two places; a scatter drawn from fewer would never end its deal.
        if (layout.places.size() < 2) {
            // The message numbers layouts from 1, so the entry at index 0 is reported as layout 1.
            QUARN_FAIL(quarn::core::assert_error,
                quarn::core::make_str(
                    "Search puzzle: layout %d has %d places, fewer than the pair needs; it is left out",
                    static_cast<int>(i + 1), static_cast<int>(layout.places.size())));
            continue;
        }
        layout.pos_deviation = layouts[i].GetAttrAsVectorFloat("pos_deviation", quarn::core::vector2f {});
        layout.min_pair_x_diff = layouts[i].GetAttrAsFloat("min_pair_x_diff", 0.0f);
        layout.min_pair_y_diff = layouts[i].GetAttrAsFloat("min_pair_y_diff", 0.0f);
        layout.min_pair_distance = layouts[i].GetAttrAsFloat("min_pair_distance", 0.0f);
        _layouts.push_back(std::move(layout));
    }
    DesignModeInit(&node);
}

CSearchPuzzleWidget::~CSearchPuzzleWidget() = default;

std::string CSearchPuzzleWidget::DesignModeGetDesc(const quarn::CXmlNode*) const
{
    return "search puzzle";
}

// Brings the widget back to its first stage for a new description. The old picks, marks, timers
// and used pairs have to go before the deal, because GenerateItems reads the used pairs and fills
// _items.
void CSearchPuzzleWidget::DoInit(const PuzzleDesc& desc)
{
    // A negative stage count is raised to 0 before the cast; -1 cast directly would become a huge
    // unsigned number and the puzzle would not end.
    _stages = static_cast<unsigned>(std::max(0, desc.search_stages));
    _picture = MakeSprite(desc.sprite, 0.0f, 0.0f);
    // The picture is moved before the deal, since GenerateItems takes its position as the origin
    // for the places and PlaceItem tests items against its bounds.
    _picture->MoveTo(GetLeft(), GetTop());
    SetSize(_picture->GetBaseWidth(), _picture->GetBaseHeight());
    _items.clear();
    _vanishing_items.clear();
    _used_pair_items.clear();
    _first_mark.reset();
    _second_mark.reset();
    _match_timer.stop();
    _appear_timer.stop();
    // -1 means that nothing is picked; other values are indices into _items.
    _first = _second = -1;
    GenerateItems();
    _stage = 0;
    _search_state = SEARCH_START;
}

// Tries to put one sprite near a place and accepts a position only if it lies wholly within the
// picture and clear of the items already dealt. On success the item is appended to _items, so the
// order of calls decides the indices; on failure the list is left as it was.
bool CSearchPuzzleWidget::PlaceItem(const PuzzleDesc::SearchItemDesc& item,
    const quarn::core::point2<float>& at, const quarn::core::vector2f& deviation)
{
    const float jitter_x = Jitter(deviation.x);
    const float jitter_y = Jitter(deviation.y);
    Item placed(item.sprite, { at.x + jitter_x, at.y + jitter_y });
    for (int attempt = 0; attempt < k_place_tries; ++attempt) {
        if (attempt > 0) {
            // Two statements fix the order of the random draws, x before y. Written as arguments
            // of Move, their order would be unspecified.
            const float x = Jitter(deviation.x);
            const float y = Jitter(deviation.y);
            placed.sprite->Move(at.x + x, at.y + y);
        }
        // Bounds are refreshed before they are read, as the sprite may just have been moved by a
        // new shift.
        placed.sprite->UpdateBound();
        _picture->UpdateBound();
        const quarn::core::rect2<float> bounds = placed.sprite->GetBounds();
        if (!Inside(bounds, _picture->GetBounds()))
            continue;
        const bool clear = std::none_of(_items.begin(), _items.end(),
            [&bounds](const Item& other) { return Overlap(bounds, other.sprite->GetBounds()); });
        if (clear) {
            _items.push_back(placed);
            return true;
        }
    }
    return false;
}

// Deals one scatter from a randomly drawn layout. The pair comes first, from an entry that has not
// been the pair before, then the places left over are filled with other entries, each used at most
// once.
void CSearchPuzzleWidget::GenerateItems()
{
    if (_layouts.empty())
        return;
    const Layout& layout = _layouts[static_cast<std::size_t>(Draw(_layouts.size()))];
    const std::vector<PuzzleDesc::SearchItemDesc>& kinds = Desc().search_items;
    // Holds indices into layout.places, not positions, so entries can be struck off while the
    // layout stays whole for the next deal.
    std::vector<std::size_t> free_places(layout.places.size());
    for (std::size_t i = 0; i < free_places.size(); ++i)
        free_places[i] = i;
    std::vector<unsigned> free_items(kinds.size());
    for (std::size_t i = 0; i < free_items.size(); ++i)
        free_items[i] = static_cast<unsigned>(i);
    _items.clear();
    // The epochs data refuses fewer items than stages and fewer than two
    // places; a scatter without them has no pair to draw.
    if (layout.places.size() < 2 || _used_pair_items.size() >= kinds.size())
        return;

    std::size_t pair_at = 0;
    // Draws again until the entry has not been a pair yet. The loop can end because the check
    // above leaves at least one such entry: with 10 kinds and 3 used, 7 remain.
    do
        pair_at = static_cast<std::size_t>(Draw(free_items.size()));
    while (_used_pair_items.count(free_items[pair_at]) != 0);
    // The reference is into kinds, not free_items, so it stays valid when the index is erased
    // below.
    const PuzzleDesc::SearchItemDesc& pair = kinds[free_items[pair_at]];
    // The set outlives the stage and is cleared in DoInit, which keeps an entry from being the
    // pair twice in one puzzle.
    _used_pair_items.insert(free_items[pair_at]);
    free_items.erase(free_items.begin() + static_cast<std::ptrdiff_t>(pair_at));

    const quarn::core::point2<float> origin { _picture->GetX(), _picture->GetY() };
    // Turns a place index into a position for the pair: the place, plus the item's own offset,
    // plus the picture's corner. A place at x 100 with offset 5 on a picture at x 200 gives 305.
    auto where = [&](std::size_t place) {
        const quarn::core::point2<float>& p = layout.places[place];
        return quarn::core::point2<float> { p.x + pair.offset.x + origin.x, p.y + pair.offset.y + origin.y };
    };
    for (int attempt = 0; attempt < k_pair_attempts; ++attempt) {
        // a and b index free_places, whose values in turn index layout.places, hence the double
        // lookup below.
        const std::size_t a = static_cast<std::size_t>(Draw(free_places.size()));
        const std::size_t b = static_cast<std::size_t>(Draw(free_places.size()));
        if (a == b)
            continue;
        const quarn::core::point2<float>& pa = layout.places[free_places[a]];
        const quarn::core::point2<float>& pb = layout.places[free_places[b]];
        const float dx = pa.x - pb.x;
        const float dy = pa.y - pb.y;
        // All three minimums have to hold together, and a value equal to its minimum passes: dx 30
        // and dy 40 give a distance of 50, enough for a minimum of 50 but not of 51. The places
        // are measured before the random shift, so the sprites themselves may end up a little
        // closer.
        if (std::fabs(dx) < layout.min_pair_x_diff || std::fabs(dy) < layout.min_pair_y_diff
            || std::sqrt(dx * dx + dy * dy) < layout.min_pair_distance)
            continue;
        if (PlaceItem(pair, where(free_places[a]), layout.pos_deviation)
            && PlaceItem(pair, where(free_places[b]), layout.pos_deviation)) {
            free_places.erase(free_places.begin() + static_cast<std::ptrdiff_t>(a));
            // Erasing a moves the later entries down by one. With a = 1 and b = 3 the second place
            // is now at 2; with b below a it has not moved.
            free_places.erase(free_places.begin() + static_cast<std::ptrdiff_t>(a < b ? b - 1 : b));
            break;
        }
    }
    if (_items.size() != 2) {
        // The rules found no room: the pair goes down without them.
        _items.clear();
        for (int k = 0; k < 2; ++k) {
            const std::size_t at = static_cast<std::size_t>(Draw(free_places.size()));
            const std::size_t place = free_places[at];
            free_places.erase(free_places.begin() + static_cast<std::ptrdiff_t>(at));
            const float x = Jitter(layout.pos_deviation.x);
            const float y = Jitter(layout.pos_deviation.y);
            const quarn::core::point2<float> p = where(place);
            // Added directly rather than through PlaceItem, so neither the picture's edge nor an
            // overlap is tested: without its pair the stage could not be solved.
            _items.emplace_back(pair.sprite, quarn::core::point2<float> { p.x + x, p.y + y });
        }
    }

    // Each remaining entry takes places at random until one accepts it. The dealing ends when
    // either list runs out, so a layout with few places shows only some of the entries.
    while (!free_items.empty() && !free_places.empty()) {
        const std::size_t item_at = static_cast<std::size_t>(Draw(free_items.size()));
        const PuzzleDesc::SearchItemDesc& other = kinds[free_items[item_at]];
        free_items.erase(free_items.begin() + static_cast<std::ptrdiff_t>(item_at));
        while (!free_places.empty()) {
            const std::size_t at = static_cast<std::size_t>(Draw(free_places.size()));
            const quarn::core::point2<float>& p = layout.places[free_places[at]];
            // The place is struck off before the try, so one that refuses an item is not offered
            // to later items either. That also bounds the loops to one PlaceItem call per place.
            free_places.erase(free_places.begin() + static_cast<std::ptrdiff_t>(at));
            if (PlaceItem(other, { p.x + other.offset.x + origin.x, p.y + other.offset.y + origin.y },
                    layout.pos_deviation))
                break;
        }
    }
}

// Fades in the scatter just dealt and starts its emitters. DoUpdate calls it for later stages
// only; the first scatter from DoInit gets no such fade.
void CSearchPuzzleWidget::StartItemsAppearing()
{
    for (Item& item : _items) {
        if (!item.sprite)
            continue;
        item.sprite->TransparentTo(1.0f);
        item.sprite->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, _item_appear_duration, 1.0f, 0.0f, true, true));
        if (!_item_appear_emitter.empty()) {
            item.emitter = StartEmitter(_item_appear_emitter, item.sprite->GetX() + _item_appear_offset.x,
                item.sprite->GetY() + _item_appear_offset.y);
        }
    }
}

// Fades out the solved scatter in a list of its own, so that GenerateItems can refill _items while
// the old items are still vanishing. It has to run before _items is cleared or dealt again.
void CSearchPuzzleWidget::StartItemsDisappearing()
{
    _vanishing_items = _items;
    const std::vector<PuzzleDesc::SearchItemDisappearDesc>& disappears = Desc().search_disappears;
    for (Item& item : _vanishing_items) {
        if (!item.sprite)
            continue;
        item.sprite->TransparentTo(0.0f);
        item.sprite->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, _item_disappear_duration, 0.0f, 1.0f, true, true));
        // The epochs data refuses a search without disappear entries.
        if (disappears.empty())
            continue;
        const PuzzleDesc::SearchItemDisappearDesc& entry
            = disappears[static_cast<std::size_t>(Draw(disappears.size()))];
        // Replaces the emitter copied from the item, in the vanishing list only. Each item draws
        // its own entry, so neighbours may vanish differently.
        item.emitter = StartEmitter(
            entry.emitter, item.sprite->GetX() + entry.offset.x, item.sprite->GetY() + entry.offset.y);
    }
}

// An item is over when no effect plays on its sprite and its emitter is dead; an absent sprite or
// emitter counts as over. An empty list is over at once, as all_of is true for it.
bool CSearchPuzzleWidget::IsFaded(const std::vector<Item>& items)
{
    return std::all_of(items.begin(), items.end(), [](const Item& item) {
        return (!item.sprite || item.sprite->GetPlayingEffects() == 0)
            && (!item.emitter || !item.emitter->IsAlive());
    });
}

// Returns -1 without a mouse or a hit. Where sprites overlap the lowest index wins.
int CSearchPuzzleWidget::GetMouseOverItem() const
{
    if (!quarn::kernel::mouse.available())
        return -1;
    const quarn::core::point2<float> at = quarn::kernel::mouse->GetPos();
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].sprite && _items[i].sprite->Contains(at.x, at.y, 0))
            return static_cast<int>(i);
    }
    return -1;
}

// Marks a picked item. The index must be valid and its sprite present, as both are used untested.
// The mark is created on the first pick and afterwards moved and revived, which is why callers
// kill it instead of resetting it.
void CSearchPuzzleWidget::Select(int index, std::shared_ptr<quarn::AEmitter>& mark)
{
    const quarn::CSprite& sprite = *_items[static_cast<std::size_t>(index)].sprite;
    const float x = sprite.GetX() + _item_select_offset.x;
    const float y = sprite.GetY() + _item_select_offset.y;
    if (!mark) {
        mark = StartEmitter(_item_select_emitter, x, y);
        return;
    }
    mark->MoveTo(x, y);
    mark->Revive(false);
}

// Leaves both picks on show for a while before Judge runs: a duration of 0.5 gives 500 ms. Clicks
// are ignored meanwhile, because the state is no longer SEARCH_WAIT.
void CSearchPuzzleWidget::StartMatching()
{
    _match_timer.start();
    _match_time_ms = static_cast<unsigned>(_item_matching_duration * 1000.0f);
    _search_state = SEARCH_MATCHING;
}

// The first click picks an item, a click on the same item takes the pick back, and a click on
// another one completes the two and starts the matching time.
void CSearchPuzzleWidget::DoPressMainButton()
{
    if (_search_state != SEARCH_WAIT)
        return;
    const int hit = GetMouseOverItem();
    if (hit < 0)
        return;
    if (_first < 0) {
        Select(hit, _first_mark);
        PlayItemSelectSound();
        _first = hit;
    } else if (hit == _first) {
        if (_first_mark)
            _first_mark->Kill();
        _first = -1;
    } else {
        Select(hit, _second_mark);
        PlayItemSelectSound();
        _second = hit;
        StartMatching();
    }
}

void CSearchPuzzleWidget::DoAutoSolve()
{
    // A scatter without its pair (no layout) has nothing to select: the
    // puzzle is over all the same, and its finish reports the solution.
    if (_items.size() < 2) {
        _items.clear();
        _search_state = SEARCH_SOLVED;
        return;
    }
    // Jumps to the last stage, so that the increment in Judge ends the puzzle: with 3 stages
    // _stage becomes 2, then 3, which reaches _stages.
    _stage = _stages > 0 ? _stages - 1 : 0;
    // Items 0 and 1 are the pair, so picking them goes through the usual matching and Judge
    // accepts them.
    Select(0, _first_mark);
    _first = 0;
    Select(1, _second_mark);
    _second = 1;
    PlayItemSelectSound();
    StartMatching();
}

void CSearchPuzzleWidget::Judge()
{
    _match_timer.stop();
    if (_first_mark)
        _first_mark->Kill();
    if (_second_mark)
        _second_mark->Kill();
    // The pair is at 0 and 1, and the player may have clicked it in either order.
    const bool match = (_first == 0 && _second == 1) || (_first == 1 && _second == 0);
    _first = _second = -1;
    if (!match) {
        PlaySingle(_item_mismatch_sound);
        _search_state = SEARCH_WAIT;
        return;
    }
    PlayItemSolvedSound();
    StartItemsDisappearing();
    PlaySingle(_layout_disappearing_sound);
    ++_stage;
    if (_stage >= _stages) {
        // StartItemsDisappearing has already copied the items, so they go on fading from
        // _vanishing_items after this.
        _items.clear();
        _search_state = SEARCH_SOLVED;
        MarkPuzzleSolved();
        return;
    }
    _appear_timer.start();
    _appear_delay_ms = static_cast<unsigned>(_item_appear_delay * 1000.0f);
    _search_state = SEARCH_NEXT_STAGE;
}

bool CSearchPuzzleWidget::DoUpdate(float dt)
{
    if (_picture)
        _picture->Update(dt);
    for (Item& item : _items)
        item.Update(dt);
    for (Item& item : _vanishing_items)
        item.Update(dt);
    if (_first_mark)
        _first_mark->Update(dt);
    if (_second_mark)
        _second_mark->Update(dt);

    switch (_search_state) {
    case SEARCH_START:
        // Clicks count only once the widget is open.
        if (IsOpen())
            _search_state = SEARCH_WAIT;
        break;
    case SEARCH_MATCHING:
        if (_match_timer.is_running() && _match_timer.time() >= _match_time_ms)
            Judge();
        else
            quarn::frame_due::when(_match_timer, _match_time_ms);
        break;
    case SEARCH_NEXT_STAGE:
        // One state covers two phases, told apart by the timer: while it runs the new scatter is
        // still due, and once it is stopped both fades are awaited.
        if (_appear_timer.is_running()) {
            if (_appear_timer.time() >= _appear_delay_ms) {
                GenerateItems();
                StartItemsAppearing();
                _appear_timer.stop();
            } else {
                quarn::frame_due::when(_appear_timer, _appear_delay_ms);
            }
        } else if (IsAppearingFinished() && IsDisappearingFinished()) {
            _vanishing_items.clear();
            _search_state = SEARCH_WAIT;
        }
        break;
    case SEARCH_SOLVED:
        // The finish waits until the last items have faded. Moving on to SEARCH_DONE keeps it from
        // being started again in the next frame.
        if (IsDisappearingFinished()) {
            _vanishing_items.clear();
            _first_mark.reset();
            _second_mark.reset();
            StartPuzzleFinish();
            _search_state = SEARCH_DONE;
        }
        break;
    default:
        break;
    }
    return true;
}

// Later calls draw over earlier ones: the picture, the solved picture, the items, the vanishing
// items, then the marks on top.
void CSearchPuzzleWidget::DoRender()
{
    if (_picture)
        _picture->Render();
    if (SolvedPicture())
        SolvedPicture()->Render();
    for (Item& item : _items)
        item.Render();
    for (Item& item : _vanishing_items)
        item.Render();
    if (_first_mark)
        _first_mark->Render();
    if (_second_mark)
        _second_mark->Render();
}
