/*
 * Runs a row of construction slots: which button each slot shows, the price help that opens on
 * pointing at one, and a glare that plays from time to time while no slot offers a plan or a
 * building. DoUpdate drives this each frame: it hides the help a moment after the pointer leaves
 * and has UpdateButtons work out the slots anew from the user and epochs data. Clicks only set a
 * result code, and nothing is bought here. ShowHelp serves hover, hold and click alike, and the
 * held slot index ties together the mark, the dialog and the hide timer.
 */
#include "velmora/scenes/shop/bottom_shop_panel.h"

#include "quarn/core/frame_due.h"
#include "quarn/core/param.h"
#include "quarn/core/ustring.h"
#include "quarn/gui/gui_base_button.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"
#include "quarn/resources/sprite_cache.h"
#include "velmora/model/depots/epochs_data.h"
#include "velmora/model/depots/epochs_depot.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/common/panels/adventure_top_panel.h"

namespace {

constexpr unsigned k_hide_delay_ms = 20;
constexpr ResourceType k_first_resource = RT_MONEY;
constexpr ResourceType k_last_resource = RT_SCORE;
// The order must match the SlotState values: UpdateButtons shows the row whose index equals the
// slot's state and hides the other four.
const char* const k_rows[] = { "ID_PLAN_NA_", "ID_GET_PLAN_", "ID_BUY_NA_", "ID_BUY_", "ID_BUY_B_" };
// The locale names of the resources a plan may ask to be held, by type - 1.
const char* const k_resource_names[]
    = { "res_name_money", "res_name_stuff", "res_name_food", "res_name_score" };

std::string SlotId(const char* prefix, int slot)
{
    return prefix + std::to_string(slot);
}

std::string ResourceLabelId(ResourceType type)
{
    return "ID_RESOURCE" + std::to_string(type);
}

std::uint32_t SwapRedBlue(std::uint32_t argb)
{
    // Alpha and green stay in place: 0xFFFF0000 becomes 0xFF0000FF.
    return (argb & 0xFF00FF00u) | ((argb & 0x00FF0000u) >> 16) | ((argb & 0x000000FFu) << 16);
}

unsigned Milliseconds(float seconds)
{
    return static_cast<unsigned>(seconds * 1000.0f);
}

void ShowSprite(quarn::CGuiImage& image, const std::string& alias)
{
    if (quarn::engine::rm::sprite_cache.available())
        image.SetImage(quarn::engine::rm::sprite_cache->Get(alias.c_str()));
}

} // namespace

CBottomShopPanel::CBottomShopPanel(const quarn::CXmlNode& node,
    const std::shared_ptr<quarn::CGuiDialogEx>& plan_help_dialog,
    const std::shared_ptr<quarn::CGuiDialogEx>& construction_help_dialog,
    const std::shared_ptr<CAdventureTopPanel>& top_panel)
    : CGuiDialogEx(node, nullptr, quarn::view_open)
    , _plan_help_dialog(plan_help_dialog)
    , _construction_help_dialog(construction_help_dialog)
    , _top_panel(top_panel)
{
    const quarn::CXmlNode settings = node.SelectFirstNode("Settings");
    _no_resource_color = SwapRedBlue(static_cast<std::uint32_t>(
        settings.GetAttrAsHex("no_resource_color", static_cast<int>(0xFFFF0000u))));
    _glare_delay_after_build_ms
        = Milliseconds(settings.GetAttrAsFloat("next_level_glare_delay_after_build", 1.0f));
    _glare_period_when_idle_ms
        = Milliseconds(settings.GetAttrAsFloat("next_level_glare_period_when_idle", 10.0f));
    // The labels' own colours are read here, before ShowHelp can paint any of them with the
    // lacking colour; it needs them to paint a label back.
    _plan_label_colors = LoadLabelColors(_plan_help_dialog);
    _construction_label_colors = LoadLabelColors(_construction_help_dialog);
}

CBottomShopPanel::~CBottomShopPanel() = default;

std::shared_ptr<quarn::AWidget> CBottomShopPanel::FindHelpControl(
    quarn::CGuiDialogEx& dialog, const std::string& id)
{
    // A control may sit in the dialog itself or on the page that ID_BOX currently shows. The
    // dialog is tried first, and null comes back when neither has it.
    if (std::shared_ptr<quarn::AWidget> found = dialog.FindWidget(id))
        return found;
    const auto box = std::dynamic_pointer_cast<quarn::CGuiPageControl>(dialog.FindWidget("ID_BOX"));
    if (!box)
        return {};
    const std::shared_ptr<quarn::CGuiDialog> page = box->GetPage(box->GetPageIndex());
    return page ? page->FindWidget(id) : std::shared_ptr<quarn::AWidget>();
}

