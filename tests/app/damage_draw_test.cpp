// The whole game drawn as the loop draws it, only where a frame changed over the
// picture kept from the frame before, against the same frames drawn whole: a
// scripted run through the menu, a level with cascades and a bonus, its tally,
// the shop with fireworks, a plan's puzzle and the city, compared byte for byte.
#include "quarn/gui/widget.h"
#include "quarn/kernel/frame_damage.h"
#include "quarn/kernel/graphics.h"
#include "quarn/registry/kernel.h"
#include "shop_run.h"
#include "velmora/board/gamefield/game_field.h"
#include "velmora/city/fireworks_widget.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"
#include "velmora/scenes/game/dialogs/adventure_level_complete_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/plan_build_dialog.h"

#include <GLES/gl.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using quarn::test::ShopRun;

class DamageDraw : public ShopRun {
protected:
    // Damage builds on damage for this many frames between two checks.
    static constexpr int k_check_every = 8;

    void SetUp() override
    {
        ShopRun::SetUp();
        draw_damage = true;
        damage = dynamic_cast<quarn::IFrameDamage*>(quarn::kernel::graphics_internal.get());
        answer = [this] { Check(); };
    }

    static std::vector<std::uint8_t> Screen()
    {
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(viewport[2]) * viewport[3] * 4);
        glReadPixels(0, 0, viewport[2], viewport[3], GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    // The picture the frame left on screen, drawn only where it changed, against
    // the same moment drawn whole; no time passes for the second drawing, as
    // for the loop's drawing after its probe.
    void Check()
    {
        // Only a drawn frame left its picture on screen.
        if (!damage || !FrameDrawn() || ++frames % k_check_every != 0)
            return;
        const std::vector<std::uint8_t> drawn = Screen();
        DrawWhole();
        ++compared;
        if (Screen() != drawn && ++mismatches <= 5)
            ADD_FAILURE() << "frame " << frames << " in scene " << game->GetState()
                          << " differs from the whole frame";
    }
    bool ClickWidget(const std::shared_ptr<quarn::AWidget>& widget)
    {
        return widget
            && Click(static_cast<int>(widget->GetLeft() + widget->GetWidth() / 2.0f),
                static_cast<int>(widget->GetTop() + widget->GetHeight() / 2.0f));
    }
    bool Frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (!Frame())
                return false;
        }
        return true;
    }

    quarn::IFrameDamage* damage = nullptr;
    int frames = 0;
    int compared = 0;
    int mismatches = 0;
};

TEST_F(DamageDraw, EveryDamageDrawnFrameOfARunEqualsTheWholeFrame)
{
    ASSERT_NE(damage, nullptr);
    ASSERT_TRUE(damage->DrawsDamage());
    ASSERT_TRUE(StartToMenu());
    ASSERT_TRUE(Frames(60)) << "the menu";

    // A level: moves that cascade, then a charged bonus on a chip.
    ASSERT_TRUE(PlayFromMenu("ID_PLAY"));
    for (int move = 0; move < 3; ++move)
        ASSERT_TRUE(ClickAMove()) << "move " << move;
    ASSERT_TRUE(Idle());
    CGameField& field = *GameScene()->GetField();
    int low = 0;
    int full = 0;
    User().GetResourceRange(RT_BONUS_FIRST, low, full);
    User().SetResourceAvailable(RT_BONUS_FIRST);
    User().IncreaseResource(RT_BONUS_FIRST, full);
    ASSERT_TRUE(field.SelectBonus(0, GameScene()->GetBonusIndicatorCenter(0)));
    std::uint32_t cell = 0;
    while (cell < field.Chips().GetCellCount() && !field.Chips().HasChip(cell))
        ++cell;
    const auto chip = data::game::level->CellToScrCenter(cell);
    ASSERT_TRUE(Click(static_cast<int>(chip.x), static_cast<int>(chip.y)));
    ASSERT_TRUE(Idle());

    // The tally of a won level (the win is given: only the tally is looked at).
    GameScene()->OnEvent(CGameScene::k_event_debug_key, quarn::core::param(0x43), quarn::core::param(0));
    const auto& tally = GameScene()->GetAdventureLevelCompleteDialog();
    ASSERT_NE(tally, nullptr);
    ASSERT_TRUE(RunUntil([&] { return tally->GetViewState() == quarn::view_open; }, 6000));
    ASSERT_TRUE(Frames(90)) << "the tally counts";
    for (int i = 0; i < 10 && tally->GetViewState() == quarn::view_open; ++i) {
        tally->SetResult(2); // its OK
        ASSERT_TRUE(Frames(30));
    }

    // The shop with fireworks, then a plan's puzzle.
    ASSERT_TRUE(Settled(CShopScene::ss_main));
    ASSERT_TRUE(Frames(120));
    Shop().GetFireworks()->Start(false);
    ASSERT_TRUE(Frames(150)) << "the fireworks";
    SetResources(100000);
    ASSERT_TRUE(ClickWidget(Shop().GetBottomPanel()->FindWidget("ID_GET_PLAN_0")));
    ASSERT_TRUE(Settled(CShopScene::ss_plan_build));
    ASSERT_TRUE(Frames(90)) << "the puzzle";
    ASSERT_TRUE(ClickWidget(Shop().GetPlanBuildDialog()->FindWidget("ID_BACK")));
    ASSERT_TRUE(Settled(CShopScene::ss_main));

    // The city from the shop's top panel.
    Dialogs()._top_panel->SetResult(CAdventureTopPanel::k_code_city);
    ASSERT_TRUE(RunUntilState(CGame::state_city, 600));
    ASSERT_TRUE(Frames(90)) << "the city";

    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(compared, 100);
}

} // namespace
