/*
 * Makes a resource available to the user, then adds a quarter of the integer limit held in its
 * game value.
 */
#include "velmora/scenes/common/panels/debug_resources.h"

#include "quarn/core/param.h"
#include "quarn/systems/game_value.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

void GrantQuarterOfResourceMaximum(ResourceType type)
{
    if (!data::user.avail())
        return;
    const quarn::CGameValue* value = data::user->GetResourceGameValue(type);
    if (!value)
        return;
    data::user->SetResourceAvailable(type);
    // Integer division drops the fraction: a limit of 10 adds 2.
    if (value->_param2.type() == quarn::core::param::kind_int)
        data::user->IncreaseResource(type, value->_param2.as_int() / 4);
}
