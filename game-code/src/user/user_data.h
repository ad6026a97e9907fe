#pragma once

#include "quarn/core/depot_interface.h"

class CUser;
class CUserEventDepot;
class CHiscores;

// The player and the player-side tables, each behind its handle.
namespace data {

extern const quarn::depot_interface<CUser> user;
extern const quarn::depot_interface<CUserEventDepot> user_events;
extern const quarn::depot_interface<CHiscores> hiscores;

// The player; needs the named values and the common rules to exist.
void CreateUser();
void DestroyUser();

} // namespace data
