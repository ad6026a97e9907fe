#include "user/user_data.h"

#include "quarn/core/depot_provider.h"
#include "user/hiscores.h"
#include "user/user.h"
#include "user/user_event_depot.h"

namespace {

depot_provider<CUser> g_user;
depot_provider<CUserEventDepot> g_user_events;
depot_provider<CHiscores> g_hiscores;

} // namespace

namespace data {

const quarn::depot_interface<CUser> user { &g_user.instance };
const quarn::depot_interface<CUserEventDepot> user_events { &g_user_events.instance };
const quarn::depot_interface<CHiscores> hiscores { &g_hiscores.instance };

void CreateUser()
{
    g_user.Create();
}

void DestroyUser()
{
    g_user.Destroy();
}

} // namespace data
