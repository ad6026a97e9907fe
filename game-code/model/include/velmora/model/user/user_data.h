#pragma once

#include "quarn/core/depot_interface.h"
#include "velmora/model/user/crypt_xor.h"

#include <string>

class CUser;
class CUserEventDepot;
class CHiscores;
class CUserProfiles;

// The player and the player-side tables, each behind its handle.
namespace data {

extern const quarn::depot_interface<CUser> user;
extern const quarn::depot_interface<CUserEventDepot> user_events;
extern const quarn::depot_interface<CHiscores> hiscores;
extern const quarn::depot_interface<CUserProfiles> profiles;

// The player's game mode; GM_NONE without a player.
int CurrentGameMode();

// The player; needs the named values and the common rules to exist.
void CreateUser();
void DestroyUser();
// The rules of settings/user_events.xml.
void CreateUserEvents();
void DestroyUserEvents();
// The charts; needs the common rules, the tourney rules and the profiles.
void CreateHighscores(SaveDataHook encode, SaveDataHook decode);
void DestroyHighscores();
// The profiles store over the file at path, in the binary form.
void CreateProfiles(const std::string& path, SaveDataHook encode, SaveDataHook decode);
void DestroyProfiles();

} // namespace data