std::vector<std::uint32_t> CBottomShopPanel::LoadLabelColors(
    const std::shared_ptr<quarn::CGuiDialogEx>& dialog)
{
    // Entry type - 1 belongs to a resource type and stays 0 if its label is missing.
    std::vector<std::uint32_t> colors(k_last_resource, 0u);
    if (!dialog)
        return colors;
    for (ResourceType type = k_first_resource; type <= k_last_resource; ++type) {
        if (const auto label
            = std::dynamic_pointer_cast<quarn::CGuiLabel>(FindHelpControl(*dialog, ResourceLabelId(type))))
            colors[type - 1] = label->GetLabel().GetColor();
    }
    return colors;
}

void CBottomShopPanel::DoOpen()
{
    CGuiDialogEx::DoOpen();
    if (const auto glare = GetWidget<quarn::CGuiEmitter>("ID_NEXL_LEVEL_GLARE"))
        glare->Kill();
    // With the timer stopped, UpdateButtons has to begin a fresh waiting period, so the glare does
    // not fire at once on opening.
    _glare_timer.stop();
}

bool CBottomShopPanel::DoUpdate(float dt)
{
    CGuiDialogEx::DoUpdate(dt);
    // The help closes only once the delay since the pointer left has run out. If ShowHelp stops
    // the timer within that time, the help stays open, so moving between the controls of one slot
    // does not make it flicker.
    if (!_hide_timer.is_stopped() && _hide_timer.time() >= _hide_delay_ms && _help_dialog) {
        _help_dialog->CloseEx();
        HideHelp();
    } else if (_help_dialog) {
        quarn::frame_due::when(_hide_timer, _hide_delay_ms);
    }
    UpdateButtons();
    return true;
}

void CBottomShopPanel::HideHelp()
{
    // The mark must be reset before the index is cleared, since SetMarkState ignores -1.
    SetMarkState(_held_index, quarn::button_normal);
    _hide_timer.stop();
    _held_index = -1;
    _help_dialog.reset();
    if (_top_panel)
        _top_panel->StopResourcesBlink();
}

void CBottomShopPanel::SetMarkState(int slot, int state)
{
    if (slot < 0)
        return;
    if (const auto mark
        = std::dynamic_pointer_cast<quarn::AGuiBaseButton>(FindWidget(SlotId("ID_MARK_", slot))))
        mark->SetBtnState(static_cast<quarn::ButtonState>(state));
}

void CBottomShopPanel::UpdateButtons()
{
    if (!data::user.avail() || !data::shop::epochs.avail() || data::user->IsBuiltAllEpochs())
        return;
    const CUser& user = *data::user;
    const CEpochsDepot& epochs = *data::shop::epochs;
    // Constructions beyond the panel's slots are not shown, and slots beyond the data are left
    // untouched.
    const int count = std::min<int>(k_slots, static_cast<int>(epochs.GetConstructionsCount()));
    bool any_available = false;
    for (int slot = 0; slot < count; ++slot) {
        const auto index = static_cast<std::uint32_t>(slot);
        const CEpochsDepot::ConstructionDesc& desc = epochs.GetConstructionDesc(index);
        SlotState state = SLOT_PLAN_NA;
        const std::string* icon = &desc.icon_no_plan;
        // A bought construction wins over the other states. Without a researched plan the slot
        // offers the plan or tells its threshold; with one it offers the building or "not enough".
        if (user.IsConstructionBought(desc.id)) {
            state = SLOT_BOUGHT;
            icon = &desc.icon_bought;
        } else if (!user.IsConstructionPlanReseached(desc.id)) {
            state = epochs.IsPlanAvail(index) ? SLOT_GET_PLAN : SLOT_PLAN_NA;
            if (state == SLOT_PLAN_NA)
                ShowPlanThreshold(slot, desc);
        } else {
            state = epochs.IsConstructionAvail(index) ? SLOT_BUY : SLOT_BUY_NA;
            icon = &desc.icon_has_plan;
        }
        _slot_states[static_cast<std::size_t>(slot)] = state;
        any_available = any_available || state == SLOT_GET_PLAN || state == SLOT_BUY;
        for (int row = 0; row < static_cast<int>(std::size(k_rows)); ++row) {
            if (const std::shared_ptr<quarn::AWidget> control = FindWidget(SlotId(k_rows[row], slot)))
                control->InstantView(row == state);
        }
        if (const auto image = GetWidget<quarn::CGuiImage>(SlotId("ID_ICON_", slot)))
            ShowSprite(*image, *icon);
    }

    // Something can be done in the row, so no glare is due. The pending flag is kept, so the short
    // delay still applies once the choices run out.
    if (any_available) {
        _glare_timer.stop();
        return;
    }
    // A click on a buy or plan button asks for one short wait, after which the idle period takes
    // over. With the default settings the glare comes after 1000 ms and then every 10000 ms.
    if (_glare_pending) {
        _glare_timer.restart();
        _glare_period_ms = _glare_delay_after_build_ms;
        _glare_pending = false;
    }
    if (_glare_timer.is_stopped()) {
        _glare_timer.restart();
        _glare_period_ms = _glare_period_when_idle_ms;
    } else if (_glare_timer.time() >= _glare_period_ms) {
        if (const auto glare = GetWidget<quarn::CGuiEmitter>("ID_NEXL_LEVEL_GLARE"))
            glare->Revive(false);
        _glare_timer.restart();
        _glare_period_ms = _glare_period_when_idle_ms;
    }
    quarn::frame_due::when(_glare_timer, _glare_period_ms);
}

