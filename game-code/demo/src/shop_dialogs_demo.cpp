/*
 * Shows the shop's bottom panel with its help and plan dialogs, and carries out what the player
 * picks there. DoInit starts an adventure with a stock of resources and builds the dialogs from
 * the shop's XML. Each update then turns the panel's result code into a purchase, an opened plan
 * dialog or a step to the next epoch, and the plan dialog's code into a researched plan. Purchases
 * and epoch steps change the shared user first and refresh the panel's buttons afterwards.
 */
#include "velmora/demo/shop_dialogs_demo.h"

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/sprite_cache.h"
#include "quarn/resources/xml_cache.h"
#include "quarn/xml/xml_file.h"
#include "velmora/board/game_data_stages.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/shop/bottom_shop_panel.h"
#include "velmora/scenes/shop/plan_build_dialog.h"
#include "velmora/scenes/shop/shop_scene.h"

using namespace quarn;

namespace {

// Given once for each of money, stuff and food, on top of what the new adventure holds.
constexpr int k_start_amount = 5000;

} // namespace

std::shared_ptr<CShopDialogsDemo> CShopDialogsDemo::Create()
{
    auto scene = std::make_shared<CShopDialogsDemo>();
    scene->Init();
    scene->Open();
    return scene;
}

CShopDialogsDemo::CShopDialogsDemo()
    : AScene("shop_dialogs_demo")
{
}

CShopDialogsDemo::~CShopDialogsDemo()
{
    Destroy();
}

bool CShopDialogsDemo::DoInit()
{
    InitGameSettingsStage();
    InitPlayerStage();
    InitChipsStage();
    // Dereferenced without a check, so the player stage above has to come first.
    CUser& user = *data::user;
    user.StartAdventure();
    user.SetGameMode(GM_ADVENTURE, 0);
    for (ResourceType type : { RT_MONEY, RT_STUFF, RT_FOOD })
        user.IncreaseResource(type, k_start_amount);
    _background = std::make_shared<CSprite>(engine::rm::sprite_cache->Get("background"), 0.0f, 0.0f);

    const xml_file_handle shop = engine::rm::xml_cache->Get(CShopScene::k_shop_file);
    const CXmlNode dialogs = shop ? shop->SelectFirstNode("Shop").SelectFirstNode("Dialogs") : CXmlNode();
    _plan_help = std::make_shared<CGuiDialogEx>(
        dialogs.SelectFirstNode("BuildPlanHelpDialog"), nullptr, view_closed);
    _construction_help = std::make_shared<CGuiDialogEx>(
        dialogs.SelectFirstNode("ConstructionHelpDialog"), nullptr, view_closed);
    // Takes both help dialogs, which must therefore exist before it.
    _panel = std::make_shared<CBottomShopPanel>(
        dialogs.SelectFirstNode("BottomShopPanel"), _plan_help, _construction_help, nullptr);
    _plan = std::make_shared<CPlanBuildDialog>(dialogs.SelectFirstNode("PlanBuildDialog"), nullptr);
    for (const auto& dialog : { std::static_pointer_cast<CGuiDialogEx>(_panel), _plan_help,
             _construction_help, std::static_pointer_cast<CGuiDialogEx>(_plan) })
        AttachWidget(dialog);
    // Opened again as the shop opens it: the next-level glare waits for its turn.
    _panel->InstantClose();
    _panel->InstantOpen();
    return true;
}

void CShopDialogsDemo::DoDestroy()
{
    DetachAllWidgets();
    _plan.reset();
    _panel.reset();
    _background.reset();
    DestroyGameDataStages();
}

// Charges the price and marks the construction bought. Each amount is added with its sign turned,
// so a price of 300 adds -300; the buttons are refreshed last, to see the new balance.
void CShopDialogsDemo::Buy(std::uint32_t index)
{
    CUser& user = *data::user;
    const CEpochsDepot::ConstructionDesc& desc = data::shop::epochs->GetConstructionDesc(index);
    for (const ResourceCredit& credit : desc.price)
        user.IncreaseResource(static_cast<ResourceType>(credit.type), -credit.amount);
    user.MarkConstructionBought(desc.id);
    _panel->UpdateButtons();
}

bool CShopDialogsDemo::DoUpdateAfterWidgets(float dt)
{
    const std::int32_t code = _panel->TakeResult();
    // Codes are a base plus a construction index, in ranges that exclude their upper end:
    // k_result_get_plan + 2 opens the plan of construction 2, and k_result_buy + 2 buys it. A code
    // below k_result_buy does nothing.
    if (code >= CBottomShopPanel::k_result_get_plan && code < CBottomShopPanel::k_result_next_level) {
        _plan->SetConstructionIdx(static_cast<std::uint32_t>(code - CBottomShopPanel::k_result_get_plan));
        _plan->Open();
    } else if (code >= CBottomShopPanel::k_result_buy && code < CBottomShopPanel::k_result_get_plan) {
        Buy(static_cast<std::uint32_t>(code - CBottomShopPanel::k_result_buy));
    } else if (code == CBottomShopPanel::k_result_next_level
        && !data::shop::epochs->IsAnyConstructionBuyable()) {
        // Reached only when no construction is left to buy; otherwise the next-level code is
        // ignored.
        data::user->AdvanceEpoch();
        _panel->UpdateButtons();
    }
    switch (_plan->TakeResult()) {
    case CPlanBuildDialog::k_result_done:
        // Only the done code records the plan; going back closes the dialog and leaves the user
        // unchanged.
        data::user->MarkConstructionPlanReseached(_plan->GetCurConstructionId());
        _plan->Close();
        break;
    case CPlanBuildDialog::k_result_back:
        _plan->Close();
        break;
    default:
        break;
    }
    return AScene::DoUpdateAfterWidgets(dt);
}

void CShopDialogsDemo::DoRender()
{
    _background->Render();
}
