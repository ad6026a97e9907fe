/*
 * Runs a jigsaw whose loose pieces are dragged, and in some puzzles turned, until they snap into
 * place. The order of _items carries the state: placed pieces lead, later items are drawn on top,
 * and a held piece is moved to the end, where the other methods find it with back(). A press picks
 * a piece up, mouse movement carries it, and a release either turns it or tries to place it
 * through PutItem. DoUpdate completes what the effects began: it retries pieces whose turn has
 * ended, fires emitters and starts the finish.
 */
#include "velmora/scenes/shop/puzzles/jigsaw_puzzle_widget.h"

#include "quarn/core/random.h"
#include "quarn/core/strings.h"
#include "quarn/kernel/graphics.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/kernel/mouse.h"
#include "quarn/kernel/texture.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"
#include "quarn/xml/xml_node.h"
#include "velmora/scenes/shop/puzzles/rotate_effect.h"
#include "velmora/widgets/effects/offset_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr std::uint32_t k_hit_threshold = 3;
// Pixels at least this opaque belong to the piece's silhouette.
constexpr std::uint32_t k_silhouette_above = 0x02FFFFFFu;
// An auto-solve puts every piece whatever its distance.
constexpr float k_any_distance = 1000000.0f;
// A turned piece comes upright a little before the glides end.
constexpr float k_auto_turn_share = 0.9f;

// Takes the longer of the two axis distances, each cut to whole pixels first: offsets of 3.9 and
// -7.2 give 7.
int WholeDistance(const quarn::CSprite& sprite, const quarn::core::point2<float>& dest)
{
    return std::max(std::abs(static_cast<int>(sprite.GetX() - dest.x)),
        std::abs(static_cast<int>(sprite.GetY() - dest.y)));
}

} // namespace

void CJigsawPuzzleWidget::Item::Update(float dt)
{
    const bool had_effects = sprite->GetAttachedEffects() != 0;
    sprite->Update(dt);
    // A quarter turn from 270 ends at 360, while Put accepts only an angle of exactly 0. The full
    // turn is folded back to 0 in the same update that sees the last effect go.
    if (had_effects && sprite->GetAttachedEffects() == 0 && sprite->GetAngle() == 360.0f)
        sprite->Rotate(0.0f);
}

void CJigsawPuzzleWidget::Item::Render()
{
    sprite->Render();
}

// Fixes the piece in its place if it is near enough. With upright_only, a turned piece is refused
// before its effects are touched, so a turn in progress runs on and DoUpdate can try again at its
// end. A refusal for distance comes after the effects were detached.
bool CJigsawPuzzleWidget::Item::Put(float tolerance, bool upright_only)
{
    if (upright_only && sprite->GetAngle() != 0.0f)
        return false;
    sprite->DetachEffects(false);
    // The tolerance is tested on each axis by itself: with 10, offsets of 9 and 9 pass, while 11
    // and 0 fail.
    if (std::fabs(sprite->GetX() - dest.x) > tolerance || std::fabs(sprite->GetY() - dest.y) > tolerance)
        return false;
    sprite->MoveTo(dest.x, dest.y);
    placed = true;
    return true;
}

CJigsawPuzzleWidget::CJigsawPuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener)
    : APuzzleWidget(node, listener)
{
    _dest_pos = node.GetAttrAsPointFloat("dest_pos", quarn::core::point2<float> {});
    _match_offset = node.GetAttrAsFloat("match_offset", 0.0f);
    _move_to_place_speed = node.GetAttrAsFloat("move_to_place_speed", 0.0f);
    _selected_color = static_cast<std::uint32_t>(node.GetAttrAsHex("selected_color", 0));
    _rotation_time = node.GetAttrAsFloat("rotation_time", 0.1f);
    _info_page_rotate = node.GetAttrAsString("info_page_rotate", "");
    _board_sprite = node.GetAttrAsString("board", "");
    DesignModeInit(&node);
}

CJigsawPuzzleWidget::~CJigsawPuzzleWidget() = default;

