#include "controls_system.h"

#include "quarn/gui/gui_panel.h"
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
    Register("PANEL", &CGuiPanel::CreateControl);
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
