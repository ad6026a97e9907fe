/*
 * Cuts a picture into a grid of tiles, deals them so that none is at home, and lets the player
 * exchange two at a time. Slot i of _items stands for cell i, and its piece names the cell where
 * the tile belongs. Swap and DoAutoSolve only start movements and list the sprites in _moving;
 * DoUpdate then calls EndMovement, which updates the cells once the tiles have arrived. Borders
 * belong to the cells and stay, while pictures and wrong-place overlays travel.
 */
#include "velmora/scenes/shop/puzzles/move_puzzle_widget.h"

#include "quarn/core/random.h"
#include "quarn/kernel/mouse.h"
#include "quarn/objects/effect.h"
#include "quarn/objects/scale_value.h"
#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/systems/transform_effect.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/widgets/effects/transparency_effect.h"

#include <cmath>

namespace {

// GetAppropriateSprite returns a reference, so its empty answer needs an object that outlives the
// call.
const std::string k_no_alias;
// The movement of an auto-solve is this much slower than a swap.
constexpr float k_auto_solve_slowdown = 1.3f;

// Gives 0 for 0, so a path between equal points gets no sideways bend.
float Sign(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

} // namespace

void CMovePuzzleWidget::PuzzleItem::MoveTo(float x, float y)
{
    // The overlay is dropped once a tile is home, so empty pointers are normal here.
    for (const std::shared_ptr<quarn::CSprite>* sprite : { &picture, &wrong_place, &border }) {
        if (*sprite)
            (*sprite)->MoveTo(x, y);
    }
}

void CMovePuzzleWidget::PuzzleItem::Update(float dt)
{
    for (const std::shared_ptr<quarn::CSprite>* sprite : { &picture, &wrong_place, &border }) {
        if (*sprite)
            (*sprite)->Update(dt);
    }
}

void CMovePuzzleWidget::PuzzleItem::RenderWithoutBorder()
{
    picture->Render();
    if (wrong_place)
        wrong_place->Render();
}

void CMovePuzzleWidget::PuzzleItem::RenderBorder()
{
    border->Render();
}

CMovePuzzleWidget::CMovePuzzleWidget(const quarn::CXmlNode& node, IPuzzleListener* listener)
    : APuzzleWidget(node, listener)
{
    const quarn::CXmlNode sprites = node.SelectFirstNode("Sprites");
    LoadSpriteAliases(sprites, "WrongPlace", _wrong_place_sprites);
    LoadSpriteAliases(sprites, "Border", _border_sprites);
    LoadSpriteAliases(sprites, "Hover", _hover_sprites);
    LoadSpriteAliases(sprites, "Selected", _selected_sprites);
    const quarn::CXmlNode movement = node.SelectFirstNode("Movement");
    // Without a Movement node a default effect takes its place, so _movement can be cloned without
    // a check.
    _movement = movement.IsValid() ? std::make_shared<quarn::CTransformEffect>(movement)
                                   : std::make_shared<quarn::CTransformEffect>();
    _movement_offset = movement.GetAttrAsPointFloat("offset", quarn::core::point2<float> {});
    const quarn::CXmlNode solved = node.SelectFirstNode("SolvedEffect");
    _grating_disappear_time = solved.GetAttrAsFloat("grating_disappear_time", 0.0f);
    const quarn::CXmlNode emitter = solved.SelectFirstNode("Emitter");
    _vertical_emitter = emitter.GetAttrAsString("vertical", "");
    _ver_offset = emitter.GetAttrAsVectorFloat("ver_offset", quarn::core::vector2f {});
    _horizontal_emitter = emitter.GetAttrAsString("horizontal", "");
    _hor_offset = emitter.GetAttrAsVectorFloat("hor_offset", quarn::core::vector2f {});
    DesignModeInit(&node);
}

CMovePuzzleWidget::~CMovePuzzleWidget() = default;

std::string CMovePuzzleWidget::DesignModeGetDesc(const quarn::CXmlNode*) const
{
    return "move puzzle";
}

void CMovePuzzleWidget::LoadSpriteAliases(const quarn::CXmlNode& node, const char* child, SpriteMap& map)
{
    const quarn::CXmlNodeList list = node.SelectFirstNode(child).SelectNodes("Sprite");
    for (std::size_t i = 0; i < list.GetLength(); ++i) {
        const quarn::core::size2<int> parts = list[i].GetAttrAsSizeInt("parts", quarn::core::size2<int> {});
        // The first of a size counts.
        map.emplace(std::make_pair(parts.width, parts.height), list[i].GetAttrAsString("sprite", ""));
    }
}

// Looks for a sprite made for this grid size, then for the general one stored under 0 by 0, and
// gives an empty name if there is neither.
const std::string& CMovePuzzleWidget::GetAppropriateSprite(const SpriteMap& map) const
{
    auto found = map.find({ _columns, _rows });
    if (found == map.end())
        found = map.find({ 0, 0 });
    return found == map.end() ? k_no_alias : found->second;
}

// Cells are numbered row by row. In a grid of 3 columns, cell 4 is column 1, row 1; with cells 100
// wide and the left edge at 10, its centre is at x 160.
quarn::core::point2<float> CMovePuzzleWidget::CellCentre(int cell) const
{
    const int column = cell % _columns;
    const int row = cell / _columns;
    return { GetLeft() + (static_cast<float>(column) + 0.5f) * _cell_size.width,
        GetTop() + (static_cast<float>(row) + 0.5f) * _cell_size.height };
}

std::shared_ptr<quarn::CSprite> CMovePuzzleWidget::MakeCellSprite(const SpriteMap& map) const
{
    std::shared_ptr<quarn::CSprite> sprite = MakeSprite(GetAppropriateSprite(map), 0.0f, 0.0f);
    // The hot spot goes to the middle because cell sprites are placed by the centre of their cell.
    sprite->SetHotSpot({ sprite->GetBaseWidth() / 2.0f, sprite->GetBaseHeight() / 2.0f });
    sprite->Resize(_cell_size.width, _cell_size.height);
    return sprite;
}

// Deals the tiles and builds their sprites. The cell size has to be known before any call to
// CellCentre or MakeCellSprite, as both depend on it.
void CMovePuzzleWidget::DoInit(const PuzzleDesc& desc)
{
    _columns = desc.parts.width;
    _rows = desc.parts.height;
    // The epochs data refuses such grids; a deal needs another cell to draw.
    if (_columns < 1 || _rows < 1 || _columns * _rows < 2) {
        _columns = 2;
        _rows = 1;
    }
    const int count = _columns * _rows;
    _selected_cell = -1;
    _hover_shown = false;
    _moving.clear();
    _items.clear();
    _items.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        _items[static_cast<std::size_t>(i)].piece = i;
    // One pass leaves no tile at home. A tile found at home is exchanged with another cell: the
    // other cell receives piece i, which is not its own, and cell i receives a piece that is not
    // i. Cells settled earlier stay wrong even if they are drawn again.
    for (int i = 0; i < count; ++i) {
        if (_items[static_cast<std::size_t>(i)].piece != i)
            continue;
        // Draws among the other cells only: with 4 cells and i at 2, the draws 0, 1, 2 become 0,
        // 1, 3.
        int other = quarn::core::random_int(0, count - 2);
        if (other >= i)
            ++other;
        std::swap(_items[static_cast<std::size_t>(i)].piece, _items[static_cast<std::size_t>(other)].piece);
    }

    // This sprite serves only to measure the picture before it is divided.
    std::shared_ptr<quarn::CSprite> whole = MakeSprite(desc.sprite, 0.0f, 0.0f);
    const quarn::core::rect2<float> rect = whole->GetTexRect();
    _cell_size = { (rect.right - rect.left) / static_cast<float>(_columns),
        (rect.bottom - rect.top) / static_cast<float>(_rows) };
    for (int i = 0; i < count; ++i) {
        PuzzleItem& item = _items[static_cast<std::size_t>(i)];
        // The image comes from the piece number and the position from the cell. In 3 columns,
        // piece 4 is cut from column 1, row 1, wherever it was dealt.
        const int column = item.piece % _columns;
        const int row = item.piece / _columns;
        item.picture = MakeSprite(desc.sprite, 0.0f, 0.0f);
        const float left = rect.left + static_cast<float>(column) * _cell_size.width;
        const float top = rect.top + static_cast<float>(row) * _cell_size.height;
        item.picture->SetTexRect({ left, top, left + _cell_size.width, top + _cell_size.height });
        item.picture->SetBaseSize(_cell_size.width, _cell_size.height, true);
        item.picture->SetHotSpot({ _cell_size.width / 2.0f, _cell_size.height / 2.0f });
        item.wrong_place = MakeCellSprite(_wrong_place_sprites);
        item.border = MakeCellSprite(_border_sprites);
        const quarn::core::point2<float> centre = CellCentre(i);
        item.MoveTo(centre.x, centre.y);
    }
    _hover_frame = MakeCellSprite(_hover_sprites);
    _selected_frame = MakeCellSprite(_selected_sprites);
    SetSize(rect.right - rect.left, rect.bottom - rect.top);
}

// Finds the cell for a point, or -1 if there is none. Before the first deal there are no items, so
// the answer is -1 as well.
int CMovePuzzleWidget::CellAt(float x, float y) const
{
    if (_items.empty() || !(_cell_size.width > 0.0f) || !(_cell_size.height > 0.0f))
        return -1;
    const float column = std::trunc((x - std::trunc(GetLeft())) / _cell_size.width);
    const float row = std::trunc((y - std::trunc(GetTop())) / _cell_size.height);
    // The range is tested on the floats, before the casts, so huge values are never converted to
    // int. Written as a negation, the test also turns away NaN.
    if (!(column >= 0.0f && row >= 0.0f && column < static_cast<float>(_columns)
            && row < static_cast<float>(_rows)))
        return -1;
    return static_cast<int>(column) + static_cast<int>(row) * _columns;
}

int CMovePuzzleWidget::CellUnderPointer() const
{
    if (!quarn::kernel::mouse.available())
        return -1;
    return CellAt(static_cast<float>(quarn::kernel::mouse->GetPosX()),
        static_cast<float>(quarn::kernel::mouse->GetPosY()));
}

// True for an empty grid too.
bool CMovePuzzleWidget::AllHome() const
{
    for (std::size_t i = 0; i < _items.size(); ++i) {
        if (_items[i].piece != static_cast<int>(i))
            return false;
    }
    return true;
}

void CMovePuzzleWidget::DoPressMainButton()
{
    const int cell = CellUnderPointer();
    if (cell < 0 || DoIsMoving())
        return;
    // Pressing the selected tile again, or a tile already at home, cancels the selection. A home
    // tile therefore never becomes half of a swap.
    if (cell == _selected_cell || IsHome(cell)) {
        _selected_cell = -1;
    } else if (_selected_cell < 0) {
        _selected_cell = cell;
        const quarn::core::point2<float> centre = CellCentre(cell);
        _selected_frame->MoveTo(centre.x, centre.y);
        PlayItemSelectSound();
    } else {
        Swap(cell, _selected_cell);
    }
}

// Allows a drag as well as two clicks: the press selects one tile and the release over another
// swaps them. Releasing over the selected tile keeps it selected for a second click. After a swap
// begun by the press, the selection is already gone, so the release does not start another.
void CMovePuzzleWidget::DoReleaseMainButton()
{
    const int cell = CellUnderPointer();
    if (cell < 0 || DoIsMoving())
        return;
    if (!IsHome(cell) && _selected_cell >= 0 && cell != _selected_cell)
        Swap(cell, _selected_cell);
}

void CMovePuzzleWidget::DoPressOtherButton()
{
    _selected_cell = -1;
}

// Shows the hover frame over tiles that are still misplaced. It is hidden first, so leaving the
// grid or reaching a home tile clears it.
void CMovePuzzleWidget::DoMoveMouse(const quarn::core::point2<float>& position, const quarn::core::vector2f&)
{
    if (IsAutoSolved())
        return;
    _hover_shown = false;
    const int cell = CellAt(std::trunc(position.x), std::trunc(position.y));
    if (cell >= 0 && !IsHome(cell)) {
        const quarn::core::point2<float> centre = CellCentre(cell);
        _hover_frame->MoveTo(centre.x, centre.y);
        _hover_shown = true;
    }
}

void CMovePuzzleWidget::DoLeaveMouse()
{
    _hover_shown = false;
}

// Refreshes the hover frame when the tiles change under a pointer that does not move.
void CMovePuzzleWidget::HighlightPuzzleUnderMouse()
{
    if (quarn::kernel::mouse.available())
        DoMoveMouse(quarn::kernel::mouse->GetPos(), quarn::core::vector2f {});
}

// Bends the path so that two tiles changing places do not run through each other. The sign depends
// on direction: between y 50 and 250 at x 100, with an offset of 30, the tile going down passes x
// 70 and the one going up x 130.
quarn::core::point2<float> CMovePuzzleWidget::GetMidPoint(
    const quarn::core::point2<float>& a, const quarn::core::point2<float>& b) const
{
    if (a.x == b.x)
        return { a.x + Sign(a.y - b.y) * _movement_offset.x, (a.y + b.y) / 2.0f };
    if (a.y == b.y)
        return { (a.x + b.x) / 2.0f, a.y + Sign(a.x - b.x) * _movement_offset.y };
    // On a slanted path each tile keeps to its starting column until half height: from 100, 50 to
    // 300, 250 the middle point is 100, 150, and on the way back 300, 150.
    return { a.x, (a.y + b.y) / 2.0f };
}

std::shared_ptr<quarn::CTransformEffect> CMovePuzzleWidget::MovementAlong(
    const quarn::core::point2<float>& from, const quarn::core::point2<float>& to) const
{
    // Each tile gets its own clone, so setting a path or duration leaves the configured movement
    // as it was.
    auto effect = std::static_pointer_cast<quarn::CTransformEffect>(_movement->Clone());
    effect->SetPath(quarn::effect_change_absolute, { from, GetMidPoint(from, to), to }, false);
    return effect;
}

void CMovePuzzleWidget::MovePuzzle(int cell, const std::shared_ptr<quarn::CTransformEffect>& effect)
{
    PuzzleItem& item = _items[static_cast<std::size_t>(cell)];
    item.picture->AttachEffect(effect);
    item.picture->Execute(quarn::AGfxObject::all_slots, &quarn::AEffect::Play);
    // The order matters: EndMovement takes the entry before an overlay as the tile that it
    // follows.
    _moving.push_back(item.picture);
    _moving.push_back(item.wrong_place);
}

// Starts the exchange of two different misplaced cells. The items themselves are exchanged by
// EndMovement, so until then both cells still hold their old pieces.
void CMovePuzzleWidget::Swap(int i, int j)
{
    const quarn::CSprite& first = *_items[static_cast<std::size_t>(i)].picture;
    const quarn::CSprite& second = *_items[static_cast<std::size_t>(j)].picture;
    // Both positions are read before either tile is given its movement.
    const quarn::core::point2<float> at_i { first.GetX(), first.GetY() };
    const quarn::core::point2<float> at_j { second.GetX(), second.GetY() };
    MovePuzzle(i, MovementAlong(at_i, at_j));
    MovePuzzle(j, MovementAlong(at_j, at_i));
    _selected_cell = -1;
    _swap_first = i;
    _swap_second = j;
    HighlightPuzzleUnderMouse();
    PlayItemMoveSound();

    // If all other cells are home, these two can only hold each other's pieces, so this swap
    // solves the puzzle. It is marked now, while the finish waits for the tiles to arrive.
    for (int cell = 0; cell < static_cast<int>(_items.size()); ++cell) {
        if (cell != i && cell != j && !IsHome(cell))
            return;
    }
    MarkPuzzleSolved();
}

bool CMovePuzzleWidget::DoUpdate(float dt)
{
    for (PuzzleItem& item : _items)
        item.Update(dt);
    if (_hover_shown)
        _hover_frame->Update(dt);
    if (_selected_cell >= 0)
        _selected_frame->Update(dt);
    // Runs after the items were updated, so the overlays follow this frame's tile positions.
    // EndMovement reads the front of the list and needs it not to be empty.
    if (!_moving.empty())
        EndMovement();
    return true;
}

void CMovePuzzleWidget::EndMovement()
{
    // The overlays follow their tiles.
    for (std::size_t k = 1; k < _moving.size(); ++k) {
        quarn::CSprite* overlay = _moving[k].get();
        const quarn::CSprite* tile = _moving[k - 1].get();
        // The loop steps through tiles and overlays alike. A tile with its movement still attached
        // is passed over here, so it is not dragged to the overlay listed before it.
        if (!overlay || !tile || overlay->GetAttachedEffects() != 0)
            continue;
        overlay->MoveTo(tile->GetX(), tile->GetY());
        overlay->Resize(tile->GetWidth() * quarn::ScaleFactor(tile->GetScaleX()),
            tile->GetHeight() * quarn::ScaleFactor(tile->GetScaleY()));
    }
    // The first tile speaks for all: the movements in one batch are clones of the same effect with
    // the same duration.
    if (_moving.front()->GetPlayingEffects() != 0)
        return;

    if (!IsAutoSolved()) {
        PuzzleItem& first = _items[static_cast<std::size_t>(_swap_first)];
        PuzzleItem& second = _items[static_cast<std::size_t>(_swap_second)];
        // Makes each slot describe what now stands on its cell. The border is left out because it
        // belongs to the cell.
        std::swap(first.picture, second.picture);
        std::swap(first.wrong_place, second.wrong_place);
        std::swap(first.piece, second.piece);
        for (const int cell : { _swap_first, _swap_second }) {
            PuzzleItem& item = _items[static_cast<std::size_t>(cell)];
            // The effect is removed first, then the tile is set exactly on the centre of its cell.
            item.picture->DetachEffects(false);
            const quarn::core::point2<float> centre = CellCentre(cell);
            item.picture->MoveTo(centre.x, centre.y);
            if (item.wrong_place)
                item.wrong_place->MoveTo(centre.x, centre.y);
            if (IsHome(cell)) {
                item.wrong_place.reset();
                PlayItemSolvedSound();
            }
        }
    } else {
        // After an auto-solve the slots are only declared home. The pictures stay in their old
        // slots although they now stand on other cells.
        for (std::size_t i = 0; i < _items.size(); ++i) {
            _items[i].piece = static_cast<int>(i);
            _items[i].wrong_place.reset();
        }
        PlayItemSolvedSound();
    }

    if (AllHome()) {
        for (PuzzleItem& item : _items) {
            item.border->AttachEffect(
                std::make_shared<CTransparencyEffect>(0.0f, _grating_disappear_time, 0.0f, 1.0f, true, true));
        }
        // Emitters go on the inner grid lines only: 3 columns have 2 vertical lines, at 1 and 2
        // cell widths from the left edge.
        for (int column = 1; column < _columns; ++column) {
            AddEmitter(_vertical_emitter,
                GetLeft() + static_cast<float>(column) * _cell_size.width + _ver_offset.x,
                GetTop() + _ver_offset.y, 0.0f);
        }
        for (int row = 1; row < _rows; ++row) {
            AddEmitter(_horizontal_emitter, GetLeft() + _hor_offset.x,
                GetTop() + static_cast<float>(row) * _cell_size.height + _hor_offset.y, 0.0f);
        }
        StartPuzzleFinish();
    }
    // Tiles have just come home or changed cells, so the hover frame may no longer fit.
    HighlightPuzzleUnderMouse();
    // Emptying the list ends the movement: DoUpdate stops calling this method and DoRender stops
    // drawing these sprites on top.
    _moving.clear();
}

// Sends all misplaced tiles home at once, without pairing them. EndMovement settles them together
// when the first has arrived.
void CMovePuzzleWidget::DoAutoSolve()
{
    _hover_shown = false;
    _selected_cell = -1;
    for (int cell = 0; cell < static_cast<int>(_items.size()); ++cell) {
        if (IsHome(cell))
            continue;
        const quarn::CSprite& from = *_items[static_cast<std::size_t>(cell)].picture;
        // The piece number is the tile's home cell, so the picture now standing there gives the
        // target position.
        const quarn::CSprite& to
            = *_items[static_cast<std::size_t>(_items[static_cast<std::size_t>(cell)].piece)].picture;
        std::shared_ptr<quarn::CTransformEffect> effect
            = MovementAlong({ from.GetX(), from.GetY() }, { to.GetX(), to.GetY() });
        // Changes the clone alone: a duration of 0.5 becomes 0.65 here, and ordinary swaps keep
        // theirs.
        effect->SetDuration(effect->GetDuration() * k_auto_solve_slowdown);
        MovePuzzle(cell, effect);
    }
    PlayItemMoveSound();
}

bool CMovePuzzleWidget::DoIsFinishAnimationPlaying() const
{
    if (_items.empty())
        return false;
    // The borders are made from the same sprite name, so the first one answers for the rest. A
    // border without a frame animation means there is nothing to wait for.
    const quarn::CSpriteFrameAnimation* animation = _items.front().border->GetFrameAnimation();
    return animation && animation->IsPlaying() && !animation->IsPaused();
}

// Starts a transparency effect on the tiles that lasts as long as AppearDuration gives.
void CMovePuzzleWidget::DoOnSolvedStartTimerEnd()
{
    for (PuzzleItem& item : _items) {
        item.picture->AttachEffect(
            std::make_shared<CTransparencyEffect>(0.0f, AppearDuration(), 0.0f, 1.0f, true, true));
    }
}

// Draws from back to front: tiles, solved picture, the two frames, then the borders. Moving tiles
// are drawn once more at the end, so that they pass above the borders and the resting tiles.
void CMovePuzzleWidget::DoRender()
{
    for (PuzzleItem& item : _items)
        item.RenderWithoutBorder();
    if (SolvedPicture())
        SolvedPicture()->Render();
    if (_hover_shown)
        _hover_frame->Render();
    if (_selected_cell >= 0)
        _selected_frame->Render();
    for (PuzzleItem& item : _items)
        item.RenderBorder();
    for (const std::shared_ptr<quarn::CSprite>& sprite : _moving) {
        if (sprite)
            sprite->Render();
    }
}
