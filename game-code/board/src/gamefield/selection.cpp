/*
 * Draws the selection marker of the board as two optional sprites, one for a bottom pass and one
 * for a top pass. Each sprite is shared by the selected cell and the extra cells: it is moved to a
 * cell, rendered, then moved on. The index 0xFFFFFFFF stands for no selection and stops both
 * passes.
 */
#include "velmora/board/gamefield/selection.h"

#include "quarn/objects/sprite.h"
#include "quarn/objects/sprite_frame_animation.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_common.h"
#include "velmora/model/depots/game_data_level.h"

namespace {

std::shared_ptr<quarn::CSprite> MakeHighlight(const std::string& alias)
{
    // A null sprite is a valid result; the callers check for it and skip that highlight.
    if (alias.empty() || !quarn::engine::rm::sprite_cache.available())
        return {};
    auto sprite
        = std::make_shared<quarn::CSprite>(quarn::engine::rm::sprite_cache->Get(alias.c_str()), 0.0f, 0.0f);
    const quarn::core::vector2f hot_spot = sprite->GetHotSpot();
    // A hot spot of exactly 0, 0 is taken as not set; any other is kept.
    if (hot_spot.x == 0.0f && hot_spot.y == 0.0f && data::game::common.avail())
        sprite->SetHotSpot(
            { data::game::common->_cell_height / 2.0f, data::game::common->_cell_width / 2.0f });
    return sprite;
}

void Restart(const std::shared_ptr<quarn::CSprite>& sprite)
{
    if (!sprite)
        return;
    if (quarn::CSpriteFrameAnimation* animation = sprite->GetFrameAnimation())
        animation->Start();
}

} // namespace

CSelection::CSelection(const std::string& bottom_alias, const std::string& top_alias)
    : _bottom(MakeHighlight(bottom_alias))
    , _top(MakeHighlight(top_alias))
{
}

CSelection::~CSelection() = default;

void CSelection::SetSelectedCell(std::uint32_t cell)
{
    // Selecting the same cell again keeps its extra cells and lets the animation run on.
    if (cell == _cell)
        return;
    _extra_cells.clear();
    // On a level of 81 cells, 80 is the last index accepted; 81 clears the selection.
    if (data::game::level.avail() && cell < data::game::level->_cell_count) {
        Restart(_bottom);
        Restart(_top);
        _cell = cell;
    } else {
        _cell = 0xFFFFFFFFu;
    }
}

void CSelection::Update(float dt)
{
    if (_bottom)
        _bottom->Update(dt);
    if (_top)
        _top->Update(dt);
}

void CSelection::RenderAt(quarn::CSprite& sprite) const
{
    if (!data::game::level.avail())
        return;
    const CLevelDepot& level = *data::game::level;
    const quarn::core::point2<float> center = level.CellToScrCenter(_cell);
    sprite.Move(center.x, center.y);
    sprite.Render();
    for (const std::uint32_t extra : _extra_cells) {
        const quarn::core::point2<float> at = level.CellToScrCenter(extra);
        sprite.Move(at.x, at.y);
        sprite.Render();
    }
}

void CSelection::RenderBottomHighlight()
{
    if (_active && _cell != 0xFFFFFFFFu && _bottom)
        RenderAt(*_bottom);
}

void CSelection::RenderTopHighlight()
{
    if (_active && _cell != 0xFFFFFFFFu && _top)
        RenderAt(*_top);
}

// Later updates and render passes then do nothing, as they check the pointers.
void CSelection::Destroy()
{
    _bottom.reset();
    _top.reset();
    _active = false;
    _cell = 0xFFFFFFFFu;
}
