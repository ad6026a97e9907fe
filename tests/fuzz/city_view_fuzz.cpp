// One XML document read as the city view reads "settings/scenes/city/city_view.xml":
// every "Constructions" element (and the root, as one) builds the city's
// buildings, which are then built, upgraded and restored at every level they
// name and at some they do not, run over frames while the pointer presses
// across them, hit-tested, highlighted, and their shows finished. Without
// sprite, particle or sound tables the items are left out, as they must be.
// Malformed XML is a level-0 assert (crush_exception), which is what the program does.
#include "gui_rig.h"
#include "memory_only_file_system.h"
#include "quarn/core/app_time.h"
#include "quarn/core/crush_exception.h"
#include "quarn/systems/impl/observers_provider.h"
#include "quarn/xml/xml_file.h"
#include "quarn/xml/xml_node_list.h"
#include "velmora/city/construction.h"
#include "velmora/city/constructions.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace quarn;

namespace {

constexpr const char* k_file = "settings/scenes/city/fuzz_city_view.xml";
constexpr std::size_t k_max_towns = 4;
constexpr int k_frames = 8;

struct Rig {
    Rig()
    {
        observers_provider = engine_impl::CreateObserversSystem();
        engine::observers.fill(observers_provider->GetObserversSystem());
    }

    test::GuiRig gui;
    test::MemoryOnlyFileSystem fs;
    test::ScopedSlot<kernel::layer, IFileSystem> fs_slot { kernel::fs, &fs };
    core::static_interface<engine_impl::IObserversProvider> observers_provider;
};

Rig& TheRig()
{
    static Rig* rig = new Rig;
    return *rig;
}

void Run(Rig& rig, CConstructions& town)
{
    std::uint32_t now = 0;
    for (int frame = 0; frame < k_frames; ++frame) {
        rig.gui.Next();
        rig.gui.mouse.MoveTo((frame * 131) % 1024, (frame * 89) % 768);
        if (frame % 2 == 0)
            rig.gui.mouse.Press();
        else
            rig.gui.mouse.Release();
        now += 400;
        app_time::set(now);
        town.ProcessInput(0.4f);
        town.Update(0.4f);
        town.Render();
    }
    rig.gui.mouse.Reset();
}

void Exercise(Rig& rig, const CXmlNode& node)
{
    const auto town = std::make_shared<CConstructions>(node, nullptr);
    Run(rig, *town);
    const CConstruction::UpgradeType types[]
        = { CConstruction::UT_BUILD, CConstruction::UT_ANIMATE, CConstruction::UT_RESTORE };
    for (const std::string& id : town->GetIds()) {
        const auto building = town->GetConstruction(id);
        if (!building)
            continue;
        for (const auto& [level, desc] : building->GetUpgrades()) {
            for (const CConstruction::UpgradeType type : types) {
                building->UpgradeTo(level, type);
                building->ShowHighlight();
                building->ContainsBySelf(building->GetLeft(), building->GetTop());
                building->IsUpgrading();
                building->HideHighlight();
            }
        }
        building->UpgradeTo(CConstruction::k_not_built, CConstruction::UT_BUILD);
    }
    Run(rig, *town);
    town->UpgradeAllConstructions(0);
    Run(rig, *town);
    for (const std::string& id : town->GetIds())
        town->FinishUpgrading(id);
    Run(rig, *town);
    app_time::set(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Rig& rig = TheRig();
    rig.fs.AddFile(k_file, std::string(reinterpret_cast<const char*>(data), size));
    rig.gui.journal.muted = true;
    try {
        CXmlFile file(k_file, CXmlFile::file_name);
        const CXmlNodeList towns = file.SelectNodes("//Constructions");
        for (std::size_t i = 0; i < towns.GetLength() && i < k_max_towns; ++i)
            Exercise(rig, towns[i]);
        const CXmlNodeList roots = file.SelectNodes("/*");
        if (roots.GetLength() > 0)
            Exercise(rig, roots[0]);
    } catch (const core::crush_exception&) {
        // Malformed XML stops the program with the crash box; here the input is done.
    }
    rig.gui.log.Clear();
    return 0;
}