void CBottomShopPanel::ShowPlanThreshold(int slot, const CEpochsDepot::ConstructionDesc& desc)
{
    // The id last written to the slot is remembered, so the text is built once per construction
    // and not in every frame.
    std::string& shown = _threshold_ids[static_cast<std::size_t>(slot)];
    if (shown == desc.id)
        return;
    shown = desc.id;
    const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(FindWidget(SlotId("ID_PLAN_NA_", slot)));
    if (!label || !quarn::engine::rm::locale_cache.available())
        return;
    // A plan closed by its threshold says what opens it: the amounts to hold,
    // of which research takes nothing.
    std::string amounts;
    for (const ResourceCredit& credit : desc.plan_access) {
        const auto type = static_cast<ResourceType>(credit.type);
        // Amounts of zero or less and types outside the name table are left out; credits of 50 and
        // 20 give two entries joined by a comma.
        if (credit.amount <= 0 || type < k_first_resource || type > k_last_resource)
            continue;
        if (!amounts.empty())
            amounts += ", ";
        amounts += std::to_string(credit.amount) + " "
            + quarn::engine::rm::locale_cache->GetString(k_resource_names[type - 1]).str();
    }
    label->GetLabel().SetParamRef(quarn::core::param(amounts));
}

void CBottomShopPanel::AllowNextLevelGlare(bool allow)
{
    if (allow)
        _glare_timer.unpause();
    else
        _glare_timer.pause();
}

void CBottomShopPanel::OnControlClick(quarn::CGuiControl* control)
{
    if (!control)
        return;
    const std::string& id = control->GetId();
    const int count = data::shop::epochs.avail()
        ? std::min<int>(k_slots, static_cast<int>(data::shop::epochs->GetConstructionsCount()))
        : 0;
    bool found = false;
    for (int slot = 0; slot < count && !found; ++slot) {
        // The whole id is compared, so ID_BUY_NA_1 does not count as a buy. The slot travels in
        // the result: slot 2 gives k_result_buy + 2.
        if (id == SlotId("ID_BUY_", slot)) {
            SetResult(k_result_buy + slot);
            _glare_pending = true;
            found = true;
        }
    }
    for (int slot = 0; slot < count && !found; ++slot) {
        if (id == SlotId("ID_GET_PLAN_", slot)) {
            SetResult(k_result_get_plan + slot);
            _glare_pending = true;
            found = true;
        }
    }
    if (id == "ID_NEXT_LEVEL")
        SetResult(k_result_next_level);
    if (_help_dialog && GetResult() != 0)
        _help_dialog->InstantClose();
    // "Not enough" buys nothing: a click shows what the construction costs.
    if (IsNotEnoughButton(control))
        ShowHelp(control);
}

void CBottomShopPanel::OnControlMouseHold(quarn::CGuiControl* control)
{
    ShowHelp(control);
}

void CBottomShopPanel::OnControlMouseEnter(quarn::CGuiControl* control)
{
    // Pointing at "Build" or "Not enough" shows the price before any click.
    if (IsBuyButton(control))
        ShowHelp(control);
}

bool CBottomShopPanel::IsNotEnoughButton(const quarn::CGuiControl* control)
{
    return control && control->GetId().rfind("ID_BUY_NA", 0) == 0;
}

bool CBottomShopPanel::IsBuyButton(const quarn::CGuiControl* control)
{
    // The prefix also matches ID_BUY_NA_ and ID_BUY_B_; ShowHelp turns away the latter because its
    // construction is already bought.
    return control && control->GetId().rfind("ID_BUY_", 0) == 0;
}

