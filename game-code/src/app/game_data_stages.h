#pragma once

// The game object's start-up stages that make the game data, and the matching
// clean-up at the end of the run.

// Stage 8: the common and mode rules from game_settings.xml, then the four
// field-object views, then the board's tuning.
void InitGameSettingsStage();
// Stage 9: the player (after the named values and the common rules).
void InitPlayerStage();
// Stage 10: the chips table (after the player, whose bonus ranges it sets) and the
// bonus settings.
void InitChipsStage();
// Drops the player, the epochs and the game tables, in the order the end of the run drops them.
void DestroyGameDataStages();
