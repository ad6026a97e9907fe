#include "velmora/scenes/common/trophy_room_dialog.h"

#include "quarn/gui/gui_control.h"
#include "quarn/xml/xml_node.h"
#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"

#include <boost/serialization/map.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

namespace {

constexpr int k_adventure_started = 103;

} // namespace

CTrophyRoomDialog::CTrophyRoomDialog()
    : CTrophyRoomDialog(quarn::CXmlNode(), quarn::CXmlNode())
{
}

CTrophyRoomDialog::CTrophyRoomDialog(const quarn::CXmlNode& node, const quarn::CXmlNode&)
    : CGuiDialog(node, nullptr, quarn::view_closed)
    , AObserver(k_adventure_started)
{
}

CTrophyRoomDialog::~CTrophyRoomDialog() = default;

void CTrophyRoomDialog::ResetTrophies()
{
}

void CTrophyRoomDialog::OnControlClick(quarn::CGuiControl* control)
{
    if (control && control->GetId() == "ID_BACK")
        SetResult(1);
}

void CTrophyRoomDialog::OnEvent(int id, const quarn::core::param&, const quarn::core::param&)
{
    if (id == k_adventure_started)
        ResetTrophies();
}

template <class Archive> void CTrophyRoomDialog::serialize(Archive& archive, const unsigned int version)
{
    boost::archive::check_class_version<CTrophyRoomDialog>(archive, version);
    using boost::serialization::make_nvp;
    archive& make_nvp("_trophies_state", _trophies_state);
    archive& make_nvp("_status", _status);
    archive& make_nvp("_sent_logins", _sent_logins);
    archive& make_nvp("_glare_submit_button", _glare_submit_button);
    if constexpr (Archive::is_loading::value)
        ResetTrophies();
}

template void CTrophyRoomDialog::serialize(boost::archive::binary_oarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::bounded_binary_iarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::xml_oarchive&, const unsigned int);
template void CTrophyRoomDialog::serialize(boost::archive::skip_xml_iarchive&, const unsigned int);
