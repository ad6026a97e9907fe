#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/model/depots/hint_target.h"

#include <memory>

namespace quarn {
class CGuiEmitter;
class CGuiPageControl;
} // namespace quarn

// The level's time left as two bars, on the page of the current mode (blitz has
// its own), with the help and menu buttons and the time waterfall that runs
// while the time bonus adds time. Codes: "ID_HELP" 4, "ID_MENU" 5.
class CTimeGamePanel : public quarn::CGuiDialogEx {
public:
    static constexpr std::int32_t k_code_help = 4;
    static constexpr std::int32_t k_code_menu = 5;

    CTimeGamePanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTimeGamePanel() override;

    // The fraction of the level's time left, 0 to 1, on both bars of both pages.
    void SetTimeRate(float rate, bool smooth);
    // Where the time bonus's chips fly: the shown page's waterfall.
    quarn::core::point2<float> GetTimeIndicatorPos() const;
    void StartTimeWaterFall();
    void StopTimeWaterFall();
    bool IsTimeWaterFallAlive() const;
    // Both points at the shown page's time bar moved by "time_left_hint_offset".
    HintTarget GetHintTarget() const;

    void OnControlClick(quarn::CGuiControl* control) override;

    // The page shown; the standard page until the panel first opens.
    const std::shared_ptr<quarn::CGuiDialog>& GetCurrentPage() const { return _cur_page; }

protected:
    // Shows the page of the player's current mode.
    void DoOpen() override;
    bool DoUpdateAfterWidgets(float) override { return true; }
    void DoRenderAfterWidgets() override { }

private:
    std::shared_ptr<quarn::CGuiEmitter> Waterfall() const;

    quarn::core::vector2f _hint_offset;
    std::shared_ptr<quarn::CGuiPageControl> _pages;
    std::shared_ptr<quarn::CGuiDialog> _cur_page;
    std::shared_ptr<quarn::CGuiDialog> _blitz_page;
    std::shared_ptr<quarn::CGuiDialog> _standard_page;
};
