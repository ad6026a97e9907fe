#pragma once

#include "quarn/gui/gui_dialog_ex.h"

// The offer of extra time for a price when an adventure level runs out, on the
// page of the resource paid with: "ID_OK" reports 2, "ID_CANCEL" 3.
class CAdventureBuyExtraTimeDialog : public quarn::CGuiDialogEx {
public:
    CAdventureBuyExtraTimeDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CAdventureBuyExtraTimeDialog() override;

    // The offer: seconds of time for the price in the resource type (1 money,
    // 2 stuff, 3 food).
    void Init(float time, int price, unsigned long resource_type);

    void OnControlClick(quarn::CGuiControl* control) override;

    // Read back by the scene when the player accepts.
    float _time = 0.0f;
    int _price = 0;
    unsigned long _resource_type = 0;
};
