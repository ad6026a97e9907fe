// The peak resident memory of the game along its main path, on the whole engine
// and the real game object: the start and the main menu, the player's first
// adventure level played for a while (a move whenever the board is still), then
// the shop that follows it, its fireworks flying. The game's update and its
// whole drawing each frame, finished with glFinish. Prints the process's peak
// (VmHWM) and its resident heap and file pages after each stage.
// In a window when a display is named (as scripts/memory-peak.sh runs it), else
// headless; from the build's bin folder, in a Release build, in the save folder
// QUARN_WORK_DIR names (empty), else in one of its own:
//   memory_path [frames per stage]
#include "game_rig.h"
#include "quarn/sys/allocator.h"
#include "velmora/city/fireworks_widget.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A line of /proc/self/status in KiB, 0 when missing.
long StatusKib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, field.size(), field) == 0 && line.size() > field.size()
            && line[field.size()] == ':')
            return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
    }
    return 0;
}

void Report(const char* stage)
{
    std::printf("%-8s peak %7.1f MB  resident %7.1f MB (anon %6.1f, file %6.1f)\n", stage,
        StatusKib("VmHWM") / 1024.0, StatusKib("VmRSS") / 1024.0, StatusKib("RssAnon") / 1024.0,
        StatusKib("RssFile") / 1024.0);
    std::fflush(stdout);
}

bool InShop(const GameRig& rig)
{
    return rig.game->GetState() == CGame::state_shop && rig.Shop()->GetState() == CShopScene::ss_main
        && rig.Shop()->GetPendingHints().empty();
}

} // namespace

int main(int argc, char** argv)
{
    FixAllocatorThresholds();
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    auto rig = std::make_unique<GameRig>();
    if (!rig->Playing()) {
        std::fprintf(stderr, "memory_path: the level did not start\n");
        return 1;
    }
    Report("level");
    for (int frame = 0; frame < frames; ++frame) {
        rig->Play(frame % 10 == 0);
        rig->GameFrame();
    }
    Report("played");
    // The shop a won first level leads to.
    rig->game->SwitchToState(CGame::state_shop, 0);
    for (int i = 0; i < 3000 && !InShop(*rig); ++i)
        rig->GameFrame();
    if (!InShop(*rig)) {
        std::fprintf(stderr, "memory_path: the shop did not open\n");
        return 1;
    }
    for (int frame = 0; frame < frames; ++frame) {
        if (rig->Shop()->GetFireworks()->GetFireworks().empty())
            rig->Shop()->GetFireworks()->Start(false);
        rig->GameFrame();
    }
    Report("shop");
    rig.reset();
    return 0;
}
