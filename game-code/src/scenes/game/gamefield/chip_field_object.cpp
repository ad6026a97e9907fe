#include "scenes/game/gamefield/chip_field_object.h"

#include "scenes/game/depots/game_data.h"
#include "scenes/game/depots/game_data_views.h"

const FieldObjectDesc& CChipFieldObject::DoGetDesc(std::uint32_t type, FieldObjectState state) const
{
    if (!data::game::chips_view.avail())
        return CFieldObjectsDepot::EmptyObjectDesc;
    return data::game::chips_view->GetFieldObject(type, state);
}
