#pragma once

// Drives the real main menu as its player would, by the codes its panels and
// dialogs store when their buttons are pressed, frame by frame until the game
// has left the menu the asked way. The first player, when the save has none,
// is made with the name the dialog offers.
#include "quarn/gui/gui_control.h"
#include "quarn/gui/widget_container.h"
#include "velmora/app/game.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/common/epoch_selector_dialog.h"
#include "velmora/scenes/common/intro_dialog.h"
#include "velmora/scenes/menu/add_user_dialog.h"
#include "velmora/scenes/menu/adventure_restart_dialog.h"
#include "velmora/scenes/menu/blitz_continue_dialog.h"
#include "velmora/scenes/menu/blitz_dialog.h"
#include "velmora/scenes/menu/blitz_help_dialog.h"
#include "velmora/scenes/menu/blitz_start_dialog.h"
#include "velmora/scenes/menu/bottom_menu_panel.h"
#include "velmora/scenes/menu/extras_dialog.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/scenes/menu/tourney_dialog.h"
#include "velmora/scenes/menu/tourney_start_level_dialog.h"

#include <functional>
#include <memory>
#include <string>

namespace quarn::test {

class MenuDriver {
public:
    using FrameFn = std::function<bool()>;

    static CMenuScene* Menu(CGame& game)
    {
        return dynamic_cast<CMenuScene*>(game.GetRegisteredScene(CGame::state_menu).get());
    }

    // A widget anywhere below the container.
    static std::shared_ptr<AWidget> FindDeep(AWidgetContainer& container, const std::string& id)
    {
        std::shared_ptr<AWidget> found = container.FindWidget(id);
        container.ForEach([&](const std::shared_ptr<AWidget>& child) {
            auto* inner = dynamic_cast<AWidgetContainer*>(child.get());
            if (!found && inner)
                found = FindDeep(*inner, id);
        });
        return found;
    }

    // Frames until the menu rests in its main state; the first player is named
    // on the way, and a mode's menu it came back to is left for the main one.
    static bool ToMain(CGame& game, const FrameFn& frame, int frames = 3000)
    {
        for (int i = 0; i < frames; ++i) {
            CMenuScene* menu = Menu(game);
            if (game.GetState() == CGame::state_menu && menu) {
                if (menu->GetState() == CMenuScene::mss_main)
                    return true;
                if (menu->GetState() == CMenuScene::mss_new_user
                    && menu->GetNewUserDialog()->GetResult() == 0)
                    menu->GetNewUserDialog()->SetResult(2);
                Back(game, *menu);
            }
            if (!frame())
                return false;
        }
        return false;
    }

    // Leaves the menu one way: "ID_PLAY" (the adventure on its board),
    // "ID_PLAY_ON" (the adventure's play button where the player left it, the
    // board or the shop), "ID_PLAY_TOURNEY", "ID_PLAY_BLITZ", "ID_PLAY_EXTRAS",
    // "ID_SHOP" (the adventure resumed in the shop), "ID_CITY",
    // "ID_BEST_CITY". True once the game has left the menu.
    static bool Leave(CGame& game, const std::string& way, const FrameFn& frame, int frames = 3000)
    {
        if (!ToMain(game, frame, frames))
            return false;
        CMenuScene& menu = *Menu(game);
        CUser* user = data::user.avail() ? &*data::user : nullptr;
        if (way == "ID_CITY") {
            menu.DoPressMainButton();
        } else if (way == "ID_BEST_CITY") {
            menu.GetTopPanel()->SetResult(4);
        } else if (way == "ID_PLAY" || way == "ID_PLAY_ON" || way == "ID_SHOP") {
            if (user && way == "ID_SHOP") {
                if (!user->_adv_is_started)
                    user->StartAdventure();
                user->_adv_cur_scene = AS_SHOP;
            } else if (user && way == "ID_PLAY" && user->_adv_cur_scene == AS_SHOP) {
                user->_adv_cur_scene = AS_GAME;
            }
            menu.GetBottomPanel()->SetResult(4);
        } else if (way == "ID_PLAY_TOURNEY") {
            menu.GetBottomPanel()->SetResult(5);
        } else if (way == "ID_PLAY_BLITZ") {
            menu.GetBottomPanel()->SetResult(6);
        } else if (way == "ID_PLAY_EXTRAS") {
            // Extras play only once the adventure has been completed.
            if (user)
                user->_adv_was_completed = true;
            menu.GetTopPanel()->SetResult(7);
        } else {
            return false;
        }
        for (int i = 0; i < frames; ++i) {
            if (game.GetState() != CGame::state_menu)
                return true;
            Answer(game, menu);
            if (!frame())
                return false;
        }
        return game.GetState() != CGame::state_menu;
    }

private:
    // A code stored as a press does, unless one waits already.
    static void Press(AResultable* holder, int code)
    {
        if (holder && holder->GetResult() == 0)
            holder->SetResult(code);
    }
    // Back from a mode's menu to the main one.
    static void Back(CGame& game, CMenuScene& menu)
    {
        switch (menu.GetState()) {
        case CMenuScene::mss_adventure:
            Press(game.GetCommonDialogs()->_epoch_selector.get(), 4);
            break;
        case CMenuScene::mss_tourney:
            Press(menu.GetTourneyDialog().get(), 1);
            break;
        case CMenuScene::mss_blitz:
            Press(menu.GetBlitzDialog().get(), 1);
            break;
        case CMenuScene::mss_extras:
            Press(menu.GetExtrasDialog().get(), 1);
            break;
        default:
            break;
        }
    }
    // The answer a player gives to whatever the menu shows now.
    static void Answer(CGame& game, CMenuScene& menu)
    {
        const auto open = [](const auto& widget) { return widget && widget->IsOpen(); };
        const auto& dialogs = game.GetCommonDialogs();
        if (dialogs && dialogs->_intro_dialog && dialogs->_intro_dialog->IsOpen())
            dialogs->_intro_dialog->InstantClose();
        switch (menu.GetState()) {
        case CMenuScene::mss_adventure:
            Press(dialogs->_epoch_selector.get(), 5);
            break;
        case CMenuScene::mss_tourney:
            if (auto level = FindDeep(*menu.GetTourneyDialog(), "TOURNEY_LEVEL_0_00"))
                menu.GetTourneyDialog()->OnControlClick(dynamic_cast<CGuiControl*>(level.get()));
            break;
        case CMenuScene::mss_blitz:
            Press(menu.GetBlitzDialog().get(), 4);
            break;
        case CMenuScene::mss_extras:
            Press(menu.GetExtrasDialog().get(), 6);
            break;
        case CMenuScene::mss_cross:
            if (open(menu.GetTourneyStartLevelDialog()))
                Press(menu.GetTourneyStartLevelDialog().get(), 2);
            if (open(menu.GetBlitzHelpDialog()))
                Press(menu.GetBlitzHelpDialog().get(), 2);
            if (open(menu.GetBlitzContinueDialog()))
                Press(menu.GetBlitzContinueDialog().get(), 2);
            if (open(menu.GetBlitzStartDialog()))
                Press(menu.GetBlitzStartDialog().get(), 5);
            // A finished adventure: played again from its start, or a new game
            // after a completed one.
            if (open(menu.GetRestartFailDialog()))
                Press(menu.GetRestartFailDialog().get(), 5);
            if (open(menu.GetRestartCompleteDialog()))
                Press(menu.GetRestartCompleteDialog().get(), 6);
            break;
        default:
            break;
        }
    }
};

} // namespace quarn::test
