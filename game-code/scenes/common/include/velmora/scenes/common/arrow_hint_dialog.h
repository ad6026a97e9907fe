#pragma once

#include "quarn/gui/gui_dialog_ex.h"
#include "velmora/model/depots/hint_target.h"

// A paged hint that places itself beside a point of the screen, pointing at it
// with one of four arrows. "ID_CONTINUE" reports 2, or 3 while "ID_SKIP" is
// ticked (skip the rest of the tutorial).
class CArrowHintDialog : public quarn::CGuiDialogEx {
public:
    // The arrows in the order they are tried.
    static constexpr const char* k_anchors[4]
        = { "ID_ANCHOR_BL", "ID_ANCHOR_BR", "ID_ANCHOR_TL", "ID_ANCHOR_TR" };

    CArrowHintDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CArrowHintDialog() override;

    void SetPage(int page);
    // Moves the dialog so that the first arrow whose panel then lies inside the
    // screen touches the target (a bottom arrow its top centre, a top arrow its
    // bottom centre) and shows that arrow; when none fits, centres the panel
    // with no arrow.
    void SetAnchor(const HintTarget& target);
    // A new player: "ID_SKIP" is unticked.
    void ApplyUser();

    void OnControlClick(quarn::CGuiControl* control) override;
};
