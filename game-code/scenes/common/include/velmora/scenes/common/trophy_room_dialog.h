#pragma once

#include "quarn/gui/gui_dialog.h"
#include "quarn/systems/observer.h"

#include <boost/serialization/version.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quarn {
class CXmlNode;
}

// The trophy room. For now what its owners rely on: built closed from its node
// (with the "Dialogs" node of its file beside it), "ID_BACK" reports 1, a new or
// restarted adventure rebuilds the shown trophies; and what a profile's image
// keeps of it: the trophies' shown state, the submission status, the logins
// trophies were sent with and the submit button's glare. The room's own content
// comes with the trophy room's work.
class CTrophyRoomDialog : public quarn::CGuiDialog, public quarn::AObserver {
public:
    // An empty room, for a profile's image without the common dialogs.
    CTrophyRoomDialog();
    CTrophyRoomDialog(const quarn::CXmlNode& node, const quarn::CXmlNode& dialogs);
    ~CTrophyRoomDialog() override;

    // Rebuilds the shown trophies from the saved state; the dialog does this
    // once it exists.
    void ResetTrophies();

    void OnControlClick(quarn::CGuiControl* control) override;
    // 103: an adventure was started or restarted.
    void OnEvent(int id, const quarn::core::param& first, const quarn::core::param& second) override;

    // Reading ends with ResetTrophies.
    template <class Archive> void serialize(Archive& archive, const unsigned int version);

    std::map<std::string, bool> _trophies_state;
    std::uint32_t _status = 0;
    std::vector<std::string> _sent_logins;
    bool _glare_submit_button = false;
};

BOOST_CLASS_VERSION(CTrophyRoomDialog, 101)
