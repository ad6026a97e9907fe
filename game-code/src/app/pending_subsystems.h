#pragma once

#include <cstdint>

// Stand-ins for the start-up and end-of-run calls of subsystems that are not
// built yet: the profiles store, the bonus table, the user-event rules and the
// hiscores. Each does nothing but keep its place in the stages, so the real call
// replaces it one for one.
namespace pending {

// Stage 9: the profiles store in the save folder with its scramblers.
void CreateProfilesStore();
// Stage 10: the bonus table from "settings/scenes/game/bonuses.xml".
void CreateBonusTable();
// Stage 18: the user-event rules.
void CreateUserEventRules();
// The time-passing rules, run every ten seconds in the menu, shop and game.
void ProcessTimePassRules();
// Stage 20: the store's binding to the game and the current player's profile.
void LoadCurrentProfile();
// Stage 20: the hiscores in the save folder.
void CreateHiscoreTable();
// The profiles in the store; none without a store.
std::uint32_t GetProfilesCount();
// End of run: the current player's profile, when the store can write it.
void SaveCurrentProfile();
void DestroyUserEventRules();
void DestroyHiscoreTable();
void DestroyProfilesStore();
void DestroyBonusTable();

} // namespace pending
