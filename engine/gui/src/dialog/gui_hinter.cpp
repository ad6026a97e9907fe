#include "quarn/gui/gui_hinter.h"

#include "quarn/gui/gui_dialog_ex.h"
#include "quarn/gui/gui_hint_listener.h"
#include "quarn/xml/xml_node_list.h"

namespace quarn {

CGuiHinter::CGuiHinter(const CXmlNode& node)
{
    Load(node);
}

CGuiHinter::CGuiHinter(const CGuiHinter& other)
    : IRenderable(other)
    , IUpdatable(other)
    , _hints(other._hints)
    , _hint(other._hint)
{
}

CGuiHinter::~CGuiHinter() = default;

void CGuiHinter::Load(const CXmlNode& node)
{
    const CXmlNodeList hints = node.SelectNodes("Hint");
    for (std::size_t i = 0; i < hints.GetLength(); ++i) {
        const CXmlNode hint = hints[i];
        _hints.emplace(hint.GetAttrAsString("control_id", ""), hint);
    }
}

void CGuiHinter::Show(const std::string& control_id)
{
    const auto found = _hints.find(control_id);
    if (found == _hints.end())
        return;
    _hint = std::make_shared<CGuiDialogEx>(found->second, nullptr, view_closed);
    _hint->OpenEx();
    if (_listener)
        _listener->OnShowGuiHint(control_id, _hint);
}

void CGuiHinter::Hide()
{
    if (_hint)
        _hint->CloseEx();
}

bool CGuiHinter::Update(float dt)
{
    if (!_hint)
        return true;
    if (!_hint->IsClosed())
        return _hint->Update(dt);
    _hint.reset();
    return true;
}

void CGuiHinter::Render()
{
    if (_hint)
        _hint->Render();
}

} // namespace quarn