std::string CJigsawPuzzleWidget::DesignModeGetDesc(const quarn::CXmlNode*) const
{
    return "jigsaw puzzle";
}

// Searches from the end of the list, so the piece drawn on top answers. The coordinates are those
// of its hot spot relative to the picture's corner.
std::string CJigsawPuzzleWidget::DesignModeGetState() const
{
    if (!quarn::kernel::mouse.available())
        return {};
    const quarn::core::point2<float> at = quarn::kernel::mouse->GetPos();
    for (std::size_t i = _items.size(); i-- > 0;) {
        const Item& item = _items[i];
        if (item.sprite->Contains(at.x, at.y, k_hit_threshold)) {
            return quarn::core::make_str("selected_item %d: (%d, %d)", item.index,
                static_cast<int>(item.sprite->GetX() - _dest_pos.x),
                static_cast<int>(item.sprite->GetY() - _dest_pos.y));
        }
    }
    return {};
}

std::string CJigsawPuzzleWidget::GetInfoPageId() const
{
    return Desc().jigsaw_rotation ? _info_page_rotate : APuzzleWidget::GetInfoPageId();
}

quarn::core::vector2f CJigsawPuzzleWidget::GetSolvedPictureOffset() const
{
    // Turns the picture's position into an offset from the widget's own corner.
    return { _dest_pos.x - GetLeft(), _dest_pos.y - GetTop() };
}

// Rebuilds the pieces and drops any drag, because a held piece is known only as the last item of
// the list being replaced.
void CJigsawPuzzleWidget::DoInit(const PuzzleDesc& desc)
{
    _items.clear();
    _items.resize(desc.jigsaw_items.size());
    for (std::size_t i = 0; i < _items.size(); ++i) {
        const PuzzleDesc::JigsawItemDesc& piece = desc.jigsaw_items[i];
        Item& item = _items[i];
        // Slots change whenever a piece is picked up or placed, so the index keeps the way back to
        // the piece's entry in the description.
        item.index = static_cast<int>(i);
        item.placed = false;
        item.sprite = MakeSprite(piece.sprite, 0.0f, 0.0f);
        const quarn::core::vector2f hot = item.sprite->GetHotSpot();
        // A sprite is positioned by its hot spot, while the description gives corners. With the
        // picture at 100, the piece at 40 and a hot spot of 25, the target is 165.
        item.dest = { _dest_pos.x + piece.dest_pos.x + hot.x, _dest_pos.y + piece.dest_pos.y + hot.y };
        item.sprite->MoveTo(
            _dest_pos.x + piece.initial_pos.x + hot.x, _dest_pos.y + piece.initial_pos.y + hot.y);
    }
    // Pieces that start in place lead the drawing order; only the others are turned.
    std::size_t placed = 0;
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].Put(_match_offset, true)) {
            // Moves slot i to the end of the placed block and shifts the loose pieces up by one: A
            // placed, then B, C, D becomes A, D, B, C. Slots after i stay put, so the loop misses
            // none.
            std::rotate(_items.begin() + static_cast<std::ptrdiff_t>(placed),
                _items.begin() + static_cast<std::ptrdiff_t>(i),
                _items.begin() + static_cast<std::ptrdiff_t>(i + 1));
            ++placed;
        } else if (desc.jigsaw_rotation) {
            // A draw of 0 leaves the piece upright, so it needs no turn.
            _items[i].sprite->Rotate(static_cast<float>(quarn::core::random_int(0, 3) * 90));
        }
    }
    _dragging = false;
    _selected_sprite.reset();
    // Without the picture's place in view a person cannot tell where a piece goes.
    _board = _board_sprite.empty() ? nullptr : MakeSprite(_board_sprite, _dest_pos.x, _dest_pos.y);

    // This sprite is loaded only to measure the solved picture and is dropped at the end of the
    // method.
    std::shared_ptr<quarn::CSprite> solved = MakeSprite(desc.solved_sprite, 0.0f, 0.0f);
    const quarn::core::rect2<float> rect = solved->GetTexRect();
    const float width = rect.right - rect.left;
    const float height = rect.bottom - rect.top;
    _active_area = { _dest_pos.x - desc.active_area_offset.x, _dest_pos.y - desc.active_area_offset.y,
        _dest_pos.x + width + desc.active_area_offset.x, _dest_pos.y + height + desc.active_area_offset.y };
}