// Takes the slot from the control's id and the dialog from whether the plan is researched, then
// fills in costs, colours and chip before opening it. It may be called again for the same slot
// while the help is open: that refreshes the figures and cancels a pending hide.
void CBottomShopPanel::ShowHelp(quarn::CGuiControl* control)
{
    if (!control || !data::user.avail() || !data::shop::epochs.avail())
        return;
    const std::string& id = control->GetId();
    if (id.empty() || id == "ID_NEXT_LEVEL" || (id.rfind("ID_MARK", 0) != 0 && !IsBuyButton(control)))
        return;
    // The last character is the slot, so ID_MARK_2 gives 2. This works for one-digit slots only,
    // and the range check below must come before the value is used as an index.
    const int slot = id.back() - '0';
    CEpochsDepot& epochs = *data::shop::epochs;
    CUser& user = *data::user;
    if (slot < 0 || slot >= k_slots || slot >= static_cast<int>(epochs.GetConstructionsCount()))
        return;
    const auto index = static_cast<std::uint32_t>(slot);
    const CEpochsDepot::ConstructionDesc& desc = epochs.GetConstructionDesc(index);
    if (user.IsConstructionBought(desc.id))
        return;

    SetMarkState(slot, quarn::button_hover);
    if (_held_index >= 0 && _held_index != slot)
        SetMarkState(_held_index, quarn::button_normal);
    const bool researched = user.IsConstructionPlanReseached(desc.id);
    // A dialog that is still closing, or that shows another slot, is closed at once so that it
    // opens afresh below.
    if (_help_dialog && (_help_dialog->GetViewState() == quarn::view_closing || _held_index != slot))
        _help_dialog->InstantClose();
    _help_dialog = researched ? _construction_help_dialog : _plan_help_dialog;
    if (!_help_dialog)
        return;

    if (const auto pages
        = std::dynamic_pointer_cast<quarn::CGuiPageControl>(_help_dialog->FindWidget("ID_PAGES")))
        pages->SelectPage(desc.id);
    const std::vector<std::uint32_t>& colors = researched ? _construction_label_colors : _plan_label_colors;
    // Entry k stands for resource type k + 1 whether or not the dialog shows it,
    // so a missing label never makes another indicator blink.
    std::vector<bool> lacking(k_last_resource, false);
    for (ResourceType type = k_first_resource; type <= k_last_resource; ++type) {
        const auto label = std::dynamic_pointer_cast<quarn::CGuiLabel>(
            FindHelpControl(*_help_dialog, ResourceLabelId(type)));
        if (!label)
            continue;
        const int amount = researched ? epochs.GetConstructionResAmount(index, type)
                                      : epochs.GetPlanResAmount(index, type);
        // Holding exactly the cost is enough: a cost of 50 is lacking at 49 and not at 50.
        const bool lacks = amount > user.GetResource(type);
        label->GetLabel().SetParamRef(quarn::core::param(amount));
        label->GetLabel().SetColor(lacks ? _no_resource_color : colors[type - 1]);
        lacking[type - 1] = lacks;
    }
    if (_top_panel)
        _top_panel->StartResourcesBlink(lacking);

    std::string sprite;
    quarn::core::ustring name;
    std::uint32_t color = 0;
    epochs.GetConstructionChipResource(desc.id, sprite, name, color);
    // A construction that brings no chip shows no chip line, rather than the
    // line of the construction shown before it.
    const auto image
        = std::dynamic_pointer_cast<quarn::CGuiImage>(FindHelpControl(*_help_dialog, "ID_BALL_IMG"));
    const auto label
        = std::dynamic_pointer_cast<quarn::CGuiLabel>(FindHelpControl(*_help_dialog, "ID_BALL_RESOURCE"));
    if (image) {
        image->InstantView(!sprite.empty());
        if (!sprite.empty())
            ShowSprite(*image, sprite);
    }
    if (label) {
        label->InstantView(!sprite.empty());
        label->GetLabel().SetParamRef(quarn::core::param(name.str()));
        label->GetLabel().SetColor(color);
    }
    _help_dialog->Open();
    // Cancels a hide begun when the pointer left another control, as on the way from a slot's mark
    // to its button.
    _hide_timer.stop();
    _held_index = slot;
}

void CBottomShopPanel::OnControlMouseLeave(quarn::CGuiControl*)
{
    // The help is not closed here: DoUpdate does it once k_hide_delay_ms has passed, which leaves
    // ShowHelp time to claim it again.
    _hide_timer.start();
    _hide_delay_ms = k_hide_delay_ms;
}
