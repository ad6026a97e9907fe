#pragma once

#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/model/user/game_types.h"

// Announces the reward for a social-network post: the page "bonus", "resource"
// or "score" of "ID_PAGES", with the amount in the page's "ID_VALUE" (optional)
// and the bonus or resource on the page's "ID_ICON". "ID_OK" reports 2 and
// closes the dialog.
class CFacebookRewardDialog : public quarn::CGuiDialogEx {
public:
    CFacebookRewardDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CFacebookRewardDialog() override;

    void Tune(ResourceType type, int amount);

    void OnControlClick(quarn::CGuiControl* control) override;
};