// Gives the length of the leading run of placed pieces, which is the slot where the next placed
// piece belongs. It equals the list size when all are placed.
std::size_t CJigsawPuzzleWidget::FirstFree() const
{
    std::size_t first = 0;
    while (first < _items.size() && _items[first].placed)
        ++first;
    return first;
}

void CJigsawPuzzleWidget::DoPressMainButton()
{
    if (_dragging || !quarn::kernel::mouse.available())
        return;
    const quarn::core::point2<float> at = quarn::kernel::mouse->GetPos();
    // Going backwards lets the topmost loose piece win where several overlap.
    for (std::size_t i = _items.size(); i-- > 0;) {
        Item& item = _items[i];
        if (item.placed || !item.sprite->Contains(at.x, at.y, k_hit_threshold))
            continue;
        _dragging = true;
        // Lifts the piece to the end of the list, so it is drawn above the others and back() means
        // the held piece until the release.
        std::rotate(_items.begin() + static_cast<std::ptrdiff_t>(i),
            _items.begin() + static_cast<std::ptrdiff_t>(i + 1), _items.end());
        const quarn::CSprite& held = *_items.back().sprite;
        _grab_offset = { held.GetX() - at.x, held.GetY() - at.y };
        GenerateSelectedSprite(held);
        SetItemUnderMousePos();
        // A drop leaves the stopwatch running: each press times its own tap.
        _press_timer.restart();
        _tap_time_ms = 350;
        // Cleared after SetItemUnderMousePos, which may already have set it by pulling the piece
        // into the active area. That correction must not spoil a tap.
        _moved = false;
        PlayItemSelectSound();
        return;
    }
}

// Builds the highlight for the held piece: a copy whose visible pixels are all painted in the
// selected colour. If either texture cannot be locked, the copy is simply tinted instead.
void CJigsawPuzzleWidget::GenerateSelectedSprite(const quarn::CSprite& piece)
{
    _selected_sprite = std::make_shared<quarn::CSprite>(piece);
    _selected_sprite->DetachEffects(true);
    const quarn::texture_handle& source = piece.GetTexture();
    const std::uint32_t* pixels = source ? source->Lock(true, 0, 0, 0, 0) : nullptr;
    if (!pixels) {
        _selected_sprite->SetColor(_selected_color);
        return;
    }
    const int width = source->GetWidth();
    const int height = source->GetHeight();
    quarn::texture_handle shape = quarn::kernel::graphics.available()
        ? quarn::kernel::graphics->CreateTexture(width, height)
        : nullptr;
    std::uint32_t* out = shape ? shape->Lock(false, 0, 0, 0, 0) : nullptr;
    if (!out) {
        // The source is locked by now, so this early exit has to release it too.
        source->Unlock();
        _selected_sprite->SetColor(_selected_color);
        return;
    }
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The whole pixel is compared as one number with opacity in the top byte: 0x03000000 passes
    // whatever its colour, 0x02FFFFFF does not.
    for (std::size_t k = 0; k < count; ++k)
        out[k] = pixels[k] > k_silhouette_above ? _selected_color : 0u;
    shape->Unlock();
    source->Unlock();
    _selected_sprite->SetTexture(shape);
}

