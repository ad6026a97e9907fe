/*
 * Finds the look of a chip by type and state in the shared view data, with the empty description
 * when that data is not loaded.
 */
#include "velmora/board/gamefield/chip_field_object.h"

#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_views.h"

const FieldObjectDesc& CChipFieldObject::DoGetDesc(std::uint32_t type, FieldObjectState state) const
{
    if (!data::game::chips_view.avail())
        return CFieldObjectsDepot::EmptyObjectDesc;
    return data::game::chips_view->GetFieldObject(type, state);
}
