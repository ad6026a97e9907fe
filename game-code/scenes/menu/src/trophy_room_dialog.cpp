/*
 * Saves and restores the dialog's trophy state through one Boost.Serialization template that
 * serves both directions.
 */
#include "velmora/scenes/menu/trophy_room_dialog.h"

#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

void CTrophyRoomDialog::ResetTrophies()
{
}

template <class Archive> void CTrophyRoomDialog::serialize(Archive& archive, const unsigned int version)
{
    boost::archive::check_class_version<CTrophyRoomDialog>(archive, version);
    using boost::serialization::make_nvp;
    // The order of these four fields is part of the saved format: binary archives store no names,
    // so loading must read them just as they were written.
    archive& make_nvp("_trophies_state", _trophies_state);
    archive& make_nvp("_status", _status);
    archive& make_nvp("_sent_logins", _sent_logins);
    archive& make_nvp("_glare_submit_button", _glare_submit_button);
    if constexpr (Archive::is_loading::value)
        ResetTrophies();
}

// The template's body is visible only in this source file, so an archive type used elsewhere needs
// its own instantiation here to link.
template void CTrophyRoomDialog::serialize(boost::archive::binary_oarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::bounded_binary_iarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::xml_oarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::skip_xml_iarchive&, const unsigned int);
