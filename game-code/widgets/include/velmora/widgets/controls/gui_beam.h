#pragma once

#include "quarn/core/geometry.h"
#include "quarn/gui/gui_control_creator.h"
#include "quarn/gui/gui_image.h"

#include <memory>
#include <string>

namespace quarn {
class AEmitter;
}

// A light beam of the trophy room ("BEAM"): an image that fades in while an
// emitter travels from its start to its end position, then finishes.
class CGuiBeam : public quarn::CGuiImage, public quarn::GuiControlCreator<CGuiBeam> {
public:
    // The image's keys, then "Appear": emitter, offset, time, start_pos, end_pos.
    CGuiBeam(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CGuiBeam() override;

    // show false closes the beam; animated starts the fade and the emitter's travel.
    void Appear(bool show, bool animated);
    void FinishAppearEffects();
    // The image still fading in or the emitter still alive.
    bool IsAppearing() const;

    const std::shared_ptr<quarn::AEmitter>& GetEmitter() const { return _emitter; }

protected:
    bool DoUpdate(float dt) override;
    void DoRender() override;

private:
    quarn::core::vector2f EmitterPos() const;

    std::string _emitter_name;
    quarn::core::vector2f _offset {};
    float _time = 0.0f;
    quarn::core::point2<float> _start_pos {};
    quarn::core::point2<float> _end_pos {};
    std::shared_ptr<quarn::AEmitter> _emitter;
    float _elapsed = 0.0f;
};
