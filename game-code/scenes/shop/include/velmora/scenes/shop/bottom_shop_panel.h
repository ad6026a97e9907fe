#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/model/depots/epochs_depot.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CAdventureTopPanel;
namespace quarn {
class CGuiLabel;
} // namespace quarn

// The bar through which the player acts on the four constructions of the
// epoch being built: each slot shows the construction's icon and the button of
// its state, and a plan not yet open the amounts that open it; holding a slot,
// pointing at its "Build" or "Not enough", or clicking "Not enough", shows the
// help dialog with what it needs, tinting and blinking the resources the
// player lacks. The next-level button glares
// now and then while nothing can be researched or bought.
// Results: 4 + slot buy, 8 + slot research the plan, 12 next level.
class CBottomShopPanel : public quarn::CGuiDialogEx {
public:
    // The slot states, by the rows of buttons that show them.
    enum SlotState : int {
        SLOT_PLAN_NA = 0,
        SLOT_GET_PLAN = 1,
        SLOT_BUY_NA = 2,
        SLOT_BUY = 3,
        SLOT_BOUGHT = 4
    };
    static constexpr int k_slots = 4;
    static constexpr int k_result_buy = 4;
    static constexpr int k_result_get_plan = 8;
    static constexpr int k_result_next_level = 12;

    CBottomShopPanel(const quarn::CXmlNode& node,
        const std::shared_ptr<quarn::CGuiDialogEx>& plan_help_dialog,
        const std::shared_ptr<quarn::CGuiDialogEx>& construction_help_dialog,
        const std::shared_ptr<CAdventureTopPanel>& top_panel);
    ~CBottomShopPanel() override;

    // Slot states, icons and the glare's schedule.
    void UpdateButtons();
    // False holds the glare's count (a dialog over the shop), true lets it go on.
    void AllowNextLevelGlare(bool allow);

    SlotState GetSlotState(int slot) const { return _slot_states[static_cast<std::size_t>(slot)]; }
    const std::shared_ptr<quarn::CGuiDialogEx>& GetHelpDialog() const { return _help_dialog; }
    int GetHeldIndex() const { return _held_index; }
    std::uint32_t GetNoResourceColor() const { return _no_resource_color; }

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnControlMouseHold(quarn::CGuiControl* control) override;
    void OnControlMouseEnter(quarn::CGuiControl* control) override;
    void OnControlMouseLeave(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;
    bool DoUpdate(float dt) override;

private:
    // The control of the id in the help dialog, else in the current page of its "ID_BOX".
    static std::shared_ptr<quarn::AWidget> FindHelpControl(
        quarn::CGuiDialogEx& dialog, const std::string& id);
    static std::vector<std::uint32_t> LoadLabelColors(const std::shared_ptr<quarn::CGuiDialogEx>& dialog);
    void SetMarkState(int slot, int state);
    // The help of the slot of a mark or a "Not enough" button; other controls nothing.
    void ShowHelp(quarn::CGuiControl* control);
    static bool IsNotEnoughButton(const quarn::CGuiControl* control);
    // "Build" or "Not enough".
    static bool IsBuyButton(const quarn::CGuiControl* control);
    // The amounts that open the plan, on the slot's "ID_PLAN_NA_" label.
    void ShowPlanThreshold(int slot, const CEpochsDepot::ConstructionDesc& desc);
    void HideHelp();

    std::shared_ptr<quarn::CGuiDialogEx> _plan_help_dialog;
    std::shared_ptr<quarn::CGuiDialogEx> _construction_help_dialog;
    std::shared_ptr<quarn::CGuiDialogEx> _help_dialog;
    quarn::core::elapse_timer<quarn::app_time> _hide_timer;
    unsigned _hide_delay_ms = 0;
    int _held_index = -1;
    std::uint32_t _no_resource_color = 0;
    std::shared_ptr<CAdventureTopPanel> _top_panel;
    bool _glare_pending = false;
    unsigned _glare_delay_after_build_ms = 0;
    unsigned _glare_period_when_idle_ms = 0;
    quarn::core::elapse_timer<quarn::app_time> _glare_timer;
    unsigned _glare_period_ms = 0;
    std::vector<std::uint32_t> _plan_label_colors;
    std::vector<std::uint32_t> _construction_label_colors;
    std::vector<SlotState> _slot_states = std::vector<SlotState>(k_slots, SLOT_PLAN_NA);
    // The construction whose threshold each slot's label shows.
    std::vector<std::string> _threshold_ids = std::vector<std::string>(k_slots);
};
