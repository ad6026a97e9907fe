#pragma once

#include "quarn/registry/engine.h"

#include <string>

namespace quarn {

class CGuiControl;
class CXmlNode;
class IGuiEventReceiver;

// Makes a control from a node and its receiver; the caller owns it.
using GuiControlCreatorFunction = CGuiControl* (*)(const CXmlNode& node, IGuiEventReceiver* receiver);

// The control-kind registry: maps a "Control" element's "type" to the creator
// that builds it. The engine registers its kinds at creation; the game adds its
// own at start-up.
class IControls {
public:
    // A name registered again is found first from then on.
    virtual void Register(const std::string& type, GuiControlCreatorFunction creator) = 0;
    // Null for an invalid element or an empty "type" (no message), and for a type
    // nobody registered ("Error: unknown control type: %s", with the control's id
    // and file). Names are compared exactly; the caller owns the control.
    virtual CGuiControl* Create(const CXmlNode& element, IGuiEventReceiver* receiver) = 0;

    virtual ~IControls() = default;
};

} // namespace quarn
