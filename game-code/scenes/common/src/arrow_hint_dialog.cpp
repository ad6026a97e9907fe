/*
 * Places a hint panel and one of its arrows so that the arrow's tip meets a target on the screen.
 * SetAnchor hides the arrows, then tries four placements in turn: a corner arrow with the panel
 * off the board, a sideways arrow with a stretched shaft, a corner arrow that ignores the board,
 * and a centred panel with no arrow. A placement works out where the panel must go and moves the
 * whole dialog by that difference. A click on "ID_CONTINUE" ends the hint with result 2 or 3.
 */
#include "velmora/scenes/common/arrow_hint_dialog.h"

#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/graphics.h"
#include "quarn/objects/sprite.h"
#include "quarn/registry/kernel.h"

#include <algorithm>
#include <memory>

CArrowHintDialog::CArrowHintDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CArrowHintDialog::~CArrowHintDialog() = default;

void CArrowHintDialog::SetPage(int page)
{
    const auto hints = GetWidget<quarn::CGuiPageControl>("ID_HINTS");
    // A negative page keeps the current one; cast to unsigned it would become a huge page number.
    if (hints && page >= 0)
        hints->SelectPage(static_cast<unsigned long>(page));
}

namespace {

// The sideways arrow: its tip at least this far from the panel (the head may
// lie over the panel's border, never its text), the panel this far off the
// board, and the shaft this far inside the panel's height.
constexpr float k_hint_arrow_reach = 32.0f;
constexpr float k_hint_board_gap = 8.0f;
constexpr float k_hint_shaft_inset = 24.0f;
// The head's own shaft starts this far behind its tip; the long shaft runs
// into it.
constexpr float k_hint_head_length = 40.0f;
constexpr float k_hint_shaft_thickness = 14.0f;

} // namespace

void CArrowHintDialog::SetAnchor(const HintTarget& target)
{
    SetAnchor(target, HintKeepClear {});
}

void CArrowHintDialog::SetAnchor(const HintTarget& target, const HintKeepClear& keep_clear)
{
    // The dialog is reused, so an arrow opened for an earlier target must go before another is
    // chosen.
    for (const char* id : k_anchors) {
        if (const auto anchor = GetWidget(id))
            anchor->InstantClose();
    }
    for (const char* id : k_side_anchors) {
        if (const auto anchor = FindWidget(id))
            anchor->InstantClose();
    }
    if (const auto shaft = FindWidget(k_shaft))
        shaft->InstantClose();
    const std::shared_ptr<quarn::AWidget> panel = GetWidget("ID_PANEL");
    if (!panel || !quarn::kernel::graphics.available())
        return;
    const quarn::core::rect2<float>& board = keep_clear.board;
    // An empty or inverted rectangle means there is no board to avoid, and both careful placements
    // are skipped.
    if (board.left < board.right && board.top < board.bottom) {
        if (PlaceAtCorner(target, &board) || PlaceBeside(target, keep_clear))
            return;
    }
    // Without a board the overlap test is dropped, but the panel must still fit the screen.
    if (PlaceAtCorner(target, nullptr))
        return;
    // No arrow fits, so all stay closed. A panel 300 wide at left 100 on a screen 1024 wide moves
    // by 512 - 150 - 100 = 262.
    const int screen_width = quarn::kernel::graphics->GetWorldWidth();
    const int screen_height = quarn::kernel::graphics->GetWorldHeight();
    const float dx = static_cast<float>(screen_width / 2) - panel->GetWidth() / 2.0f - panel->GetLeft();
    const float dy = static_cast<float>(screen_height / 2) - panel->GetHeight() / 2.0f - panel->GetTop();
    MoveTo(GetLeft() + dx, GetTop() + dy);
}

// The caller has checked the panel and the graphics. The first arrow that fits wins; on false
// nothing has been moved or opened.
bool CArrowHintDialog::PlaceAtCorner(const HintTarget& target, const quarn::core::rect2<float>* board)
{
    const std::shared_ptr<quarn::AWidget> panel = GetWidget("ID_PANEL");
    const float left = panel->GetLeft();
    const float top = panel->GetTop();
    const float width = panel->GetWidth();
    const float height = panel->GetHeight();
    const auto screen_width = static_cast<float>(quarn::kernel::graphics->GetWorldWidth());
    const auto screen_height = static_cast<float>(quarn::kernel::graphics->GetWorldHeight());
    for (int i = 0; i < 4; ++i) {
        const auto anchor = GetWidget(k_anchors[i]);
        if (!anchor)
            continue;
        // The bottom arrows point down at the target's top, the top ones up at its bottom.
        const quarn::core::point2<float>& aim = i < 2 ? target.first : target.second;
        // The anchor's own position counts as the tip. With the anchor at (200, 300) and the aim
        // at (500, 250) everything shifts by (300, -50).
        const float dx = aim.x - anchor->GetLeft();
        const float dy = aim.y - anchor->GetTop();
        // Left and top may be 0, while right and bottom must stay strictly below the screen size.
        if (left + dx < 0.0f || left + width + dx >= screen_width || top + dy < 0.0f
            || top + height + dy >= screen_height)
            continue;
        const quarn::core::rect2<float> shown { left + dx, top + dy, left + width + dx, top + height + dy };
        if (board && shown.overlaps(*board))
            continue;
        anchor->InstantOpen();
        MoveTo(GetLeft() + dx, GetTop() + dy);
        return true;
    }
    return false;
}

