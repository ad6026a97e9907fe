#pragma once

#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/model/user/game_types.h"

// Before a tourney level: the player may take one bonus into it. Seven latching
// buttons, one per bonus kind, act as radio buttons that can also be emptied;
// only bonuses the player has ever had can be chosen. "ID_OK" reports 2,
// "ID_BACK" 4.
class CTourneyStartLevelDialog : public quarn::CGuiDialogEx {
public:
    CTourneyStartLevelDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CTourneyStartLevelDialog() override;

    // Enables the bonuses the player has had and releases every button; false
    // when none can be chosen (the level then starts without a bonus).
    bool TuneBonuses();
    // The chosen bonus; RT_NONE for none.
    ResourceType GetSelectedBonus() const;

    void OnControlClick(quarn::CGuiControl* control) override;

protected:
    void DoOpen() override;

private:
    int _selected_bonus = -1;
};