// Keeps the held piece at the distance from the pointer at which it was grabbed: grabbed at 300
// while standing at 290, it goes to 330 when the pointer reaches 340. The highlight is moved along
// with it.
void CJigsawPuzzleWidget::SetItemUnderMousePos()
{
    if (!_dragging || _items.empty() || !quarn::kernel::mouse.available())
        return;
    const quarn::core::point2<float> at = quarn::kernel::mouse->GetPos();
    // The limits apply to the piece's position, not to its edges. The clamp needs left and top to
    // be no greater than right and bottom.
    const float x = std::clamp(at.x + _grab_offset.x, _active_area.left, _active_area.right);
    const float y = std::clamp(at.y + _grab_offset.y, _active_area.top, _active_area.bottom);
    quarn::CSprite& held = *_items.back().sprite;
    // Without a real change of position _moved stays false, so a press with a still pointer can
    // count as a tap.
    if (held.GetX() == x && held.GetY() == y)
        return;
    _moved = true;
    held.MoveTo(x, y);
    if (_selected_sprite)
        _selected_sprite->MoveTo(x, y);
}

void CJigsawPuzzleWidget::DoMoveMouse(const quarn::core::point2<float>&, const quarn::core::vector2f&)
{
    SetItemUnderMousePos();
}

void CJigsawPuzzleWidget::RotateItemUnderMouse()
{
    if (!Desc().jigsaw_rotation || !_dragging || _items.empty())
        return;
    // Marks the press as used even if the turn is refused below, so the release that follows drops
    // the piece rather than turning it once more.
    _moved = true;
    quarn::CSprite& held = *_items.back().sprite;
    // A second turn started midway would begin at an angle such as 40 and end at 130, leaving the
    // piece off the quarter positions.
    if (held.GetAttachedEffects() != 0)
        return;
    held.AttachEffect(std::make_shared<CRotateEffect>(
        _rotation_time, held.GetAngle(), held.GetAngle() + 90.0f, true, true));
}

void CJigsawPuzzleWidget::DoPressOtherButton()
{
    if (_dragging)
        RotateItemUnderMouse();
}

void CJigsawPuzzleWidget::DoReleaseMainButton()
{
    if (!_dragging)
        return;
    // A short press without movement is a tap and turns the piece. _dragging must still be set
    // here, because RotateItemUnderMouse does nothing otherwise.
    if (_press_timer.is_running() && _press_timer.time() < _tap_time_ms && !_moved
        && Desc().jigsaw_rotation) {
        RotateItemUnderMouse();
        _press_timer.stop();
        _dragging = false;
        return;
    }
    PutItem(_items.size() - 1);
    _selected_sprite.reset();
    _dragging = false;
}

// Tries to snap piece i. On success it glides in, joins the placed block and may complete the
// puzzle; on refusal it stays where it is.
void CJigsawPuzzleWidget::PutItem(std::size_t i)
{
    Item& item = _items[i];
    // Read before Put, which moves the sprite to its target.
    const quarn::core::point2<float> from { item.sprite->GetX(), item.sprite->GetY() };
    if (!item.Put(_match_offset, true))
        return;
    // The sprite already stands on its target; the effect shifts it back and lets the shift shrink
    // to nothing. Dropped at 103, 98 with the target at 100, 100, it starts with a shift of 3, -2.
    item.sprite->AttachEffect(std::make_shared<COffsetEffect>(_move_to_place_speed,
        quarn::core::point2<float> { from.x - item.dest.x, from.y - item.dest.y },
        quarn::core::point2<float> {}, true, true));
    const std::size_t first_free = FirstFree();
    // The piece joins the placed ones, after them in the drawing order.
    if (first_free < i) {
        std::rotate(_items.begin() + static_cast<std::ptrdiff_t>(first_free),
            _items.begin() + static_cast<std::ptrdiff_t>(i),
            _items.begin() + static_cast<std::ptrdiff_t>(i + 1));
    }
    PlayItemSolvedSound();
    if (std::all_of(_items.begin(), _items.end(), [](const Item& piece) { return piece.placed; }))
        MarkPuzzleSolved();
}

// Being placed is not enough: the glides must have ended and the emitters died down before the
// finish may start.
bool CJigsawPuzzleWidget::IsPuzzleSolved() const
{
    return std::all_of(_items.begin(), _items.end(), [](const Item& item) {
        return item.placed && item.sprite->GetAttachedEffects() == 0;
    }) && !IsAnyEmitterActive();
}

