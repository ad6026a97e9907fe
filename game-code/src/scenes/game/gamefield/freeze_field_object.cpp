#include "scenes/game/gamefield/freeze_field_object.h"

#include "scenes/game/depots/game_data.h"
#include "scenes/game/depots/game_data_views.h"

const FieldObjectDesc& CFreezeFieldObject::DoGetDesc(std::uint32_t type, FieldObjectState state) const
{
    if (!data::game::freezes_view.avail())
        return CFieldObjectsDepot::EmptyObjectDesc;
    return data::game::freezes_view->GetFieldObject(type, state);
}
