#include "velmora/scenes/common/arrow_hint_dialog.h"

#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_control.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/kernel/graphics.h"
#include "quarn/registry/kernel.h"

#include <memory>

CArrowHintDialog::CArrowHintDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
{
}

CArrowHintDialog::~CArrowHintDialog() = default;

void CArrowHintDialog::SetPage(int page)
{
    const auto hints = GetWidget<quarn::CGuiPageControl>("ID_HINTS");
    if (hints && page >= 0)
        hints->SelectPage(static_cast<unsigned long>(page));
}

void CArrowHintDialog::SetAnchor(const HintTarget& target)
{
    const std::shared_ptr<quarn::AWidget> panel = GetWidget("ID_PANEL");
    std::shared_ptr<quarn::AWidget> anchors[4];
    for (int i = 0; i < 4; ++i) {
        anchors[i] = GetWidget(k_anchors[i]);
        if (anchors[i])
            anchors[i]->InstantClose();
    }
    if (!panel || !quarn::kernel::graphics.available())
        return;
    const float left = panel->GetLeft();
    const float top = panel->GetTop();
    const float width = panel->GetWidth();
    const float height = panel->GetHeight();
    const int screen_width = quarn::kernel::graphics->GetWorldWidth();
    const int screen_height = quarn::kernel::graphics->GetWorldHeight();

    for (int i = 0; i < 4; ++i) {
        if (!anchors[i])
            continue;
        // The bottom arrows point down at the target's top, the top ones up at its bottom.
        const quarn::core::point2<float>& aim = i < 2 ? target.first : target.second;
        const float dx = aim.x - anchors[i]->GetLeft();
        const float dy = aim.y - anchors[i]->GetTop();
        if (left + dx >= 0.0f && left + width + dx < static_cast<float>(screen_width) && top + dy >= 0.0f
            && top + height + dy < static_cast<float>(screen_height)) {
            anchors[i]->InstantOpen();
            MoveTo(GetLeft() + dx, GetTop() + dy);
            return;
        }
    }
    const float dx = static_cast<float>(screen_width / 2) - width / 2.0f - left;
    const float dy = static_cast<float>(screen_height / 2) - height / 2.0f - top;
    MoveTo(GetLeft() + dx, GetTop() + dy);
}

void CArrowHintDialog::ApplyUser()
{
    if (const auto skip = GetWidget<quarn::CGuiCheckBox>("ID_SKIP"))
        skip->SetChecked(false);
}

void CArrowHintDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (!control || control->GetId() != "ID_CONTINUE")
        return;
    const auto skip = std::dynamic_pointer_cast<quarn::CGuiCheckBox>(FindWidget("ID_SKIP"));
    SetResult(skip && skip->IsChecked() ? 3 : 2);
}
