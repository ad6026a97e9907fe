#include "demo_dialog.h"

#include "quarn/gui/gui_panel.h"
#include "quarn/kernel/keyboard.h"
#include "quarn/registry/kernel.h"
#include "quarn/registry/rm.h"
#include "quarn/resources/locale_cache.h"

using namespace quarn;

namespace {

constexpr float k_margin = 40.0f;

} // namespace

CDemoDialog::CDemoDialog(const CXmlNode& node)
    : CGuiDialogEx(node, nullptr, view_closed)
{
    const std::shared_ptr<CGuiPanel> panel = GetWidget<CGuiPanel>("ID_PANEL");
    if (!panel)
        return;
    ILocaleCache* locale = engine::rm::locale_cache.get();
    const float left = panel->GetLeft() + k_margin;
    const float width = panel->GetWidth() - 2.0f * k_margin;
    _title = std::make_shared<CLabel>(
        "demo_dialog_title", locale->GetStyle("title"), left, panel->GetTop() + 36.0f, width, 50.0f, 0.0f);
    _text = std::make_shared<CLabel>("demo_dialog_text", locale->GetStyle("caption"), left,
        panel->GetTop() + 110.0f, width, panel->GetHeight() - 150.0f, 0.0f);
}

void CDemoDialog::DoUseKeys()
{
    if (kernel::keyboard->IsPressed(key::space))
        CloseEx();
}

bool CDemoDialog::DoUpdate(float dt)
{
    if (_title)
        _title->Update(dt);
    if (_text)
        _text->Update(dt);
    return true;
}

void CDemoDialog::DoRenderAfterWidgets()
{
    if (_title)
        _title->Render();
    if (_text)
        _text->Render();
}
