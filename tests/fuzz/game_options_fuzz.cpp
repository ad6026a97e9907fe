// The game settings and the player's options file (config.xml, which the player
// may edit) read as start-up reads them: the input holds the two files, separated
// by a zero byte. The settings become named values; the options are read with
// the settings' defaults.
#include "game_rig.h"
#include "memory_only_file_system.h"
#include "velmora/app/game_options.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::MemoryOnlyFileSystem files;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    files.AddFile("settings/game_cfg.xml", input.substr(0, split));
    if (split < input.size())
        files.AddFile("config.xml", input.substr(split + 1));
    test::GameRig rig(&files);
    const game_options::OptionDefaults defaults = game_options::ReadGameSettings("settings/game_cfg.xml");
    game_options::LoadPlayerOptions("config.xml", defaults);
    return 0;
}
