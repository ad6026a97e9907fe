#include "velmora/scenes/common/intro_dialog.h"

#include "quarn/xml/xml_node.h"

CIntroDialog::CIntroDialog(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : CGuiDialogEx(node, receiver, quarn::view_closed)
    , _length(node.GetAttrAsFloat("length", 0.0f))
{
}

CIntroDialog::~CIntroDialog() = default;

void CIntroDialog::DoOpen()
{
    _played = 0.0f;
}

bool CIntroDialog::DoUpdate(float dt)
{
    if (IsOpen()) {
        _played += dt;
        // A length that is not a number ends at once.
        if (!(_played < _length))
            Close();
    }
    return true;
}
