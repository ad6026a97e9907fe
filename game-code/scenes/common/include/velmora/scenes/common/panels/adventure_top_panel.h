#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/delay_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/systems/observer.h"
#include "velmora/model/user/game_types.h"
#include "velmora/scenes/common/panels/game_top_panel.h"

#include <cstdint>
#include <string>
#include <vector>

// The adventure's strip across the top, in levels and in the shop: the four
// resource counters (small-font look from a threshold, blinking for the shop),
// the lives' add and lose effects, the life-danger animation on each danger
// pulse, the trophy-room button with its glare, the menu and city buttons and
// the two backgrounds of the game and shop looks. With "vlm1" non-zero the
// trophy-room button is left as loaded. Codes: "ID_MENU" 4, "ID_SHOW_CITY" 5,
// "ID_TROPHY_ROOM" 6.
class CAdventureTopPanel : public AGameTopPanel, public quarn::AObserver {
public:
    static constexpr std::int32_t k_code_menu = 4;
    static constexpr std::int32_t k_code_city = 5;
    static constexpr std::int32_t k_code_trophy_room = 6;
    // Observer events: a trophy acquired, the lives changed, an adventure (re)started.
    static constexpr int k_event_trophy = 101;
    static constexpr int k_event_lives = 102;
    static constexpr int k_event_adventure_start = 103;

    CAdventureTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureTopPanel() override;

    void TuneForGame();
    void TuneForShop();
    // Starts the trophy button's glare when a trophy was won since the last call.
    void GlareTrophyButtonIfNeed();
    // Flag i lights the counter of resource type i + 1: at once, then it turns off
    // and on every half period, ending lit after "count" blinks.
    void StartResourcesBlink(const std::vector<bool>& flags);
    void StopResourcesBlink();
    // The centre of "ID_RESOURCE_ICO_<type>"; (0, 0) without one.
    quarn::core::point2<float> GetResourceIndicatorPos(ResourceType type) const;

    // The counters' small-font look: on for money, stuff and food while one of
    // them reaches the threshold.
    void SetResourceIndicatorsFont();
    // The highlight of the blinking counters.
    void SetResIndicatorsView(bool on);

    void OnControlClick(quarn::CGuiControl* control) override;
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

    bool IsGlarePending() const { return _glare_pending; }
    bool IsBlinking() const { return _blink_timer.is_running(); }

protected:
    void DoStartDanger() override;
    void DoStopDanger() override;
    void DoOpen() override;
    bool DoUpdate(float dt) override;

private:
    // Enables the trophy-room button and its "not available" look by the trophies held.
    void ShowTrophyRoomAvailability();
    static bool RulesVariant();

    std::vector<bool> _blink_flags;
    std::uint32_t _blink_half_period; // ms
    int _blink_steps;
    int _blink_step = 0;
    quarn::core::delay_timer<quarn::app_time> _blink_timer;
    std::string _glare_sound;
    bool _glare_pending = false;
    int _small_font_threshold;
};
