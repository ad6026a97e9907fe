#pragma once

#include <string>

// The game settings file and the player's options file.
namespace game_options {

// The game settings' defaults of the player's four options.
struct OptionDefaults {
    int music_volume = 50;
    int sound_volume = 75;
    bool custom_cursor = false;
    bool windowed = false;
};

// The player's four options.
struct PlayerOptions {
    int music_volume = 50;
    int sound_volume = 75;
    bool custom_cursor = false;
    bool windowed = false;
};

// The game settings file of this device family.
std::string GameSettingsPath();
// "config.xml" in the save folder.
std::string PlayerOptionsPath();

// Reads the Config element of the game settings into named values and shows or
// hides the loop's status overlay. A file that cannot be parsed leaves the
// values made so far, makes the switches that must exist off, hides the
// overlay and answers the fallback defaults. A missing file is no error: every
// setting takes its default.
OptionDefaults ReadGameSettings(const std::string& path);
// The player's options file read, each missing option from the defaults; a file
// that is missing or cannot be parsed gives every option its default. An option
// that does not read as its type (a volume of no number, a switch of no
// number nor true or false) takes its default, with a logged error: the file
// is kept aside as it was and what did read, with the defaults, replaces it.
PlayerOptions LoadPlayerOptions(const std::string& path, const OptionDefaults& defaults);
// Sets the music and sound volume, the custom cursor and the windowed mode, in that order.
void ApplyPlayerOptions(const PlayerOptions& options);
// Loads and applies the player's options; when applying fails, the defaults are
// applied. Either way the options now in force are the run's to write.
void ReadPlayerOptions(const std::string& path, const OptionDefaults& defaults);
// Whether ReadPlayerOptions ran since the last ForgetPlayerOptions: until it has,
// the options in force are the engine's own and must not be written over the player's.
bool PlayerOptionsRead();
// The run that read the options is over; the next reads them again.
void ForgetPlayerOptions();
// Writes the current options through a temporary file renamed over the old one;
// a failure is logged and answered false, never thrown.
bool WritePlayerOptions(const std::string& path);

} // namespace game_options
