#include "velmora/scenes/game/game_scene.h"

#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/saved_archives.h"
#include "velmora/model/user/user.h"
#include "velmora/model/user/user_data.h"
#include "velmora/scenes/game/level_serialize.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/vector.hpp>

CGameScene::CGameScene()
    : _levels { { GM_ADVENTURE, BD_NONE }, { GM_BLITZ, BD_EASY }, { GM_BLITZ, BD_NORMAL },
        { GM_BLITZ, BD_HARD }, { GM_TOURNEY, BD_NONE }, { GM_EXTRAS, BD_NONE } }
{
}

void CGameScene::SaveCurrentLevel()
{
}

template <class Archive> void CGameScene::serialize(Archive& archive, const unsigned int version)
{
    boost::archive::check_class_version<CGameScene>(archive, version);
    using boost::serialization::make_nvp;
    if constexpr (Archive::is_saving::value) {
        if (_cur_level && data::user.avail() && data::user->HasPlayingLevel(_cur_level->mode, BD_NONE))
            SaveCurrentLevel();
    }
    archive& make_nvp("adventure", _levels[ls_adventure]);
    archive& make_nvp("blitz_easy", _levels[ls_blitz_easy]);
    archive& make_nvp("blitz_normal", _levels[ls_blitz_normal]);
    archive& make_nvp("blitz_hard", _levels[ls_blitz_hard]);
    archive& make_nvp("extras", _levels[ls_extras]);
    archive& make_nvp("hints_to_show", _hints_to_show);
    if constexpr (Archive::is_loading::value)
        _cur_level = nullptr;
}

template void CGameScene::serialize(boost::archive::binary_oarchive&, const unsigned int);
template void CGameScene::serialize(boost::archive::bounded_binary_iarchive&, const unsigned int);
template void CGameScene::serialize(boost::archive::xml_oarchive&, const unsigned int);
template void CGameScene::serialize(boost::archive::skip_xml_iarchive&, const unsigned int);
