#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The intro, as the menu uses it until the intro's own work: built closed from
// its node, it closes itself when its timeline, "length" seconds from its
// opening, has ended. It reports no code.
class CIntroDialog : public quarn::CGuiDialogEx {
public:
    CIntroDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CIntroDialog() override;

    float GetLength() const { return _length; }

protected:
    void DoOpen() override;
    bool DoUpdate(float dt) override;

private:
    float _length = 0.0f;
    float _played = 0.0f;
};
