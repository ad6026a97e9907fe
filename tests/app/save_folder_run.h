#pragma once

// One process of the game on a save folder that a test's processes share
// (child_process.h): made, set up, stepped and torn down inside a child, so
// that what the next one finds is what is on disk.
#include "game_stepper.h"
#include "menu_driver.h"
#include "velmora/scenes/menu/menu_scene.h"

#include <string>

namespace quarn::test {

class SaveFolderRun : public GameStepper {
public:
    explicit SaveFolderRun(const std::string& folder)
        : GameStepper(folder)
    {
    }
    void TestBody() override { }

    // Started to the main menu as the next run of a player starts; asked
    // tells whether the menu asked for a player's name on the way.
    bool StartAsNextRun(bool& asked)
    {
        asked = false;
        on_frame = [this, &asked] {
            const CMenuScene* menu = MenuDriver::Menu(*game);
            asked = asked || (menu && menu->GetState() == CMenuScene::mss_new_user);
        };
        const bool started = StartToMenu();
        on_frame = nullptr;
        return started;
    }
};

} // namespace quarn::test
