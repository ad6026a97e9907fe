/*
 * Copies the player's level, resources and bonus counts into game values, one updater function per
 * value. Apart from the level, they go through one shared helper that reads the user and hands the
 * number, and for some types a view state, to the store functions. The stores write only on a
 * difference and raise a change bit, so an unchanged number leaves no new mark.
 */
#include "velmora/model/user/user_values.h"

#include "quarn/core/param.h"
#include "quarn/systems/game_value.h"
#include "velmora/model/user/game_types.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

namespace {

void StoreNumber(quarn::CGameValue& value, int number)
{
    // The type is checked first, so _int is read only from a param that holds an int. With 5
    // stored, another 5 does nothing, while a 6 replaces it and sets changed_value.
    if (value._value.type() != quarn::core::param::kind_int || value._value._int != number) {
        value._value = quarn::core::param(number);
        // OR keeps a state change that was marked earlier.
        value._changed |= quarn::CGameValue::changed_value;
    }
}

void StoreState(quarn::CGameValue& value, int state)
{
    if (value._state != state) {
        value._state = state;
        value._changed |= quarn::CGameValue::changed_state;
    }
}

// A counter of the current mode, with its view state for the city resources and the score.
void UpdateResource(quarn::CGameValue& value, ResourceType type, bool with_state)
{
    // Without a user the value keeps its last number, state and change bits.
    if (!data::user.avail())
        return;
    StoreNumber(value, data::user->GetResource(type));
    if (with_state)
        StoreState(value, data::user->GetResourceViewState(type));
}

} // namespace

void GvUserLevelUpdater(quarn::CGameValue& value)
{
    if (data::user.avail())
        StoreNumber(value, static_cast<int>(data::user->GetLevel(GM_NONE, BD_NONE)));
}

void GvUserResourceMoneyUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_MONEY, true);
}

void GvUserResourceStuffUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_STUFF, true);
}

void GvUserResourceFoodUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_FOOD, true);
}

void GvUserScoreUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_SCORE, true);
}

void GvUserLifesUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_LIVES, false);
}

void GvUserBonusHammerUpdater(quarn::CGameValue& value)
{
    // The bonus offsets run from 0 here to 7 for the star, so they must keep step with the order
    // of the resource types.
    UpdateResource(value, RT_BONUS_FIRST + 0, false);
}

void GvUserBonusBombUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_BONUS_FIRST + 1, false);
}

void GvUserBonusFireBallUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_BONUS_FIRST + 2, false);
}

void GvUserBonusTimeUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_BONUS_FIRST + 3, false);
}

void GvUserBonusLightningUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_BONUS_FIRST + 4, false);
}

// The plus bonus takes the super bomb's slot in the other rules variant.
void GvUserBonusPlusUpdater(quarn::CGameValue& value)
{
    // Both updaters read offset 5, so the two values show the same count.
    GvUserBonusSuperBombUpdater(value);
}

void GvUserBonusSuperBombUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_BONUS_FIRST + 5, false);
}

void GvUserBonusMixerUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_BONUS_FIRST + 6, false);
}

void GvUserBonusStarUpdater(quarn::CGameValue& value)
{
    UpdateResource(value, RT_BONUS_FIRST + 7, false);
}
