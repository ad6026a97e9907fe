/*
 * Tells whether an id is the current player's, by uuid and current profile name together, and
 * orders ids by their raw uuid bytes, then by name.
 */
#include "velmora/model/user/user_id.h"

#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

#include <cstring>

bool UserId::IsMine() const
{
    if (!data::user.avail() || !data::profiles.avail())
        return false;
    return uuid == data::user->_uuid && name == data::profiles->GetCurUser();
}

bool UserId::operator<(const UserId& other) const
{
    const int order = std::memcmp(uuid.data, other.uuid.data, sizeof uuid.data);
    return order != 0 ? order < 0 : name < other.name;
}
