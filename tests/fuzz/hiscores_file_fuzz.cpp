// A hiscores file as the next run finds it in the save folder: the charts are
// read (from the seed when the file is empty or cannot be read), the current
// player's results are recorded in each kind of chart, the tourney table is
// made and the charts are written back. Nothing of the file may crash or hang
// the program.
#include "save_rig.h"
#include "velmora/model/user/hiscores.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace quarn;

namespace {

// One game for the whole run, with Ann playing.
test::SaveRig& Rig()
{
    static test::SaveRig rig;
    static const bool playing = [] {
        rig.MakeProfiles();
        rig.Bind();
        return rig.profiles().AddUser("Ann", false) && rig.profiles().SetCurUser("Ann");
    }();
    static_cast<void>(playing);
    return rig;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    test::SaveRig& rig = Rig();
    for (const char* name : { "hiscores.xml", "hiscores.xml.damaged", "hiscores.xml.tmp" })
        std::filesystem::remove(rig.dir.file(name));
    rig.dir.write("hiscores.xml", std::string(reinterpret_cast<const char*>(data), size));

    data::CreateHighscores(nullptr, nullptr);
    CHiscores& charts = *data::hiscores;
    charts.SetAdventureRecord(1, 10.0f);
    charts.AddTourneyRecord(1, 50.0f);
    charts.AddBlitzRecord(2, 3, 100);
    std::vector<UserBlitzResult> copy = charts.GetBlitzRecords(3);
    charts.InsertBlitzRecord(copy, 1, 1);
    charts.GetCurUserPos(charts.GetTourneyRecords(2));
    std::vector<UserTourneyTotal> table;
    charts.GenerateTourneyChart(table);
    charts.Save();
    data::DestroyHighscores();
    return 0;
}
