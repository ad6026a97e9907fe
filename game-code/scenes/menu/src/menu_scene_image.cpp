/*
 * Writes or reads the menu scene's one stored flag through a Boost archive, after a check of the
 * class version.
 */
#include "velmora/scenes/menu/menu_scene_image.h"

#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"

#include <boost/serialization/nvp.hpp>

template <class Archive> void CMenuSceneImage::serialize(Archive& archive, const unsigned int version)
{
    boost::archive::check_class_version<CMenuSceneImage>(archive, version);
    archive& boost::serialization::make_nvp("_cross_promo_hidden", _cross_promo_hidden);
}

// The template is defined here, so an archive type used elsewhere needs an instantiation in this
// list or linking fails.
template void CMenuSceneImage::serialize(boost::archive::binary_oarchive&, const unsigned int);
template void CMenuSceneImage::serialize(boost::archive::bounded_binary_iarchive&, const unsigned int);
template void CMenuSceneImage::serialize(boost::archive::xml_oarchive&, const unsigned int);
template void CMenuSceneImage::serialize(boost::archive::skip_xml_iarchive&, const unsigned int);
