/*
 * Wraps a particle emitter as a GUI control that takes no keyboard input. Init asks the particle
 * system for the emitter at the control's position; updating, drawing, Kill and Revive are then
 * passed straight to it. If no emitter was made, those calls do nothing and IsAlive is false.
 */
#include "quarn/gui/gui_emitter.h"

#include "quarn/kernel/log.h"
#include "quarn/objects/clone.h"
#include "quarn/objects/emitter.h"
#include "quarn/objects/magic_emitter.h"
#include "quarn/registry/engine.h"
#include "quarn/systems/particles.h"
#include "quarn/xml/xml_node.h"

namespace quarn {

namespace {

// The design-mode square of an emitter, whatever it covers.
constexpr float k_design_size = 20.0f;

} // namespace

CGuiEmitter::CGuiEmitter(const CXmlNode& node, IGuiEventReceiver* receiver)
    : CGuiControl(node, receiver, keyboard_none, mouse_input_pointer)
{
    Init(node);
    DesignModeInit(&node);
}

// The emitter is cloned, so killing or reviving the copy's leaves the source's alone.
CGuiEmitter::CGuiEmitter(const CGuiEmitter& other)
    : CGuiControl(other)
    , GuiControlCreator<CGuiEmitter>(other)
    , _emitter(core::clone(other._emitter))
{
}

CGuiEmitter::~CGuiEmitter() = default;

void CGuiEmitter::Init(const CXmlNode& node)
{
    const std::string name = node.GetAttrAsString("emitter", "");
    if (engine::particles_system.available())
        _emitter = engine::particles_system->CreateEmitter(name, GetLeft(), GetTop(), true);
    if (!_emitter)
        return;
    const core::size2<float> scale = node.GetAttrAsSizeFloat("scale", core::size2<float>());
    const bool loop = node.GetAttrAsBool("loop", false);
    // Scaling and looping are applied to CMagicEmitter alone. An emitter of another class returns
    // here with both skipped, and only a requested loop is logged.
    if (!dynamic_cast<CMagicEmitter*>(_emitter.get())) {
        if (loop && kernel::log.available())
            kernel::log->Error(
                "emitter \"%s\". loops skipped. you can loop only MP emitter.  (control '%s' in '%s')",
                name.c_str(), GetId().c_str(), node.GetDocumentName().c_str());
        return;
    }
    // A scale of 0 by 0 leaves the emitter as created; one nonzero component is enough to apply
    // both.
    if (scale.width != 0.0f || scale.height != 0.0f)
        _emitter->Scale(scale.width, scale.height);
    _emitter->Loop(loop);
}

void CGuiEmitter::Kill()
{
    if (_emitter)
        _emitter->Kill();
}

void CGuiEmitter::Revive(bool restart)
{
    if (_emitter)
        _emitter->Revive(restart);
}

bool CGuiEmitter::IsAlive() const
{
    return _emitter && _emitter->IsAlive();
}

bool CGuiEmitter::DoMove(float& x, float& y)
{
    if (_emitter)
        _emitter->Offset(x, y);
    return true;
}

bool CGuiEmitter::DoUpdate(float dt)
{
    if (_emitter)
        _emitter->Update(dt);
    return true;
}

void CGuiEmitter::DoRender()
{
    if (_emitter)
        _emitter->Render();
}

std::shared_ptr<AWidget> CGuiEmitter::DoClone() const
{
    return std::make_shared<CGuiEmitter>(*this);
}

std::string CGuiEmitter::DesignModeGetDesc(const CXmlNode* node) const
{
    return DescribeAttr("emitter", node, "emitter");
}

core::rect2<float> CGuiEmitter::DesignModeGetRect() const
{
    // At left 100 and top 40 this gives 100, 40, 120, 60.
    return { GetLeft(), GetTop(), GetLeft() + k_design_size, GetTop() + k_design_size };
}

} // namespace quarn