// Returns false before moving anything when the shaft has no sprite or no side has room, so
// SetAnchor can go on to its next choice.
bool CArrowHintDialog::PlaceBeside(const HintTarget& target, const HintKeepClear& keep_clear)
{
    const std::shared_ptr<quarn::AWidget> panel = GetWidget("ID_PANEL");
    const auto shaft = std::dynamic_pointer_cast<quarn::CGuiImage>(FindWidget(k_shaft));
    if (!shaft || !shaft->GetSprite())
        return false;
    const quarn::core::rect2<float>& board = keep_clear.board;
    const float width = panel->GetWidth();
    const float height = panel->GetHeight();
    const auto screen_width = static_cast<float>(quarn::kernel::graphics->GetWorldWidth());
    const auto screen_height = static_cast<float>(quarn::kernel::graphics->GetWorldHeight());
    const float middle = (target.first.y + target.second.y) / 2.0f;
    // Centres the panel on the target's height, then keeps it on the screen. With height 200,
    // screen 768 and middle 700, the wanted 600 becomes 567.
    const float top = std::max(0.0f, std::min(middle - height / 2.0f, screen_height - height - 1.0f));
    // Refuses a panel taller than the screen, and a target so near the screen's edge that the
    // shaft would meet the panel too close to its corner: in the example above, a middle beyond
    // 743.
    if (top + height >= screen_height || middle < top + k_hint_shaft_inset
        || middle > top + height - k_hint_shaft_inset)
        return false;
    // The side nearer the target first: the shorter arrow.
    const bool left_first = target.first.x < (board.left + board.right) / 2.0f;
    for (const bool on_left : { left_first, !left_first }) {
        const auto head = FindWidget(k_side_anchors[on_left ? 1 : 0]);
        if (!head)
            continue;
        const float half_cell = keep_clear.cell_width / 2.0f;
        const float tip = on_left ? target.first.x - half_cell : target.first.x + half_cell;
        // The panel must clear both the board and the arrow head, so the farther limit counts.
        // With board.left 400, tip 450 and width 250, left is min(392, 418) - 250 = 142.
        const float left = on_left ? std::min(board.left - k_hint_board_gap, tip - k_hint_arrow_reach) - width
                                   : std::max(board.right + k_hint_board_gap, tip + k_hint_arrow_reach);
        if (left < 0.0f || left + width >= screen_width)
            continue;
        // The dialog moves first; head and shaft then get screen positions, which a later move of
        // the dialog would upset.
        MoveTo(GetLeft() + left - panel->GetLeft(), GetTop() + top - panel->GetTop());
        head->MoveTo(tip, middle);
        head->InstantOpen();
        // From under the panel's edge into the head.
        const float from = on_left ? left + width - 2.0f : tip + k_hint_head_length;
        // In the example above the shaft runs from 390 to 410. Where the reach of 32 decides
        // instead, the start lies past the end and no shaft is needed.
        const float to = on_left ? tip - k_hint_head_length : left + 2.0f;
        if (to <= from)
            return true; // the head alone reaches
        const quarn::core::rect2<float> bar { from, middle - k_hint_shaft_thickness / 2.0f, to,
            middle + k_hint_shaft_thickness / 2.0f };
        // The shaft's length differs with each target, so position, sprite and size are all set
        // from the same bar.
        shaft->MoveTo(bar.left, bar.top);
        shaft->GetSprite()->SetRect(bar, 0.0f);
        shaft->SetSize(bar.right - bar.left, bar.bottom - bar.top);
        shaft->InstantOpen();
        return true;
    }
    return false;
}

void CArrowHintDialog::ApplyUser()
{
    // Clears a tick left from earlier, which the next click would otherwise report.
    if (const auto skip = GetWidget<quarn::CGuiCheckBox>("ID_SKIP"))
        skip->SetChecked(false);
}

void CArrowHintDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control || control->GetId() != "ID_CONTINUE")
        return;
    // A missing check box counts as not ticked and gives 2.
    const auto skip = std::dynamic_pointer_cast<quarn::CGuiCheckBox>(FindWidget("ID_SKIP"));
    SetResult(skip && skip->IsChecked() ? 3 : 2);
}
