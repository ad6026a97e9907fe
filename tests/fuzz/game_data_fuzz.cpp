// The game's data tables read from their settings files, as start-up stages 8 to
// 10 read them: the input holds the files in order, separated by zero bytes
// (game settings, the four field-object views, the chips table); a file not
// given is missing. Then the tables are dropped as at the end of the run.
// Malformed XML is a level-0 assert (crush_exception), which is what the
// program does.
#include "game_rig.h"
#include "memory_only_file_system.h"
#include "quarn/core/crush_exception.h"
#include "velmora/board/game_data_stages.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quarn;

namespace {

const char* const k_files[]
    = { "settings/scenes/game/game_settings.xml", "settings/scenes/game/field_balls.xml",
          "settings/scenes/game/field_tiles.xml", "settings/scenes/game/field_locks.xml",
          "settings/scenes/game/field_freezes.xml", "settings/scenes/game/game_balls.xml" };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::MemoryOnlyFileSystem files;
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (const char* name : k_files) {
        if (at > input.size())
            break;
        const std::size_t end = std::min(input.find('\0', at), input.size());
        files.AddFile(name, input.substr(at, end - at));
        at = end + 1;
    }
    test::GameRig rig(&files);
    try {
        InitGameSettingsStage();
        InitPlayerStage();
        InitChipsStage();
    } catch (const core::crush_exception&) {
    }
    return 0;
}
