#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/scenes/shop/alpha_scroller.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class AEmitter;
class CGuiPageControl;
} // namespace quarn

// Shown when the whole game is complete: greetings, then (on the first OK) a
// burst, a wait and a cross-fade to the credits, which scroll and loop until
// the second OK gives the result.
class CGameCompleteDialog : public quarn::CGuiDialogEx {
public:
    static constexpr std::int32_t k_result_done = 2;
    enum Stage : int { ST_GREETINGS = 0, ST_WAITING = 1, ST_FADING = 2 };

    explicit CGameCompleteDialog(const quarn::CXmlNode& node);
    ~CGameCompleteDialog() override;

    // One step of the crossing from the greetings to the credits.
    void CrossToCredits();

    void OnControlClick(quarn::CGuiControl* control) override;

    int GetStage() const { return _stage; }
    bool IsCrossing() const { return _crossing; }
    float GetCrossProgress() const { return _cross_progress; }
    const CAlphaScroller& GetScroller() const { return _scroller; }
    quarn::AWidgetContainer* GetCredits() const;

protected:
    void DoOpen() override;
    bool DoUpdateAfterWidgets(float dt) override;
    void DoRenderAfterWidgets() override;

private:
    std::uint32_t _stage_cross_time_ms = 0;
    std::string _cross_sound;
    std::uint32_t _cross_delay_ms = 0;
    float _credits_speed = 0.0f;
    float _credits_scroll_height = 0.0f;
    quarn::core::point2<float> _credits_pos;
    quarn::core::rect2<float> _credits_top_alpha_rect;
    quarn::core::rect2<float> _credits_bottom_alpha_rect;
    float _cross_progress = 0.0f;
    quarn::core::elapse_timer<quarn::app_time> _cross_timer;
    std::uint32_t _cross_period_ms = 0;
    std::shared_ptr<quarn::CGuiPageControl> _greetings;
    std::shared_ptr<quarn::CGuiPageControl> _over_credits;
    int _stage = ST_GREETINGS;
    bool _crossing = false;
    CAlphaScroller _scroller;
    std::shared_ptr<quarn::AEmitter> _cross_emitter;
};
