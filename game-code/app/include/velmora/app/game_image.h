#pragma once

#include "velmora/model/archives/class_version.h"
#include "velmora/model/archives/image_frame.h"
#include "velmora/model/archives/image_sections.h"
#include "velmora/model/archives/section_archive.h"
#include "velmora/model/depots/chips_serialize.h"
#include "velmora/model/depots/game_data.h"
#include "velmora/model/user/user_data.h"
#include "velmora/model/user/user_event_serialize.h"
#include "velmora/model/user/user_serialize.h"
#include "velmora/scenes/common/trophy_room_dialog.h"
#include "velmora/scenes/game/game_scene.h"
#include "velmora/scenes/menu/menu_scene_image.h"

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>
#include <cstddef>
#include <exception>
#include <string>

// The body of the game object's serialize: a profile's image. Game gives
//   CTrophyRoomDialog* GetTrophyRoomDialog()  the common dialogs' trophy room, or null;
//   CGameScene& GetGameScene();  CMenuSceneImage& GetMenuScene();
//   void OnProfileStateLoaded()  forget the previous scene state and rebuild
//                                the city view from the player's current city;
// and declares BOOST_CLASS_VERSION(Game, 103). The player, the chips table and
// the user events must exist.
//
// The sections, in order: "UserData", "ChipsData", "UserEvents", "TrophyRoom",
// "GameScene", "MenuScene". From version 103 each is an archive of its own
// (section_archive.h), so a damaged one is told apart and the others read;
// before, they follow one another in the image's archive, and damage leaves
// the rest of the image out of reach. The sections that could not be read are
// named in the archive's CImageSections; the caller reads them again from a
// fresh player's image in the defaults pass, where the game scene's default
// is no level in progress. Reading an image of a version below 101 leaves the
// menu scene as it is, one below 102 (written before the trophy room joined)
// the room. An image whose class version is damaged but whose section texts
// are whole reads as the version they are.

// The game scene without a level in progress, as a fresh player has it.
inline void ForgetSavedLevels(CGameScene& scene)
{
    for (PlayingLevelData& record : scene._levels)
        record = PlayingLevelData(record.mode, record.difficulty);
    scene._hints_to_show.clear();
    scene._cur_level = nullptr;
}

// One pass over the sections, saving or loading; see SerializeGameImage.
template <class Archive, class Game> class CGameImageSections {
public:
    CGameImageSections(Archive& archive, Game& game, const unsigned int version)
        : _archive(archive)
        , _game(game)
        , _version(version)
    {
    }

    void Run()
    {
        Section("UserData", *data::user);
        Section("ChipsData", *data::game::chips);
        Section("UserEvents", *data::user_events);
        if (Archive::is_saving::value || _version >= 102) {
            // Without the common dialogs an empty room keeps the image's shape.
            CTrophyRoomDialog* trophy_room = _game.GetTrophyRoomDialog();
            if (trophy_room) {
                Section("TrophyRoom", *trophy_room);
            } else {
                CTrophyRoomDialog empty;
                Section("TrophyRoom", empty);
            }
        }
        if constexpr (Archive::is_loading::value)
            _game.OnProfileStateLoaded();
        // The game scene decides from the player, read above, what each record holds.
        CGameScene& scene = _game.GetGameScene();
        if constexpr (Archive::is_loading::value) {
            if (Sections().IsDefaultsPass() && Sections().Reads("GameScene")) {
                ForgetSavedLevels(scene);
                Skip("GameScene");
            } else if (!Section("GameScene", scene)) {
                ForgetSavedLevels(scene);
            }
        } else {
            Section("GameScene", scene);
        }
        if (Archive::is_saving::value || _version >= 101)
            Section("MenuScene", _game.GetMenuScene());
        if constexpr (Archive::is_loading::value)
            Sections().MarkAllMet();
    }

    // The version an image is read as: one whose texts fill it exactly as
    // this version's sections is this version's, whatever version its damaged
    // class preamble names (a newer program's image holds more sections).
    static unsigned int ReadAs(Archive& archive, const unsigned int version)
    {
        constexpr unsigned int current = boost::serialization::version<Game>::value;
        const bool whole = CImageSections::Of(archive).GetWholeSections() == k_sections;
        return version != current && whole ? current : version;
    }

private:
    // The sections an image of this version holds, as Run writes them.
    static constexpr std::size_t k_sections = CImageFrame::k_sections;
    static_assert(boost::serialization::version<Game>::value == CImageFrame::k_first_sectioned,
        "a version with other sections tells the image frame their number");

    CImageSections& Sections() { return CImageSections::Of(_archive); }

    // False when the section was to be read and could not be.
    template <class T> bool Section(const char* name, T& object)
    {
        using boost::serialization::make_nvp;
        if constexpr (Archive::is_saving::value) {
            SaveSection(_archive, name, object);
            return true;
        } else if (_version >= 103) {
            std::string text;
            _whole = _whole && ReadSectionText(_archive, name, text);
            if (!Sections().Reads(name))
                return true;
            if (_whole && LoadSection<Archive>(text, name, object))
                return true;
        } else if (_whole) {
            // Only a defaults pass chooses sections, and it reads a fresh image.
            try {
                _archive >> make_nvp(name, object);
                return true;
            } catch (const std::exception&) {
                _whole = false;
            }
        }
        Sections().MarkDamaged(name);
        return false;
    }
    void Skip(const char* name)
    {
        std::string text;
        if (_version >= 103)
            _whole = _whole && ReadSectionText(_archive, name, text);
    }

    Archive& _archive;
    Game& _game;
    const unsigned int _version;
    bool _whole = true; // loading: the image has read so far, so the next section can be found
};

template <class Archive, class Game>
void SerializeGameImage(Archive& archive, Game& game, const unsigned int version)
{
    unsigned int read_as = version;
    if constexpr (Archive::is_loading::value)
        read_as = CGameImageSections<Archive, Game>::ReadAs(archive, version);
    boost::archive::check_class_version<Game>(archive, read_as);
    CGameImageSections<Archive, Game>(archive, game, read_as).Run();
}
