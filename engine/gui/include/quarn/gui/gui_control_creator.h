#pragma once

namespace quarn {

class CGuiControl;
class CXmlNode;
class IGuiEventReceiver;

// The factory of a control class X, registered under its XML type name: a new X
// built from (node, receiver), owned by the caller. Every concrete control derives
// from it, instantiated on itself.
template <class X> class GuiControlCreator {
public:
    static CGuiControl* CreateControl(const CXmlNode& node, IGuiEventReceiver* receiver)
    {
        return new X(node, receiver);
    }
};

} // namespace quarn
