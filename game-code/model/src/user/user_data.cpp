/*
 * Keeps the user, its event rules, the high scores and the profiles in four file-local providers,
 * which the Create and Destroy functions here fill and empty. Other code reaches them through the
 * const handles in data, which are bound to each provider's instance, so avail() has to be asked
 * before a handle is used.
 */
#include "velmora/model/user/user_data.h"

#include "quarn/core/depot_provider.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_event_depot.h"
#include "velmora/model/user/user_profiles.h"

namespace {

depot_provider<CUser> g_user;
depot_provider<CUserEventDepot> g_user_events;
depot_provider<CHiscores> g_hiscores;
depot_provider<CUserProfiles> g_profiles;

} // namespace

namespace data {

const quarn::depot_interface<CUser> user { &g_user.instance };
const quarn::depot_interface<CUserEventDepot> user_events { &g_user_events.instance };
const quarn::depot_interface<CHiscores> hiscores { &g_hiscores.instance };
const quarn::depot_interface<CUserProfiles> profiles { &g_profiles.instance };

// Answers GM_NONE while there is no user, so it can be asked before CreateUser or after
// DestroyUser.
int CurrentGameMode()
{
    return user.avail() ? user->_game_mode : GM_NONE;
}

void CreateUser()
{
    g_user.Create();
}

void DestroyUser()
{
    g_user.Destroy();
}

void CreateUserEvents()
{
    g_user_events.Create();
}

void DestroyUserEvents()
{
    g_user_events.Destroy();
}

void CreateHighscores(SaveDataHook encode, SaveDataHook decode)
{
    g_hiscores.Create(encode, decode);
}

void DestroyHighscores()
{
    g_hiscores.Destroy();
}

void CreateProfiles(const std::string& path, SaveDataHook encode, SaveDataHook decode)
{
    g_profiles.Create(CUserProfiles::at_binary, path.c_str(), encode, decode);
}

void DestroyProfiles()
{
    g_profiles.Destroy();
}

} // namespace data
