#pragma once

// The game object's start-up stages that make the game data, and the matching
// clean-up at the end of the run.

#include "velmora/model/user/crypt_xor.h"

// Stage 8: the common and mode rules from game_settings.xml, then the four
// field-object views, then the board's tuning.
void InitGameSettingsStage();
// Stage 9, first: the profiles store over "profiles.xml" in the save folder,
// scrambled as the named values "encrypt_save_data" and "decrypt_load_data" ask.
void InitProfilesStage();
// Stage 9, then: the player (after the named values and the common rules).
void InitPlayerStage();
// Stage 10: the chips table (after the player, whose bonus ranges it sets) and the
// bonus settings.
void InitChipsStage();
// Stage 18: the user-event rules.
void InitUserEventsStage();
// Stage 20 (game_profile_stage.h): the store bound to the game object, the
// current profile loaded, and the hiscores; this is its last step.
void InitHiscoresStage();
// The save-data scramble hooks the named values ask for.
void SaveDataHooks(SaveDataHook& encode, SaveDataHook& decode);
// Writes the current profile (its trophy password with it) and the hiscores.
// False when either could not be written (logged with the path and the reason);
// no current profile is nothing to write.
bool SaveGameData();
// Drops the user events, the hiscores (written when changed), the profiles
// store, the player, the epochs and the game tables, in the order the end of
// the run drops them. The caller saves the current profile first.
void DestroyGameDataStages();
