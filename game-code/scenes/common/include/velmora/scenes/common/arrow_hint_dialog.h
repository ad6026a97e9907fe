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
    // The sideways arrows' heads (pointing left, pointing right), their tips at
    // their positions, and the shaft stretched from the panel to a head.
    static constexpr const char* k_side_anchors[2] = { "ID_ANCHOR_L", "ID_ANCHOR_R" };
    static constexpr const char* k_shaft = "ID_ARROW_SHAFT";

    CArrowHintDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver);
    ~CArrowHintDialog() override;

    void SetPage(int page);
    // Moves the dialog so that the first arrow whose panel then lies inside the
    // screen touches the target (a bottom arrow its top centre, a top arrow its
    // bottom centre) and shows that arrow; when none fits, centres the panel
    // with no arrow.
    void SetAnchor(const HintTarget& target);
    // The same, with the panel also off the board: when no corner arrow leaves
    // it so, the panel goes beside the board, at the target's height, and a
    // sideways arrow reaches across to the side of the target's cell. Where
    // there is no room beside the board either, it is placed as above.
    void SetAnchor(const HintTarget& target, const HintKeepClear& keep_clear);
    // A new player: "ID_SKIP" is unticked.
    void ApplyUser();

    void OnControlClick(quarn::CGuiControl* control) override;

private:
    // The first corner arrow that leaves the panel inside the screen, and off
    // the board when one is given; false when none does.
    bool PlaceAtCorner(const HintTarget& target, const quarn::core::rect2<float>* board);
    // Beside the board with a sideways arrow; false when neither side has room.
    bool PlaceBeside(const HintTarget& target, const HintKeepClear& keep_clear);
};
