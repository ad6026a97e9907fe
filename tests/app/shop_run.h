#pragma once

// The real game on the headless frame stepper, held in or around the shop: the
// scenes and dialogs the shop's tests look at, the rules' hints closed as they
// come, and the frames a crossing takes counted.
#include "game_stepper.h"
#include "quarn/kernel/log.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/city/city_scene.h"
#include "velmora/scenes/common/common_dialogs.h"
#include "velmora/scenes/shop/shop_scene.h"

#include <functional>
#include <string>

namespace quarn::test {

class ShopRun : public GameStepper {
public:
    // Long enough for any fade and transformation of a crossing at 60 frames a second.
    static constexpr int k_crossing_frames = 600;

    // A save folder of the test's own, or the one given (shared by processes).
    explicit ShopRun(const std::string& work_dir = "")
        : GameStepper(work_dir)
    {
    }

    void SetUp() override
    {
        GameStepper::SetUp();
        // The rules' hints are read and closed as they come, in the game and here.
        on_frame = [this] {
            CGameScene* scene = GameScene();
            if (scene && scene->GetState() == gss_hint && scene->GetHintDialog())
                scene->GetHintDialog()->SetResult(2);
            if (!keep_hints && InShop() && Shop().GetState() == CShopScene::ss_hint && Shop().GetHintDialog())
                Shop().GetHintDialog()->SetResult(2);
            if (answer)
                answer();
        };
    }
    CShopScene& Shop()
    {
        return *dynamic_cast<CShopScene*>(game->GetRegisteredScene(CGame::state_shop).get());
    }
    CCityScene& City()
    {
        return *dynamic_cast<CCityScene*>(game->GetRegisteredScene(CGame::state_city).get());
    }
    CCommonDialogs& Dialogs() { return *game->GetCommonDialogs(); }
    CUser& User() { return *data::user; }
    const CEpochsDepot& Epochs() { return *data::shop::epochs; }
    bool Settled(CShopScene::StateType state)
    {
        return RunUntil([&] { return InShop() && Shop().GetState() == state; }, k_crossing_frames);
    }
    bool InShop() { return game->GetState() == CGame::state_shop; }
    // From the menu into the shop of an adventure under way, waiting for the player.
    bool EnterShop()
    {
        if (!StartToMenu())
            return false;
        User().SetGameMode(GM_ADVENTURE, BD_NONE);
        User()._adv_is_started = true;
        if (!PressMenuButton("ID_SHOP") || !Settled(CShopScene::ss_main))
            return false;
        // The shop's first-visit tutorial comes after a delay; it is closed by then.
        for (int i = 0; i < 120; ++i) {
            if (!Frame())
                return false;
        }
        return Settled(CShopScene::ss_main);
    }
    void SetResources(int amount)
    {
        for (ResourceType type = RT_MONEY; type <= RT_SCORE; ++type)
            User().IncreaseResource(type, amount - User().GetResource(type));
    }
    // Frames until the condition, counted; -1 when it never came.
    int FramesUntil(const std::function<bool()>& done, int frames = k_crossing_frames)
    {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return i;
            if (!Frame())
                return -1;
        }
        return done() ? frames : -1;
    }
    void BuyAllButLast()
    {
        const std::uint32_t count = Epochs().GetConstructionsCount();
        for (std::uint32_t i = 0; i + 1 < count; ++i)
            User().MarkConstructionBought(Epochs().GetConstructionId(i));
    }
    std::string Log() const { return ReadDiskFile(SaveFolder() + "log.html"); }
    static unsigned Errors() { return kernel::log->GetCount(1) + kernel::log->GetCount(2); }

    std::function<void()> answer; // answers the dialogs a test waits on
    bool keep_hints = false; // the shop's hints are left for the test
};

} // namespace quarn::test
