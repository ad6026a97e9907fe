// What the menu keeps for the next process: a player named at the first
// start, or added in the players dialog, is in the save folder at once, so a
// kill (SIGKILL) before anything else is saved asks for no name again.
#include "child_process.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "save_folder_run.h"
#include "sdl_events.h"
#include "shown_widget.h"
#include "temp_dir.h"
#include "velmora/app/game.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_profiles.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/add_user_dialog.h"
#include "velmora/scenes/menu/delete_user_dialog.h"
#include "velmora/scenes/menu/menu_scene.h"
#include "velmora/scenes/menu/top_menu_panel.h"
#include "velmora/scenes/menu/user_select_dialog.h"
#include "velmora/widgets/screen_fader.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// The menu of a process on the shared save folder, driven as a player drives it.
class MenuRun : public quarn::test::SaveFolderRun {
public:
    explicit MenuRun(const std::string& folder)
        : SaveFolderRun(folder)
    {
        // Nothing here is decided from pixels.
        draw_every = 0;
    }

    CMenuScene& Menu() { return *quarn::test::MenuDriver::Menu(*game); }
    bool Settled(CMenuScene::StateType state)
    {
        return RunUntil([&] { return Menu().GetState() == state && Menu().GetDimmer()->IsIdle(); }, 600);
    }
    // A code stored as the dialog's button stores it, and the menu on in the state it leads to.
    bool Answer(quarn::AResultable& holder, int code, CMenuScene::StateType state)
    {
        holder.SetResult(code);
        return Settled(state);
    }
    // The name typed key by key into the dialog's field, which the player
    // tapped first (the offered name gives way), then its OK.
    bool Name(const CAddUserDialog& dialog, const std::string& name)
    {
        const quarn::AWidget* field = quarn::test::Shown(dialog, "ID_USER_NAME");
        if (!field || !Tap(*field))
            return false;
        for (const char letter : name) {
            const char text[] = { letter, '\0' };
            if (!Frame({ quarn::test::Text(text) }))
                return false;
        }
        const quarn::AWidget* ok = quarn::test::Shown(dialog, "ID_OK");
        return dialog.GetUserName().str() == name && ok && Tap(*ok);
    }
    // The current player, then every player, as this process read them.
    static std::string Players()
    {
        std::string text = data::profiles->GetCurUser() + " of";
        for (std::uint32_t i = 0; i < data::profiles->GetUsersCount(); ++i)
            text += " " + data::profiles->GetUser(i);
        return text;
    }

private:
    bool Tap(const quarn::AWidget& widget)
    {
        const auto at = quarn::test::Middle(widget);
        return Click(at.x, at.y);
    }
};

// The first start names Ann and goes on through the intro into the first
// level, a move played; the menu's players dialog adds Bob beside a player
// saved before, or after removing the only one. Each process is killed right
// after: the next one comes to the menu on the player named, asking no name.
TEST(MenuSceneSave, APlayerNamedIsThereInTheNextProcessAfterAKill)
{
    using State = CMenuScene::StateType;
    // The first start, its name typed in the dialog that asks for it, on to the main menu.
    const auto first_start = [](MenuRun& run) {
        return run.EnterMenu() && run.Settled(State::mss_new_user)
            && run.Name(*run.Menu().GetNewUserDialog(), "Ann") && run.Settled(State::mss_main);
    };
    // Ann from a run before this one, which saved her as its end does.
    const auto ann_saved = [&first_start](MenuRun& run) { return first_start(run) && SaveGameFiles(); };
    const auto players = [](MenuRun& run, int code, State state) {
        return run.Answer(*run.Menu().GetTopPanel(), 5, State::mss_user_select)
            && run.Answer(*run.Menu().GetUserSelectDialog(), code, state);
    };
    const struct {
        const char* name;
        std::function<bool(MenuRun&)> play;
        const char* players; // as the next process finds them
    } cases[] = {
        { "named at the first start, killed in the first level",
            [&first_start](MenuRun& run) {
                run.on_frame = [&run] {
                    CGameScene* scene = run.GameScene();
                    if (scene && scene->GetState() == gss_hint && scene->GetHintDialog())
                        scene->GetHintDialog()->SetResult(2);
                };
                return first_start(run) && run.PlayFromMenu("ID_PLAY") && run.ClickAMove();
            },
            "Ann of Ann" },
        { "added in the players dialog",
            [&](MenuRun& run) {
                return ann_saved(run) && players(run, 5, State::mss_user_add)
                    && run.Name(*run.Menu().GetAddUserDialog(), "Bob") && run.Settled(State::mss_main);
            },
            "Bob of Ann Bob" },
        { "added in the players dialog after the only player was removed",
            [&](MenuRun& run) {
                return ann_saved(run) && players(run, 4, State::mss_user_delete)
                    && run.Answer(*run.Menu().GetDeleteUserDialog(), 2, State::mss_user_select)
                    && run.Answer(*run.Menu().GetUserSelectDialog(), 5, State::mss_user_add)
                    && run.Name(*run.Menu().GetAddUserDialog(), "Bob") && run.Settled(State::mss_main);
            },
            "Bob of Bob" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        quarn::test::TempDir dir;
        const std::string folder = dir.path();
        const pid_t player = quarn::test::RunInChild([&folder, &c] {
            MenuRun run(folder);
            run.SetUp();
            if (!c.play(run))
                return false;
            ::kill(::getpid(), SIGKILL);
            return false;
        });
        ASSERT_EQ(quarn::test::WaitForChild(player), -1) << "1: the player's way failed; -1: killed";

        const pid_t next = quarn::test::RunInChild([&folder] {
            MenuRun run(folder);
            run.SetUp();
            bool asked = false;
            if (!run.StartAsNextRun(asked))
                return false;
            std::ofstream(folder + "/next.txt") << (asked ? "asked for a name" : MenuRun::Players());
            run.TearDown();
            return true;
        });
        ASSERT_EQ(quarn::test::WaitForChild(next), 0);
        EXPECT_EQ(dir.read("next.txt"), c.players);
    }
}

} // namespace
