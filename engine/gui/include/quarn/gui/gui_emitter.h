#pragma once

#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_control_creator.h"

#include <memory>
#include <string>

namespace quarn {

class AEmitter;

// One particle emitter in a dialog ("EMITTER"), named by "emitter", made at the
// control's top-left corner and started at once; "scale" and "loop" apply to
// emitters of our particle library. Never hit by the pointer. Game controls
// derive from it.
class CGuiEmitter : public CGuiControl, public GuiControlCreator<CGuiEmitter> {
public:
    CGuiEmitter(const CXmlNode& node, IGuiEventReceiver* receiver);
    CGuiEmitter(const CGuiEmitter& other);
    ~CGuiEmitter() override;

    // Nothing without an emitter.
    void Kill();
    void Revive(bool restart);
    // False without an emitter.
    bool IsAlive() const;
    const std::shared_ptr<AEmitter>& GetEmitter() const { return _emitter; }

    std::string DesignModeGetDesc(const CXmlNode* node) const override;
    core::rect2<float> DesignModeGetRect() const override;

protected:
    void Init(const CXmlNode& node);

    bool DoContains(float, float) const override { return false; }
    bool DoMove(float& x, float& y) override;
    bool DoUpdate(float dt) override;
    void DoRender() override;
    std::shared_ptr<AWidget> DoClone() const override;

    std::shared_ptr<AEmitter> _emitter;
};

} // namespace quarn
