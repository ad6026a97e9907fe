#pragma once

#include "quarn/core/app_time.h"
#include "quarn/core/elapse_timer.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"

#include <cstdint>
#include <memory>
#include <string>

namespace quarn {
class AEmitter;
class CSprite;
} // namespace quarn

// A trophy of the trophy room ("TROPHY"): a disabled picture until it is
// acquired, then the enabled one, either at once or through an appearance (an
// emitter, a sound, the disabled picture fading out and the enabled one fading
// in after a delay). A hover picture shows while the finger is over it.
class CGuiTrophy : public quarn::CGuiControl, public quarn::GuiControlCreator<CGuiTrophy> {
public:
    // Seconds the hover picture takes to show and to hide.
    static float _enter_mouse_time;
    static float _leave_mouse_time;

    CGuiTrophy(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CGuiTrophy() override;

    void Acquire(bool instant);
    // Ends an appearance at once: the enabled picture fully shown, no emitter.
    void FinishAcquireEffects();
    // Back to not acquired.
    void Disable();

    bool IsAcquired() const { return _acquired; }
    bool IsAppearing() const { return _appearing; }
    const quarn::core::vector2f& GetHintOffset() const { return _hint_offset; }
    const std::shared_ptr<quarn::CSprite>& GetShownPicture() const { return _shown; }
    const std::shared_ptr<quarn::CSprite>& GetShownHoverPicture() const { return _shown_hover; }
    const std::shared_ptr<quarn::CSprite>& GetEnabledPicture() const { return _enabled_picture; }
    const std::shared_ptr<quarn::CSprite>& GetDisabledPicture() const { return _disabled_picture; }
    const std::shared_ptr<quarn::AEmitter>& GetEmitter() const { return _emitter; }

    std::string DesignModeGetDesc(const quarn::CXmlNode* node) const override;
    quarn::core::rect2<float> DesignModeGetRect() const override;

protected:
    // The shown hover picture's or the shown picture's own hit test.
    bool DoContains(float x, float y) const override;
    void DoEnterMouse() override;
    void DoLeaveMouse() override;
    bool DoMove(float& x, float& y) override;
    void DoPressOtherButton() override;
    void DoReleaseOtherButton() override;
    void DoPressMainButton() override { }
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    std::shared_ptr<quarn::CSprite> MakePicture(const std::string& alias, bool hidden) const;
    // The hover picture fades in (entered) or out.
    void FadeHover(bool entered);
    void Reveal();

    bool _acquired = false;
    bool _appearing = false;
    std::shared_ptr<quarn::CSprite> _enabled_picture;
    std::shared_ptr<quarn::CSprite> _disabled_picture;
    std::shared_ptr<quarn::CSprite> _shown;
    std::shared_ptr<quarn::CSprite> _hover_enabled;
    std::shared_ptr<quarn::CSprite> _hover_disabled;
    std::shared_ptr<quarn::CSprite> _shown_hover;
    quarn::core::vector2f _hint_offset {};
    std::shared_ptr<quarn::AEmitter> _emitter;
    quarn::core::elapse_timer<quarn::app_time> _appear_timer;
    std::uint32_t _appear_delay = 0;
    std::string _emitter_name;
    quarn::core::vector2f _emitter_offset {};
    std::string _sound;
    float _disabled_disappear_time = 0.0f;
    float _enabled_delay = 0.0f;
    float _enabled_appear_time = 0.0f;
};
