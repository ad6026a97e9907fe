#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// A dialog that goes on at a tap anywhere on it, over its frame and texts too:
// once open, a released main button reports 2.
class CTapDialog : public quarn::CGuiDialogEx {
public:
    CTapDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTapDialog() override;

    bool ProcessMouse(float dt) override;

protected:
    void DoReleaseMainButton() override;
};
