#include "quarn/gui/gui_dialog.h"

#include "quarn/gui/controls.h"
#include "quarn/gui/gui_control.h"
#include "quarn/kernel/log.h"
#include "quarn/xml/xml_node.h"
#include "quarn/xml/xml_node_list.h"

namespace quarn {

CGuiDialog::CGuiDialog(const CXmlNode& node, IGuiEventReceiver* receiver, WidgetViewState view_state)
    : AWidgetContainer(keyboard_keys, mouse_input_pointer, view_closed)
    , _receiver(receiver)
    , _hinter(node)
{
    Create(node);
    _hinter.SetListener(this);
    if (view_state == view_open)
        InstantOpen();
}

CGuiDialog::CGuiDialog(const CGuiDialog& other)
    : AWidgetContainer(other)
    , AResultable()
    , IGuiEventReceiver(other)
    , IGuiHintListener(other)
    , _loaded(other._loaded)
    , _receiver(other._receiver)
    , _hinter(other._hinter)
{
    _hinter.SetListener(this);
    // Controls that reported to the source would outlive it there.
    Retarget(*this, &other, this);
}

void CGuiDialog::Retarget(
    const AWidgetContainer& container, const IGuiEventReceiver* from, IGuiEventReceiver* to)
{
    for (const std::shared_ptr<AWidget>& child : container.GetWidgets()) {
        if (auto* control = dynamic_cast<CGuiControl*>(child.get())) {
            if (control->GetEventReceiver() == from)
                control->SetEventReceiver(to);
        } else if (auto* dialog = dynamic_cast<CGuiDialog*>(child.get())) {
            if (dialog->_receiver == from)
                dialog->_receiver = to;
            Retarget(*dialog, from, to);
        } else if (const auto* inner = dynamic_cast<const AWidgetContainer*>(child.get())) {
            Retarget(*inner, from, to);
        }
    }
}

CGuiDialog::~CGuiDialog()
{
    Destroy();
}

void CGuiDialog::Create(const CXmlNode& node)
{
    if (_loaded) {
        DetachAllWidgets();
        _loaded = false;
    }
    _loaded = Load(node);
}

bool CGuiDialog::Load(const CXmlNode& node)
{
    if (!node.IsValid())
        return false;
    SetSourceFile(node.GetDocumentName());
    SetId(node.GetAttrAsString("id", ""));
    SetOrder(node.GetAttrAsInt("order", 0));
    SetModal(node.GetAttrAsBool("modal", false));

    IGuiEventReceiver* receiver = _receiver ? _receiver : this;
    const CXmlNodeList controls = node.SelectNodes("Control");
    for (std::size_t i = 0; i < controls.GetLength(); ++i) {
        const CXmlNode element = controls[i];
        if (element.GetAttrAsString("type", "").empty()) {
            if (kernel::log.available())
                kernel::log->Error("Error: control '%s' of dialog '%s' in '%s' has no type; it is left out.",
                    element.GetAttrAsString("id", "").c_str(), GetId().c_str(), GetSourceFile().c_str());
            continue;
        }
        if (!engine::controls.available())
            continue;
        std::shared_ptr<CGuiControl> control(engine::controls->Create(element, receiver));
        AttachWidget(control);
    }
    return true;
}

void CGuiDialog::Destroy()
{
    DetachAllWidgets();
    _loaded = false;
}

std::shared_ptr<CGuiDialog> CGuiDialog::Clone() const
{
    return std::dynamic_pointer_cast<CGuiDialog>(AWidget::Clone());
}

bool CGuiDialog::Update(float dt)
{
    const bool result = AWidgetContainer::Update(dt);
    _hinter.Update(dt);
    return result;
}

void CGuiDialog::Render()
{
    if (!IsClosed() && CStackCover::Covers(*this))
        _cover.Render();
    AWidgetContainer::Render();
    _hinter.Render();
}

void CGuiDialog::OnControlMouseHold(CGuiControl* control)
{
    if (control)
        _hinter.Show(control->GetId());
}

void CGuiDialog::OnControlMouseLeave(CGuiControl*)
{
    _hinter.Hide();
}

bool CGuiDialog::DoContains(float x, float y) const
{
    return GetWidth() > 0.0f && GetHeight() > 0.0f && AWidgetContainer::DoContains(x, y);
}

std::shared_ptr<AWidget> CGuiDialog::DoClone() const
{
    return std::make_shared<CGuiDialog>(*this);
}

} // namespace quarn
