// The game settings and the player's options file (config.xml, which the player
// may edit) read as start-up reads them: the input holds the two files, separated
// by a zero byte. The settings become named values; the options are read with
// the settings' defaults. The options stand at a path in a folder of the
// target's own, so that keeping a damaged file aside touches nothing of the
// working folder; the disk there stays empty (the files are in memory), so a
// damaged file is only logged.
#include "game_rig.h"
#include "memory_only_file_system.h"
#include "temp_dir.h"
#include "velmora/app/game_options.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const test::TempDir folder;
    const std::string options = folder.file("config.xml");
    test::MemoryOnlyFileSystem files;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(input.find('\0'), input.size());
    files.AddFile("settings/game_cfg.xml", input.substr(0, split));
    if (split < input.size())
        files.AddFile(options, input.substr(split + 1));
    test::GameRig rig(&files);
    const game_options::OptionDefaults defaults = game_options::ReadGameSettings("settings/game_cfg.xml");
    game_options::LoadPlayerOptions(options, defaults);
    return 0;
}
