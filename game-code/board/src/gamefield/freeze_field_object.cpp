/*
 * Supplies the look of a cell's ice by type and state, or the shared empty description while the
 * view data is absent.
 */
#include "velmora/board/gamefield/freeze_field_object.h"

#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_views.h"

const FieldObjectDesc& CFreezeFieldObject::DoGetDesc(std::uint32_t type, FieldObjectState state) const
{
    if (!data::game::freezes_view.avail())
        return CFieldObjectsDepot::EmptyObjectDesc;
    return data::game::freezes_view->GetFieldObject(type, state);
}
