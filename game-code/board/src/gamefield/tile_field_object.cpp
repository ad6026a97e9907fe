/*
 * Looks up a tile's description by type and state in the tiles view, or returns the shared empty
 * description while that view is unavailable.
 */
#include "velmora/board/gamefield/tile_field_object.h"

#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_views.h"

const FieldObjectDesc& CTileFieldObject::DoGetDesc(std::uint32_t type, FieldObjectState state) const
{
    if (!data::game::tiles_view.avail())
        return CFieldObjectsDepot::EmptyObjectDesc;
    return data::game::tiles_view->GetFieldObject(type, state);
}
