// The epochs file read as the game's start-up reads it, then every query of the
// depot asked for each epoch of the player and every construction of the list.
// Malformed XML is a level-0 assert (crush_exception), which is what the
// program does.
#include "game_rig.h"
#include "memory_only_file_system.h"
#include "quarn/core/crush_exception.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace quarn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::MemoryOnlyFileSystem files;
    files.AddFile("settings/scenes/shop/epochs.xml", std::string(reinterpret_cast<const char*>(data), size));
    test::GameRig rig(&files);
    try {
        data::shop::CreateEpochsData("settings/scenes/shop/epochs.xml");
    } catch (const core::crush_exception&) {
        return 0;
    }
    data::CreateUser();
    CEpochsDepot& depot = *data::shop::epochs;
    for (std::uint32_t epoch = 0; epoch <= depot.GetEpochsCount(); ++epoch) {
        data::user->_i_epoch = epoch;
        depot.IsAnyConstructionBuyable();
        for (std::uint32_t i = 0; i <= depot.GetConstructionsCount(); ++i) {
            depot.IsPlanAvail(i);
            depot.IsConstructionAvail(i);
            for (ResourceType type = RT_NONE; type <= RT_SCORE; ++type) {
                depot.GetPlanResAmount(i, type);
                depot.GetConstructionResAmount(i, type);
            }
            depot.GetConstructionNumber(i);
            const std::string id = depot.GetConstructionId(i);
            std::string sprite;
            core::ustring name;
            std::uint32_t color = 0;
            depot.GetConstructionChipResource(id, sprite, name, color);
        }
    }
    return 0;
}
