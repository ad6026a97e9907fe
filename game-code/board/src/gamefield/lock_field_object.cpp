/*
 * Looks up how a lock is drawn by type and state, falling back to the shared empty description
 * while locks_view is unavailable.
 */
#include "velmora/board/gamefield/lock_field_object.h"

#include "velmora/model/depots/game_data.h"
#include "velmora/model/depots/game_data_views.h"

const FieldObjectDesc& CLockFieldObject::DoGetDesc(std::uint32_t type, FieldObjectState state) const
{
    if (!data::game::locks_view.avail())
        return CFieldObjectsDepot::EmptyObjectDesc;
    return data::game::locks_view->GetFieldObject(type, state);
}