bool CJigsawPuzzleWidget::DoUpdate(float dt)
{
    if (_dragging && quarn::kernel::keyboard.available()
        && quarn::kernel::keyboard->IsPressed(quarn::key::space))
        RotateItemUnderMouse();

    // PutItem may reorder the list inside this loop, but it only moves slot i forward among slots
    // already updated, so no piece is skipped or updated twice.
    for (std::size_t i = 0; i < _items.size(); ++i) {
        Item& item = _items[i];
        const bool had_effects = item.sprite->GetAttachedEffects() != 0;
        item.Update(dt);
        if (!had_effects || item.sprite->GetAttachedEffects() != 0)
            continue;
        // The glide of a placed piece has just ended. Subtracting the hot spot and adding half the
        // size puts the emitter at the centre of the piece.
        if (item.placed) {
            const PuzzleDesc::JigsawItemDesc& piece
                = Desc().jigsaw_items[static_cast<std::size_t>(item.index)];
            const quarn::core::vector2f hot = item.sprite->GetHotSpot();
            AddEmitter(piece.emitter,
                item.sprite->GetX() - hot.x + item.sprite->GetWidth() / 2.0f + piece.emitter_offset.x,
                item.sprite->GetY() - hot.y + item.sprite->GetHeight() / 2.0f + piece.emitter_offset.y, 0.0f);
        } else if (!(_dragging && i + 1 == _items.size())) {
            // A piece whose turn just ended snaps when it is upright and close enough.
            PutItem(i);
        }
    }

    const State state = GetState();
    if (state != STATE_NONE && state != STATE_FINISHING && state != STATE_FINISHED && IsPuzzleSolved())
        StartPuzzleFinish();

    if (_dragging && _selected_sprite) {
        // Copied after the pieces were updated, so the highlight has the angle of this frame.
        _selected_sprite->Rotate(_items.back().sprite->GetAngle());
        _selected_sprite->Update(dt);
    }
    return true;
}

// Sends all loose pieces home over one shared time, set by the farthest. With 200 pixels at speed
// 400 the time is 0.5, and a piece 50 pixels away gets speed 100.
void CJigsawPuzzleWidget::DoAutoSolve()
{
    _dragging = false;
    _selected_sprite.reset();
    int longest = 0;
    for (const Item& item : _items) {
        if (!item.placed)
            longest = std::max(longest, WholeDistance(*item.sprite, item.dest));
    }
    // Every piece within a pixel of its place, or no glide speed: the pieces
    // land at once rather than over a time of zero divided by zero.
    const float time = longest > 0 && _move_to_place_speed > 0.0f
        ? static_cast<float>(longest) / _move_to_place_speed
        : 0.0f;
    for (Item& item : _items) {
        if (item.placed)
            continue;
        // Position, angle and distance are all taken before Put, which moves the sprite and
        // detaches its effects.
        const quarn::core::point2<float> from { item.sprite->GetX(), item.sprite->GetY() };
        const float angle = item.sprite->GetAngle();
        const int distance = WholeDistance(*item.sprite, item.dest);
        item.Put(k_any_distance, false);
        const float speed = time > 0.0f ? static_cast<float>(distance) / time : 0.0f;
        item.sprite->AttachEffect(std::make_shared<COffsetEffect>(speed,
            quarn::core::point2<float> { from.x - item.dest.x, from.y - item.dest.y },
            quarn::core::point2<float> {}, true, true));
        // Turns on to 360 rather than back to 0; Item::Update then folds the angle to 0.
        if (angle != 0.0f)
            item.sprite->AttachEffect(
                std::make_shared<CRotateEffect>(k_auto_turn_share * time, angle, 360.0f, true, true));
    }
    PlayItemSolvedSound();
}

void CJigsawPuzzleWidget::DoRender()
{
    if (_board)
        _board->Render();
    for (Item& item : _items)
        item.Render();
    if (SolvedPicture())
        SolvedPicture()->Render();
    // The highlight comes last, above the pieces and the solved picture.
    if (_dragging && _selected_sprite)
        _selected_sprite->Render();
}
