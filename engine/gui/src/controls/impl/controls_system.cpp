#include "controls_system.h"

#include "quarn/gui/gui_button.h"
#include "quarn/gui/gui_button_group.h"
#include "quarn/gui/gui_check_box.h"
#include "quarn/gui/gui_emitter.h"
#include "quarn/gui/gui_glyph.h"
#include "quarn/gui/gui_image.h"
#include "quarn/gui/gui_indicator.h"
#include "quarn/gui/gui_label.h"
#include "quarn/gui/gui_page_control.h"
#include "quarn/gui/gui_panel.h"
#include "quarn/gui/gui_progress_bar.h"
#include "quarn/gui/gui_text_edit.h"
#include "quarn/gui/gui_track_bar.h"
#include "quarn/gui/gui_video.h"
#include "quarn/gui/gui_winder.h"
#include "quarn/kernel/log.h"
#include "quarn/xml/xml_node.h"

#include <algorithm>

namespace quarn::engine_impl {

core::static_interface<IControlsProvider> CreateControlsSystem()
{
    return CControlsSystem::Create();
}

CControlsSystem::CControlsSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Controls system creating...");
    RebuildIndex();
    // The engine's kinds, in the order of its registration table.
    const struct {
        const char* type;
        GuiControlCreatorFunction creator;
    } kinds[] = {
        { "PANEL", &CGuiPanel::CreateControl },
        { "IMAGE", &CGuiImage::CreateControl },
        { "VIDEO", &CGuiVideo::CreateControl },
        { "EMITTER", &CGuiEmitter::CreateControl },
        { "LABEL", &CGuiLabel::CreateControl },
        { "WINDER", &CGuiWinder::CreateControl },
        { "GLYPH", &CGuiGlyph::CreateControl },
        { "BUTTON", &CGuiButton::CreateControl },
        { "TRACKBAR", &CGuiTrackBar::CreateControl },
        { "PROGRESSBAR", &CGuiProgressBar::CreateControl },
        { "EDIT", &CGuiTextEdit::CreateControl },
        { "CHECKBOX", &CGuiCheckBox::CreateControl },
        { "PAGECONTROL", &CGuiPageControl::CreateControl },
        { "INDICATOR", &CGuiIndicator::CreateControl },
        { "BUTTONGROUP", &CGuiButtonGroup::CreateControl },
    };
    for (const auto& kind : kinds)
        Register(kind.type, kind.creator);
}

CControlsSystem::~CControlsSystem()
{
    if (kernel::log.available())
        kernel::log->Debug("Control system destroying...");
}

void CControlsSystem::Register(const std::string& type, GuiControlCreatorFunction creator)
{
    const auto at = std::find_if(
        _types.begin(), _types.end(), [&type](const ControlTypeData& entry) { return !(entry.name < type); });
    _types.insert(at, { type, creator });
    RebuildIndex();
}

void CControlsSystem::RebuildIndex()
{
    std::fill(std::begin(_first_char), std::end(_first_char), std::pair<int, int> { -1, -1 });
    for (std::size_t i = 0; i < _types.size(); ++i) {
        const std::string& name = _types[i].name;
        const auto first = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
        std::pair<int, int>& run = _first_char[first];
        if (run.first < 0)
            run.first = static_cast<int>(i);
        run.second = static_cast<int>(i) + 1;
    }
}

CGuiControl* CControlsSystem::Create(const CXmlNode& element, IGuiEventReceiver* receiver)
{
    if (!element.IsValid())
        return nullptr;
    const std::string type = element.GetAttrAsString("type", "");
    if (type.empty())
        return nullptr;
    const std::pair<int, int> run = _first_char[static_cast<unsigned char>(type[0])];
    for (int i = run.first; i >= 0 && i < run.second; ++i) {
        const ControlTypeData& entry = _types[static_cast<std::size_t>(i)];
        if (entry.name == type)
            return entry.creator(element, receiver);
    }
    if (kernel::log.available())
        kernel::log->Error("Error: unknown control type: %s (control '%s' in '%s')", type.c_str(),
            element.GetAttrAsString("id", "").c_str(), element.GetDocumentName().c_str());
    return nullptr;
}

} // namespace quarn::engine_impl
