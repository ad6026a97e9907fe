// Every picture change on time after a still spell: a new player from the
// first-run dialog through the first level into the shop, through the real
// program stepped at 60 frames a second and drawn as the loop draws, while a
// watch notes each change that the loop, resting on a still picture until what
// was announced as due, would have shown late. It takes many minutes, so it
// runs only by hand: app_tests --gtest_also_run_disabled_tests
// --gtest_filter=RestTour.*
#include "adventure_player.h"
#include "quarn/gui/gui_dialog.h"
#include "rest_watch.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

using quarn::AWidget;
using quarn::AWidgetContainer;
using quarn::CGuiDialog;
using quarn::test::AdventurePlayer;
using quarn::test::RestWatch;
using quarn::test::TempDir;

// The open dialogs below the container, by id.
void OpenDialogs(AWidgetContainer& container, std::string& out)
{
    container.ForEach([&](const std::shared_ptr<AWidget>& child) {
        auto* inner = dynamic_cast<AWidgetContainer*>(child.get());
        if (!inner || !child->IsOpen())
            return;
        if (dynamic_cast<CGuiDialog*>(inner) && !child->GetId().empty())
            out += " " + child->GetId();
        OpenDialogs(*inner, out);
    });
}

std::string Where(AdventurePlayer& player)
{
    std::ostringstream out;
    CGame& game = *player.game;
    out << "game " << game.GetState();
    if (game.GetState() == CGame::state_game && player.GameScene())
        out << " scene " << player.GameScene()->GetState();
    else if (game.GetState() == CGame::state_shop)
        out << " shop " << player.Shop().GetState();
    else if (game.GetState() == CGame::state_menu && quarn::test::MenuDriver::Menu(game))
        out << " menu " << quarn::test::MenuDriver::Menu(game)->GetState();
    std::string dialogs;
    if (auto* scene = dynamic_cast<AWidgetContainer*>(game.GetRegisteredScene(game.GetState()).get()))
        OpenDialogs(*scene, dialogs);
    out << dialogs;
    return out.str();
}

TEST(RestTour, DISABLED_EveryPictureChangeComesOnTimeAfterAStillSpell)
{
    TempDir dir;
    RestWatch watch;
    AdventurePlayer player(dir.path());
    player.rest_watch = &watch;
    player.rest_where = [&player] { return Where(player); };
    // Long enough looks for the move hint to come up, short enough for the level's time.
    player.think = 6.0f;
    player.linger_frames = 240;
    // Sounds end in wall time: a clock running ahead of the wall would hide a
    // change on a sound's end that the loop showed late.
    player.pace = 1;
    ASSERT_TRUE(player.Start("Ann")) << player.failure;
    bool played = player.PlayUntil([&] { return player.bought >= 1 && player.InShopMain(); });
    // A while in the shop with nothing to do but look.
    for (int i = 0; played && i < 900; ++i)
        played = player.Frame();
    for (const RestWatch::Late& late : watch.late)
        ADD_FAILURE() << late.late_ms << " ms late at " << late.clock_ms << " ms: " << late.where;
    EXPECT_GT(watch.rests, 0u) << "the tour never rested";
    player.Quit();
    EXPECT_TRUE(played) << player.failure;
}

} // namespace
