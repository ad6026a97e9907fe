#pragma once

#include "velmora/scenes/game/dialogs/tap_dialog.h"

// A lost extras level: a tap on the open dialog reports 2.
class CExtrasTryAgainDialog : public CTapDialog {
public:
    CExtrasTryAgainDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CExtrasTryAgainDialog() override;
};
