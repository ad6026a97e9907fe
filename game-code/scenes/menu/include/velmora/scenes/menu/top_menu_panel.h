#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/core/geometry.h"
#include "quarn/gui/gui_dialog_ex.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class AEffect;
class AEmitter;
class CGuiLabel;
class CSprite;
} // namespace quarn

// The strip at the top of the main menu: greets the current player, shows the
// version and reports the best city (4), the change of player (5), the trophy
// room (6) and the extras (7). The trophy-room button's first appearance is a
// sprite flying to its place, a burst, a second burst after a delay and the
// button opening after another. Under the "vlm1" rules the trophy-room and
// extras controls are left as loaded and nothing flies.
class CTopMenuPanel : public quarn::CGuiDialogEx {
public:
    CTopMenuPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTopMenuPanel() override;

    // Shows the current player (after every change of player).
    void ApplyUser();
    void AppearTrophyButton();

    const std::shared_ptr<quarn::CSprite>& GetFlyingSprite() const { return _sprite; }
    const std::shared_ptr<quarn::AEmitter>& GetFirstEmitter() const { return _emitter1; }
    const std::shared_ptr<quarn::AEmitter>& GetSecondEmitter() const { return _emitter2; }

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;
    bool DoUpdate(float dt) override;
    void DoRenderAfterWidgets() override;

private:
    void ShowBestCity();
    void ShowTrophyRoom(bool show);
    void UpdateExtrasButtonState();
    static void UpdateEmitter(std::shared_ptr<quarn::AEmitter>& emitter, float dt);
    static std::shared_ptr<quarn::AEmitter> StartEmitter(
        const std::string& name, const quarn::core::vector2f& at);

    std::string _sprite_alias;
    quarn::core::vector2f _start;
    quarn::core::vector2f _end;
    float _move_time = 0.1f;
    std::string _emitter1_name;
    quarn::core::vector2f _emitter1_pos;
    std::string _emitter2_name;
    quarn::core::vector2f _emitter2_pos;
    float _emitter2_delay = 0.0f;
    std::string _sound;
    float _button_delay = 0.0f;
    std::shared_ptr<quarn::CSprite> _sprite;
    // The sprite's move; none when it was put at its end at once.
    std::shared_ptr<quarn::AEffect> _flight;
    bool _flying = false;
    std::shared_ptr<quarn::AEmitter> _emitter1;
    std::shared_ptr<quarn::AEmitter> _emitter2;
    quarn::core::elapse_timer<quarn::app_time> _emitter2_timer;
    std::uint32_t _emitter2_wait = 0;
    quarn::core::elapse_timer<quarn::app_time> _button_timer;
    std::uint32_t _button_wait = 0;

    std::shared_ptr<quarn::CGuiLabel> _welcome;
    std::shared_ptr<quarn::AWidget> _best_city;
    std::shared_ptr<quarn::AWidget> _trophy_room;
    std::shared_ptr<quarn::AWidget> _trophy_room_back;
};
