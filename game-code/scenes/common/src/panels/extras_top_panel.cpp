/*
 * Keeps a level label in step with the user's current level, writing to it only when the number
 * changes.
 */
#include "velmora/scenes/common/panels/extras_top_panel.h"

#include "quarn/gui/gui_label.h"
#include "quarn/objects/label.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"

CExtrasTopPanel::CExtrasTopPanel(const quarn::CXmlNode& node, quarn::IGuiEventReceiver* receiver)
    : AGameTopPanel(node, receiver)
    , _level(GetWidget<quarn::CGuiLabel>("ID_LEVEL"))
{
    if (_level)
        _level->GetLabel().SetParam(1);
}

CExtrasTopPanel::~CExtrasTopPanel() = default;

bool CExtrasTopPanel::DoUpdate(float dt)
{
    // The base update runs first and its result is returned unchanged, whether or not there is a
    // user or a label.
    const bool result = AGameTopPanel::DoUpdate(dt);
    if (!data::user.avail())
        return result;
    const int level = static_cast<int>(data::user->GetLevel(0, 0));
    if (level != _shown_level) {
        _shown_level = level;
        if (_level)
            _level->GetLabel().SetParam(level);
    }
    return result;
}
