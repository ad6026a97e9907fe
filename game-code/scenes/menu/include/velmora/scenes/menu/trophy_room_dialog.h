#pragma once

#include <boost/serialization/version.hpp>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The trophy room. For now only what a profile's image keeps of it: the
// trophies' shown state, the submission status, the logins trophies were sent
// with and the submit button's glare. The dialog itself comes with the trophy
// room's own work.
class CTrophyRoomDialog {
public:
    // Rebuilds the shown trophies from the saved state; the dialog does this
    // once it exists.
    void ResetTrophies();

    // Reading ends with ResetTrophies.
    template <class Archive> void serialize(Archive& archive, const unsigned int version);

    std::map<std::string, bool> _trophies_state;
    std::uint32_t _status = 0;
    std::vector<std::string> _sent_logins;
    bool _glare_submit_button = false;
};

BOOST_CLASS_VERSION(CTrophyRoomDialog, 101)
